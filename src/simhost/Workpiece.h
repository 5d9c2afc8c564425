#pragma once

#include "simhost/WorkpieceFeature.h"

#include <optional>
#include <vector>

namespace quorvane::sim {

// The simulated workpiece: a test block carrying one feature of every kind the agent measures,
// placed on the table in a known pose. The block's datum is the axis of its central boss, which
// stands on the machine's Z axis, so that radial points are radial to the machine's origin;
// the block is turned about that axis by the pose angle.
class Workpiece {
public:
    // The test block turned by `degrees` about Z.
    static Workpiece testBlock(double degrees = 25.0);

    const std::vector<WorkpieceFeature> &features() const { return m_features; }
    // By name, without case; null when there is none.
    const WorkpieceFeature *find(const QString &name) const;
    // The feature a measurement of this agent keyword ("CIRCLE", "STEP_CYLINDER", ...) touches
    // unless told otherwise; empty for a keyword the block has no feature for.
    static QString featureFor(const QString &keyword);
    double poseDegrees() const { return m_degrees; }

private:
    std::vector<WorkpieceFeature> m_features;
    double m_degrees = 0;
};

} // namespace quorvane::sim

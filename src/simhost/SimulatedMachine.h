#pragma once

#include "simhost/NoiseModel.h"
#include "simhost/Workpiece.h"

#include <QString>

namespace quorvane::sim {

// One touch as the machine records it: the probe tip's centre when it touched, the direction
// it came from (the unit vector from the surface toward the centre: the surface normal, as the
// probe approaches along it), and the element of the feature the touch program aimed at.
struct Touch {
    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    Eigen::Vector3d approach = Eigen::Vector3d::UnitZ();
    int element = 0;
};

// The simulated machine: the workpiece on its table, a probe with a ball tip, the feature the
// operator has selected, and how it moves. A touch goes to the selected feature's next touch
// site, approaching along the surface normal until the ball meets the surface (with the noise
// model's deviation), and records the ball's centre. Lengths are millimetres.
class SimulatedMachine {
public:
    explicit SimulatedMachine(Workpiece workpiece = Workpiece::testBlock());

    const Workpiece &workpiece() const { return m_workpiece; }
    // Selects a feature by name and starts its touch program from the first site; false when
    // the workpiece has none of that name.
    bool select(const QString &featureName);
    const WorkpieceFeature *selected() const;

    void setProbeRadius(double mm) { m_probeRadius = mm; }
    double probeRadius() const { return m_probeRadius; }
    void setNoise(NoiseModel noise) { m_noise = std::move(noise); }
    const NoiseModel &noise() const { return m_noise; }
    // DCC: the machine takes each touch itself when asked; manual: the operator does.
    void setDcc(bool on) { m_dcc = on; }
    bool dcc() const { return m_dcc; }

    // Takes the next touch on the selected feature; the probe stays where it touched.
    Touch touch();
    // The probe's current centre (its park position before the first touch).
    const Eigen::Vector3d &position() const { return m_position; }
    int touchesTaken() const { return m_next; }

private:
    Workpiece m_workpiece;
    int m_selected = -1; // index into the workpiece's features
    double m_probeRadius = 1.0;
    NoiseModel m_noise;
    bool m_dcc = false;
    int m_next = 0;
    Eigen::Vector3d m_position{0, 0, 150};
};

} // namespace quorvane::sim

#pragma once

#include "simhost/BuiltFeature.h"
#include "simhost/Fit.h"
#include "simhost/SimulatedMachine.h"

#include <vector>

namespace quorvane::sim {

// How a build turns probe centres into surface points.
struct Compensation {
    enum class Kind {
        None,      // the feature of the centres themselves
        Approach,  // each centre moved back by the probe radius along the direction it came from
        Side,      // internal or external: moved along the fitted feature's own normal
        Direction, // toward a given direction (a plane's, a line's or a point's side)
        Radial,    // a radial point: along the direction from the machine's axis in the plane
    };
    Kind kind = Kind::None;
    bool internal = false;
    Eigen::Vector3d direction = Eigen::Vector3d::UnitZ();
    // For Radial: the probe sits on the far side from the axis (the surface normal points away).
    bool outward = true;
};

// Builds features from the touches in the host's buffer with the least-squares fits. Every
// value is in millimetres and degrees; the compensation text is what "CP" answers afterwards.
// Throws fit::Error when the touches do not determine the feature.
class FeatureBuilder {
public:
    enum class Shape { Point, Line, Plane, Circle, Ellipse, Sphere, Cylinder, Cone, Width, StepCylinder };

    FeatureBuilder(double probeRadius, fit::WorkPlane plane) : m_radius(probeRadius), m_plane(plane) {}

    // `orientation`: for a plane or line, the direction its normal is turned toward when the
    // build names one without compensating ("BP INTERNAL,0,0,1").
    BuiltFeature build(Shape shape, const std::vector<Touch> &touches, const Compensation &compensation,
                       const std::optional<Eigen::Vector3d> &orientation = std::nullopt) const;

    // The axis token ("+X" ... "-Z") nearest a direction.
    static QString axisToken(const Eigen::Vector3d &d);

private:
    BuiltFeature point(const std::vector<Touch> &touches, const Compensation &c) const;
    BuiltFeature lineOrPlane(Shape shape, const std::vector<Touch> &touches, const Compensation &c,
                             const std::optional<Eigen::Vector3d> &orientation) const;
    BuiltFeature round(Shape shape, const std::vector<Touch> &touches, const Compensation &c) const;
    BuiltFeature width(const std::vector<Touch> &touches, const Compensation &c) const;
    BuiltFeature stepCylinder(const std::vector<Touch> &touches, const Compensation &c) const;
    // The fit of a round shape through the touches' surface points, and the side it was given.
    fit::Result fitRound(fit::Shape shape, const std::vector<Touch> &touches, const Compensation &c,
                         fit::WorkPlane plane, bool &internal) const;
    double planeAngle(const Eigen::Vector3d &d) const;

    double m_radius;
    fit::WorkPlane m_plane;
};

} // namespace quorvane::sim

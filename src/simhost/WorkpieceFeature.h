#pragma once

#include <Eigen/Core>
#include <Eigen/Geometry> // cross(): declared by Core, defined here; without it release builds fail to link

#include <QString>

namespace quorvane::sim {

// A point the probe can touch: where on the surface, the surface's unit normal there (from the
// material toward the air, where the probe is), and which element of the feature it lies on
// (the face of a slot, the step of a step bore; 0 otherwise).
struct SurfacePoint {
    Eigen::Vector3d point = Eigen::Vector3d::Zero();
    Eigen::Vector3d normal = Eigen::Vector3d::UnitZ();
    int element = 0;
};

// What the workpiece really is, as a measurement of the feature should report it: a position
// (the centre of a circle, ellipse or sphere, the apex of a cone, the touched spot of a point,
// a point of the axis, line or plane otherwise), sizes and a direction.
struct TrueValues {
    Eigen::Vector3d position = Eigen::Vector3d::Zero();
    Eigen::Vector3d direction = Eigen::Vector3d::UnitZ();
    double diameter = 0;      // circle, sphere, cylinder, step 1; the width of a slot; the
                              // minor diameter of an ellipse
    double diameter2 = 0;     // step 2 of a step bore; the major diameter of an ellipse
    Eigen::Vector3d position2 = Eigen::Vector3d::Zero(); // step 2's centre
    double angle = 0;         // degrees: the cone's full apex angle; the ellipse's major axis
                              // from the working plane's first axis
    bool internal = false;    // the probe touches it from inside (a bore, a pocket, a slot)
    // Position along an axis, line or plane is free: the check is that it lies on it.
    enum class Locus { Point, Axis, Line, Plane };
    Locus locus = Locus::Point;
};

// One feature of the simulated workpiece in machine coordinates: its shape, where the touch
// program puts the n-th touch, and its true values. The touch sites are spread over the feature
// so that any number of touches determines it (golden-angle steps around round features; along
// an axis, three touches round one level before the next level, levels taken in turn).
class WorkpieceFeature {
public:
    enum class Kind {
        Plane, CircularPlane, Line, Circle, Cylinder, Ellipse, Sphere, Cone, Slot, StepBore, Point, RadialPoint
    };

    WorkpieceFeature(QString name, Kind kind) : m_name(std::move(name)), m_kind(kind) {}

    const QString &name() const { return m_name; }
    Kind kind() const { return m_kind; }

    // The n-th touch site (0-based), before noise.
    SurfacePoint site(int n) const;
    TrueValues truth() const;

    // Geometry, in machine coordinates (millimetres). Which fields a kind uses:
    // planes: origin, axis (normal), u (first in-plane direction), extent;
    // line: origin, u (direction), axis (face normal), extent;
    // round features: origin (centre at the top, or the cone's apex), axis, radius, levels;
    // ellipse: u (major axis), radius (semi-major), radius2 (semi-minor);
    // slot: origin (centre), u (across the slot), width (radius * 2), extent (along);
    // step bore: radius (upper), radius2 (lower), levels[0] upper, levels[1] lower depth;
    // cone: halfAngle (radians);
    // point and radial point: origin and axis are the spot and its normal.
    Eigen::Vector3d origin = Eigen::Vector3d::Zero();
    Eigen::Vector3d axis = Eigen::Vector3d::UnitZ();
    Eigen::Vector3d u = Eigen::Vector3d::UnitX();
    double radius = 0;
    double radius2 = 0;
    double halfAngle = 0;
    double extent = 0;
    bool internal = false;
    // Depths below the origin along -axis where the touches are taken (a cone's heights above
    // its apex), visited in turn: the first two far apart, so the fewest touches span the most.
    std::vector<double> levels{0.0};

    // A feature with several levels gets this many touches on one level before the next.
    static constexpr int TouchesPerLevel = 3;

private:
    struct Ring {
        double level;
        double angle; // radians from u toward v()
    };
    // Where the n-th touch of a circle, cylinder or cone goes: its level and its angle round it.
    Ring ringSite(int n) const;
    Eigen::Vector3d v() const { return axis.cross(u).normalized(); }

    QString m_name;
    Kind m_kind;
};

} // namespace quorvane::sim

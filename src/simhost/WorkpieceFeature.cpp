#include "simhost/WorkpieceFeature.h"

#include <Eigen/Geometry>

#include <cmath>
#include <numbers>

namespace quorvane::sim {

namespace {

constexpr double GoldenAngle = 2.399963229728653; // radians

// A low-discrepancy value in [-1, 1): successive touches never repeat and spread evenly.
double spreadOf(int n, double step)
{
    const double f = std::fmod(n * step, 1.0);
    return 2 * f - 1;
}

} // namespace

WorkpieceFeature::Ring WorkpieceFeature::ringSite(int n) const
{
    if (levels.size() < 2)
        return {levels.front(), n * GoldenAngle};
    // Two touches on a level leave an axis free to tilt, and with noise a tilted, thinner
    // cylinder through the same points can fit better than the true one. So each level gets
    // three touches a third of a turn apart before the next level is visited, and every visit
    // turns its three by the golden angle. Three on a level also lie on the oblique section of
    // a tilted cylinder: an axis takes three visits to settle.
    const int visit = n / TouchesPerLevel;
    const int within = n % TouchesPerLevel;
    return {levels[std::size_t(visit) % levels.size()],
            visit * GoldenAngle + within * 2 * std::numbers::pi / TouchesPerLevel};
}

SurfacePoint WorkpieceFeature::site(int n) const
{
    const Eigen::Vector3d w = v();
    const auto level = [&](int i) { return levels[std::size_t(i) % levels.size()]; };
    const auto ring = [&](double t) -> Eigen::Vector3d { return std::cos(t) * u + std::sin(t) * w; };
    const double t = n * GoldenAngle;
    SurfacePoint s;
    switch (m_kind) {
    case Kind::Plane:
        s.point = origin + extent * spreadOf(n, 0.6180339887498949) * u + extent * spreadOf(n + 1, 0.7548776662466927) * w;
        s.normal = axis;
        break;
    case Kind::CircularPlane:
        s.point = origin + radius * ring(t);
        s.normal = axis;
        break;
    case Kind::Line:
        s.point = origin + extent * spreadOf(n, 0.6180339887498949) * u;
        s.normal = axis;
        break;
    case Kind::Circle:
    case Kind::Cylinder: {
        const Ring at = ringSite(n);
        const Eigen::Vector3d r = ring(at.angle);
        s.point = origin - at.level * axis + radius * r;
        s.normal = internal ? Eigen::Vector3d(-r) : r;
        break;
    }
    case Kind::Ellipse: {
        s.point = origin - level(n) * axis + radius * std::cos(t) * u + radius2 * std::sin(t) * w;
        const Eigen::Vector3d outward = (std::cos(t) / radius * u + std::sin(t) / radius2 * w).normalized();
        s.normal = internal ? Eigen::Vector3d(-outward) : outward;
        break;
    }
    case Kind::Sphere: {
        static constexpr double Polar[] = {0.45, 0.95, 1.35}; // radians from the pole
        const double phi = Polar[n % 3];
        const Eigen::Vector3d d = std::sin(phi) * ring(t) + std::cos(phi) * axis;
        s.point = origin + radius * d;
        s.normal = d;
        break;
    }
    case Kind::Cone: {
        // Levels are heights above the apex.
        const Ring at = ringSite(n);
        const Eigen::Vector3d r = ring(at.angle);
        const double h = at.level;
        s.point = origin + h * axis + h * std::tan(halfAngle) * r;
        const Eigen::Vector3d outward = std::cos(halfAngle) * r - std::sin(halfAngle) * axis;
        s.normal = internal ? Eigen::Vector3d(-outward) : outward;
        break;
    }
    case Kind::Slot: {
        s.element = n % 2;
        const double side = s.element == 0 ? -1.0 : 1.0;
        s.point = origin - level(0) * axis + side * radius * u + extent * spreadOf(n, 0.6180339887498949) * w;
        // The probe is in the slot: each face's normal points across it.
        s.normal = internal ? Eigen::Vector3d(-side * u) : Eigen::Vector3d(side * u);
        break;
    }
    case Kind::StepBore: {
        s.element = n % 2;
        const Eigen::Vector3d r = ring((n / 2) * GoldenAngle + s.element * 0.5);
        s.point = origin - levels[std::size_t(s.element)] * axis + (s.element == 0 ? radius : radius2) * r;
        s.normal = internal ? Eigen::Vector3d(-r) : r;
        break;
    }
    case Kind::Point:
    case Kind::RadialPoint:
        s.point = origin;
        s.normal = axis;
        break;
    }
    return s;
}

TrueValues WorkpieceFeature::truth() const
{
    TrueValues t;
    t.internal = internal;
    t.position = origin;
    t.direction = axis;
    switch (m_kind) {
    case Kind::Plane:
    case Kind::CircularPlane:
        t.locus = TrueValues::Locus::Plane;
        break;
    case Kind::Line:
        t.locus = TrueValues::Locus::Line;
        t.direction = u;
        break;
    case Kind::Circle:
        t.position = origin - levels[0] * axis;
        t.diameter = 2 * radius;
        break;
    case Kind::Cylinder:
        t.locus = TrueValues::Locus::Axis;
        t.diameter = 2 * radius;
        break;
    case Kind::Ellipse:
        t.position = origin - levels[0] * axis;
        t.diameter = 2 * radius2;
        t.diameter2 = 2 * radius;
        t.angle = std::atan2(u.y(), u.x()) * 180 / std::numbers::pi;
        break;
    case Kind::Sphere:
        t.diameter = 2 * radius;
        t.direction = Eigen::Vector3d::Zero(); // a ball has no direction
        break;
    case Kind::Cone:
        t.angle = 2 * halfAngle * 180 / std::numbers::pi;
        break;
    case Kind::Slot:
        t.locus = TrueValues::Locus::Plane;
        t.position = origin - levels[0] * axis;
        t.direction = u;
        t.diameter = 2 * radius;
        break;
    case Kind::StepBore:
        t.position = origin - levels[0] * axis;
        t.position2 = origin - levels[1] * axis;
        t.diameter = 2 * radius;
        t.diameter2 = 2 * radius2;
        break;
    case Kind::Point:
    case Kind::RadialPoint:
        break;
    }
    return t;
}

} // namespace quorvane::sim

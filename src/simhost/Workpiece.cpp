/*
 * Builds the test block. Each feature is given in block coordinates and turned about Z by the pose
 * angle, which leaves heights unchanged. Features are stored in a fixed order that later lookups
 * index. find() returns a pointer into the stored features by case-blind name. featureFor() maps a
 * measurement keyword to the name of the feature it touches by default.
 */
#include "simhost/Workpiece.h"

#include <Eigen/Geometry>

#include <numbers>

namespace quorvane::sim {

namespace {

using Kind = WorkpieceFeature::Kind;
using Eigen::Vector3d;

// Heights below are given relative to this top face: the boss top is at 55, the sphere centre at
// 60 and the cone apex at 25.
constexpr double Top = 40.0; // the block's top face above the table

} // namespace

Workpiece Workpiece::testBlock(double degrees)
{
    Workpiece w;
    w.m_degrees = degrees;
    // Rotation is about the machine Z axis through the origin, so the boss axis at x = y = 0 stays
    // in place and every other feature swings round it.
    const Eigen::Matrix3d R = Eigen::AngleAxisd(degrees * std::numbers::pi / 180, Vector3d::UnitZ()).toRotationMatrix();
    // Every feature is described in block coordinates and turned into place.
    const auto add = [&](const char *name, Kind kind, const Vector3d &origin, const Vector3d &axis, const Vector3d &u,
                         auto &&configure) {
        WorkpieceFeature f(QString::fromLatin1(name), kind);
        f.origin = R * origin;
        // Rotation keeps lengths, so normalizing only matters for a direction given without unit
        // length.
        f.axis = (R * axis).normalized();
        f.u = (R * u).normalized();
        // configure runs after placement, so it sets only sizes, levels and the inside flag, none
        // of which the rotation changes.
        configure(f);
        // Push order fixes each feature's index, which SimulatedMachine::select stores.
        w.m_features.push_back(std::move(f));
    };
    const Vector3d X = Vector3d::UnitX(), Y = Vector3d::UnitY(), Z = Vector3d::UnitZ();
    add("top-plane", Kind::Plane, {10, 20, Top}, Z, X, [](WorkpieceFeature &f) { f.extent = 50; });
    add("circular-plane", Kind::CircularPlane, {0, 0, Top}, Z, X, [](WorkpieceFeature &f) { f.radius = 24; });
    // A chamfer along the front edge, falling 30 degrees toward the operator.
    const Vector3d slantNormal(0, -std::sin(std::numbers::pi / 6), std::cos(std::numbers::pi / 6));
    // The normal here is (0, -0.5, 0.866), and extent 4 spreads touches up to 4 mm either way
    // along u and along the other in-plane direction.
    add("slanted-plane", Kind::Plane, {0, -65, Top - 3}, slantNormal, X, [](WorkpieceFeature &f) { f.extent = 4; });
    // The front face below the chamfer, touched at one height: an edge line along X.
    add("edge-line", Kind::Line, {0, -70, Top - 15}, -Y, X, [](WorkpieceFeature &f) { f.extent = 40; });
    add("bore", Kind::Circle, {40, 0, Top}, Z, X, [](WorkpieceFeature &f) {
        f.radius = 10;
        f.internal = true;
        // One level 5 below the top: the bore is touched at z = 35.
        f.levels = {5};
    });
    add("bore-cylinder", Kind::Cylinder, {40, 0, Top}, Z, X, [](WorkpieceFeature &f) {
        f.radius = 10;
        f.internal = true;
        // Three depths, the first two 12 mm apart; each level gets three touches before the next.
        f.levels = {4, 16, 10};
    });
    add("boss", Kind::Circle, {0, 0, Top + 15}, Z, X, [](WorkpieceFeature &f) {
        f.radius = 15;
        // The boss is touched at z = 50, 5 below its top at 55.
        f.levels = {5};
    });
    add("ellipse-pocket", Kind::Ellipse, {-40, 0, Top}, Z, X, [](WorkpieceFeature &f) {
        f.radius = 15;
        f.radius2 = 8;
        f.internal = true;
        f.levels = {3};
    });
    add("sphere", Kind::Sphere, {0, 45, Top + 20}, Z, X, [](WorkpieceFeature &f) { f.radius = 10; });
    // A countersink: the apex 15 below the top, a 90 degree cone opening upward.
    add("cone", Kind::Cone, {40, 45, Top - 15}, Z, X, [](WorkpieceFeature &f) {
        // A half angle of 45 degrees gives a true full angle of 90 degrees, and a ring radius
        // equal to the height: 11 mm across at level 11.
        f.halfAngle = std::numbers::pi / 4;
        f.internal = true;
        f.levels = {11, 3, 7};
    });
    add("slot", Kind::Slot, {-40, 45, Top}, Z, X, [](WorkpieceFeature &f) {
        f.radius = 6;
        f.extent = 15;
        f.internal = true;
        f.levels = {5};
    });
    add("step-bore", Kind::StepBore, {0, -35, Top}, Z, X, [](WorkpieceFeature &f) {
        f.radius = 12;
        f.radius2 = 7;
        f.internal = true;
        // Radius 12 is touched at depth 5 and radius 7 at depth 16; touches alternate between the
        // two steps.
        f.levels = {5, 16};
    });
    add("point-target", Kind::Point, {-40, -35, Top}, Z, X, [](WorkpieceFeature &) {});
    // On the boss's side, 30 degrees round from the block's X axis.
    const double a = std::numbers::pi / 6;
    // The point sits on the boss's 15 mm radius at z = 50 with a radial normal. With the default
    // 25 degree pose it ends up 55 degrees from machine X.
    add("radial-point", Kind::RadialPoint, {15 * std::cos(a), 15 * std::sin(a), Top + 10},
        {std::cos(a), std::sin(a), 0}, Z, [](WorkpieceFeature &) {});
    return w;
}

// A linear scan in stored order that returns the first match, or null when there is none.
const WorkpieceFeature *Workpiece::find(const QString &name) const
{
    for (const WorkpieceFeature &f : m_features)
        if (f.name().compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QString Workpiece::featureFor(const QString &keyword)
{
    // Several spellings share one feature, and OFFSETPLANE reuses the top plane.
    static const std::pair<const char *, const char *> Map[] = {
        {"POINT", "point-target"},     {"AXIALPOINT", "point-target"},   {"AXIAL_POINT", "point-target"},
        {"RADIALPOINT", "radial-point"}, {"RADIAL_POINT", "radial-point"}, {"LINE", "edge-line"},
        {"CIRCLE", "bore"},            {"PLANE", "top-plane"},           {"ELLIPSE", "ellipse-pocket"},
        {"CYLINDER", "bore-cylinder"}, {"STEPCYLINDER", "step-bore"},    {"STEP_CYLINDER", "step-bore"},
        {"SPHERE", "sphere"},          {"CONE", "cone"},                 {"OFFSETPLANE", "top-plane"},
        {"OFFSET_PLANE", "top-plane"}, {"CIRCULARPLANE", "circular-plane"}, {"CIRCULAR_PLANE", "circular-plane"},
        {"WIDTH", "slot"},
    };
    // Trims the keyword, keeps its first space-separated word and uppercases it: " step_cylinder
    // 2" becomes "STEP_CYLINDER", which maps to step-bore.
    const QString upper = keyword.trimmed().section(u' ', 0, 0).toUpper();
    for (const auto &[k, f] : Map)
        if (upper == QLatin1String(k))
            return QString::fromLatin1(f);
    // An empty string tells the caller there is no default feature.
    return {};
}

} // namespace quorvane::sim

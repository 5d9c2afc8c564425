/*
 * Turns the touches of a feature into a BuiltFeature. build picks a builder by shape, and each
 * builder turns probe centres into surface points as the Compensation says, fits them with
 * fit::fitShape, and writes position, direction, size, angle and form into the value array by
 * index. Round shapes go through fitRound, which offsets by approach, refines the offset against
 * the fitted feature for Side, or fits the centres as they are. codeFor and sideText derive the
 * numeric code and the compensation text from the same side decision. The only state is the probe
 * radius and working plane, fixed at construction.
 */
#include "simhost/FeatureBuilder.h"

#include "simhost/Fits.h"

#include <Eigen/Geometry>
#include <QStringList>

#include <cmath>
#include <numbers>

namespace quorvane::sim {

namespace {

using Eigen::Vector3d;

// Multiplying radians by this gives degrees.
constexpr double Degrees = 180.0 / std::numbers::pi;

// Column i is touches[i].centre; loops below rely on this order to pair each column with its
// touch.
fit::PointSet centresOf(const std::vector<Touch> &touches)
{
    fit::PointSet P(3, Eigen::Index(touches.size()));
    for (std::size_t i = 0; i < touches.size(); ++i)
        P.col(Eigen::Index(i)) = touches[i].centre;
    return P;
}

// The normalized sum of the approaches; when they cancel, or there are none, +Z is returned.
Vector3d meanApproach(const std::vector<Touch> &touches)
{
    Vector3d sum = Vector3d::Zero();
    for (const Touch &t : touches)
        sum += t.approach;
    return sum.norm() > 0 ? Vector3d(sum.normalized()) : Vector3d::UnitZ();
}

// Any plane other than YZ and ZX, including XY and Space, gives +Z.
Vector3d planeNormal(fit::WorkPlane plane)
{
    switch (plane) {
    case fit::WorkPlane::YZ: return Vector3d::UnitX();
    case fit::WorkPlane::ZX: return Vector3d::UnitY();
    default: return Vector3d::UnitZ();
    }
}

// The largest component positive: the sense of a normal or axis that has none of its own.
Vector3d largestPositive(Vector3d d)
{
    // Example: (0.2, -0.9, 0.1) has its largest magnitude in y, which is negative, so (-0.2, 0.9,
    // -0.1) is returned.
    Eigen::Index i = 0;
    d.cwiseAbs().maxCoeff(&i);
    return d[i] < 0 ? Vector3d(-d) : d;
}

// The unit direction away from the feature's centre or axis at p, along its surface normal.
Vector3d outwardOf(fit::Shape shape, const fit::Result &r, const Vector3d &p)
{
    switch (shape) {
    case fit::Shape::Sphere: return (p - r.point).normalized();
    // The cone's surface normal: the radial direction from the axis, tilted back along the axis by
    // the half angle.
    case fit::Shape::Cone: {
        const Vector3d v = p - r.apex;
        const double h = v.dot(r.direction);
        const Vector3d radial = (v - h * r.direction).normalized();
        const double half = r.apexAngle / 2 / Degrees;
        return (std::cos(half) * radial - std::sin(half) * r.direction).normalized();
    }
    // The gradient of (x/a)² + (y/b)² in the ellipse's frame, normal to the level curve through p;
    // a point on the major axis gives e1.
    case fit::Shape::Ellipse: {
        const Vector3d e1 = r.majorAxis;
        const Vector3d e2 = r.direction.cross(e1).normalized();
        const double a = r.diameters[0] / 2, b = r.diameters[1] / 2;
        const Vector3d v = p - r.point;
        return (v.dot(e1) / (a * a) * e1 + v.dot(e2) / (b * b) * e2).normalized();
    }
    // The part of p's offset from the axis point that is square to the axis.
    default: { // circle, cylinder: radial to the axis
        Vector3d v = p - r.point;
        v -= v.dot(r.direction) * r.direction;
        return v.normalized();
    }
    }
}

// Each shape has three consecutive codes: base when compensated externally, base + 1
// uncompensated, base + 2 internal. An internal cylinder gives 12; shapes without a base give 1.
int16_t codeFor(FeatureBuilder::Shape shape, const Compensation &c, bool internal)
{
    int16_t base = 1;
    switch (shape) {
    case FeatureBuilder::Shape::Circle: base = 4; break;
    case FeatureBuilder::Shape::Sphere: base = 7; break;
    case FeatureBuilder::Shape::Cylinder:
    case FeatureBuilder::Shape::StepCylinder: base = 10; break;
    case FeatureBuilder::Shape::Cone: base = 13; break;
    case FeatureBuilder::Shape::Ellipse: base = 16; break;
    case FeatureBuilder::Shape::Width: base = 20; break;
    default: return 1;
    }
    if (c.kind == Compensation::Kind::None)
        return int16_t(base + 1);
    return int16_t(internal ? base + 2 : base);
}

// Follows the same three cases as codeFor.
QString sideText(const Compensation &c, bool internal)
{
    if (c.kind == Compensation::Kind::None)
        return QStringLiteral("OFF");
    return internal ? QStringLiteral("INT") : QStringLiteral("EXT");
}

void setPosition(BuiltFeature::Values &v, const Vector3d &p)
{
    v[BuiltFeature::X] = p.x();
    v[BuiltFeature::Y] = p.y();
    v[BuiltFeature::Z] = p.z();
}

void setDirection(BuiltFeature::Values &v, const Vector3d &d)
{
    v[BuiltFeature::I] = d.x();
    v[BuiltFeature::J] = d.y();
    v[BuiltFeature::K] = d.z();
}

// The diameter row and the radius row are always written together.
void setDiameter(BuiltFeature::Values &v, double d)
{
    v[BuiltFeature::DI] = d;
    v[BuiltFeature::RD] = d / 2;
}

// Circle and every shape not listed, StepCylinder among them, are fitted as a circle.
fit::Shape fitShapeOf(FeatureBuilder::Shape shape)
{
    switch (shape) {
    case FeatureBuilder::Shape::Sphere: return fit::Shape::Sphere;
    case FeatureBuilder::Shape::Cylinder: return fit::Shape::Cylinder;
    case FeatureBuilder::Shape::Cone: return fit::Shape::Cone;
    case FeatureBuilder::Shape::Ellipse: return fit::Shape::Ellipse;
    default: return fit::Shape::Circle;
    }
}

} // namespace

// Takes the sign and name of the largest-magnitude component: (0.1, -0.8, 0.3) gives "-Y".
QString FeatureBuilder::axisToken(const Vector3d &d)
{
    Eigen::Index i = 0;
    d.cwiseAbs().maxCoeff(&i);
    static const char *Names[] = {"X", "Y", "Z"};
    return QLatin1String(d[i] < 0 ? "-" : "+") + QLatin1String(Names[i]);
}

// Example in XY: d (0, 1, 0) gives atan2(1, 0), which is 90 degrees.
double FeatureBuilder::planeAngle(const Vector3d &d) const
{
    // The angle in the working plane from its first axis toward its second.
    double a = 0, b = 0;
    switch (m_plane) {
    case fit::WorkPlane::YZ: a = d.y(); b = d.z(); break;
    case fit::WorkPlane::ZX: a = d.z(); b = d.x(); break;
    default: a = d.x(); b = d.y(); break;
    }
    return std::atan2(b, a) * Degrees;
}

// Circle, Ellipse, Sphere, Cylinder and Cone all go to round().
BuiltFeature FeatureBuilder::build(Shape shape, const std::vector<Touch> &touches, const Compensation &c,
                                   const std::optional<Vector3d> &orientation) const
{
    switch (shape) {
    case Shape::Point: return point(touches, c);
    case Shape::Line:
    case Shape::Plane: return lineOrPlane(shape, touches, c, orientation);
    case Shape::Width: return width(touches, c);
    case Shape::StepCylinder: return stepCylinder(touches, c);
    default: return round(shape, touches, c);
    }
}

BuiltFeature FeatureBuilder::point(const std::vector<Touch> &touches, const Compensation &c) const
{
    if (touches.empty())
        throw fit::Error(fit::Error::Kind::TooFewPoints, "a point needs at least 1 touch, none were taken");
    // Each centre is moved as the compensation asks; the point is the mean of the moved centres.
    const Vector3d planeN = planeNormal(m_plane);
    Vector3d sum = Vector3d::Zero();
    for (const Touch &t : touches) {
        Vector3d s = t.centre;
        switch (c.kind) {
        case Compensation::Kind::None: break;
        case Compensation::Kind::Approach: s -= m_radius * t.approach; break;
        case Compensation::Kind::Direction: s -= m_radius * c.direction; break;
        case Compensation::Kind::Radial:
        case Compensation::Kind::Side: {
            // The centre's direction from the axis through the origin, in the working plane; a
            // centre on that axis is left where it is.
            Vector3d radial = t.centre - t.centre.dot(planeN) * planeN;
            if (radial.norm() > 0)
                s -= m_radius * (c.outward ? 1.0 : -1.0) * radial.normalized();
            break;
        }
        }
        sum += s;
    }
    BuiltFeature f;
    // Whatever the compensation, a point always has code 1.
    f.code = 1;
    const Vector3d approach = meanApproach(touches);
    setPosition(f.values, sum / double(touches.size()));
    setDirection(f.values, approach);
    switch (c.kind) {
    case Compensation::Kind::None: f.compensation = QStringLiteral("OFF"); break;
    case Compensation::Kind::Radial: f.compensation = c.outward ? QStringLiteral("RNPR") : QStringLiteral("RPR"); break;
    default: {
        // The side of the touched surface: "NPR" where its normal points along +axis.
        const Vector3d d = c.kind == Compensation::Kind::Direction ? c.direction : approach;
        Eigen::Index i = 0;
        d.cwiseAbs().maxCoeff(&i);
        QStringList fields{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
        fields[i] = d[i] < 0 ? QStringLiteral("PR") : QStringLiteral("NPR");
        f.compensation = fields.join(u',');
        break;
    }
    }
    return f;
}

BuiltFeature FeatureBuilder::lineOrPlane(Shape shape, const std::vector<Touch> &touches, const Compensation &c,
                                         const std::optional<Vector3d> &orientation) const
{
    const bool line = shape == Shape::Line;
    // A line is fitted within the working plane, and a plane in space.
    const fit::Options options{.plane = line ? m_plane : fit::WorkPlane::Space};
    const fit::Shape fitShape = line ? fit::Shape::Line : fit::Shape::Plane;
    const fit::PointSet C = centresOf(touches);
    fit::Result r = fit::fitShape(fitShape, C, options);
    // The normal of the surface: the plane's, or the line's within the working plane.
    const auto normalOf = [&](const fit::Result &fr) -> Vector3d {
        // For a line, the plane normal crossed with the line's direction gives the perpendicular
        // to it that lies within the plane.
        return line ? Vector3d(planeNormal(m_plane).cross(fr.direction).normalized()) : fr.direction;
    };
    const Vector3d approach = meanApproach(touches);
    // The sense comes from the first of these that is available: the given direction, the
    // orientation, the mean approach, or the normal turned to its largest positive component.
    Vector3d toward = c.kind == Compensation::Kind::Direction ? c.direction
                      : orientation                           ? *orientation
                      : c.kind == Compensation::Kind::Approach ? approach
                                                               : largestPositive(normalOf(r));
    // Removes the out-of-plane part, so the comparison with the in-plane normal depends only on
    // in-plane directions.
    if (line)
        toward -= toward.dot(planeNormal(m_plane)) * planeNormal(m_plane);
    Vector3d n = normalOf(r);
    if (n.dot(toward) < 0)
        n = -n;
    // Only Approach and Direction move the centres, followed by a second fit; every other kind
    // keeps the fit of the centres.
    if (c.kind == Compensation::Kind::Approach || c.kind == Compensation::Kind::Direction) {
        fit::PointSet P = C;
        for (Eigen::Index i = 0; i < P.cols(); ++i) {
            Vector3d a = c.kind == Compensation::Kind::Approach ? touches[std::size_t(i)].approach : n;
            // A line's offset is brought into the working plane and made unit length again, so the
            // moved points stay in the plane.
            if (line)
                a = (a - a.dot(planeNormal(m_plane)) * planeNormal(m_plane)).normalized();
            P.col(i) -= m_radius * a;
        }
        r = fit::fitShape(fitShape, P, options);
    }
    BuiltFeature f;
    f.code = line ? 3 : 2;
    f.compensation = c.kind == Compensation::Kind::None ? QStringLiteral("OFF") : axisToken(n);
    setPosition(f.values, r.point);
    if (line) {
        setDirection(f.values, r.direction);
        f.values[BuiltFeature::AN] = planeAngle(r.direction);
    } else {
        // The refit's normal is turned, if needed, to agree with the oriented normal n.
        const Vector3d normal = r.direction.dot(n) < 0 ? Vector3d(-r.direction) : r.direction;
        setDirection(f.values, normal);
    }
    f.values[BuiltFeature::FM] = r.form;
    return f;
}

fit::Result FeatureBuilder::fitRound(fit::Shape shape, const std::vector<Touch> &touches, const Compensation &c,
                                     fit::WorkPlane plane, bool &internal) const
{
    const fit::Options options{.plane = plane};
    const fit::PointSet C = centresOf(touches);
    switch (c.kind) {
    case Compensation::Kind::Side: {
        // Each surface point lies one probe radius from its centre along the surface normal
        // there; the normal comes from the feature fitted so far, so the points and the feature
        // are refined together (one step for shapes whose offset is the same shape, a few for
        // an ellipse).
        internal = c.internal;
        // An internal feature's surface lies beyond each centre along the outward normal; an
        // external one lies before it.
        const double sign = c.internal ? 1.0 : -1.0;
        fit::PointSet P = C;
        fit::Result r = fit::fitShape(shape, P, options);
        // At most 200 rounds. Each round offsets the original centres using normals taken at the
        // current points of the latest fit, and stops once no coordinate moved more than 1e-13
        // times (1 + the largest centre coordinate magnitude). With coordinates up to 100, that is
        // about 1.01e-11.
        for (int iteration = 0; iteration < 200; ++iteration) {
            fit::PointSet next = C;
            for (Eigen::Index i = 0; i < C.cols(); ++i)
                next.col(i) += sign * m_radius * outwardOf(shape, r, P.col(i));
            const double moved = (next - P).cwiseAbs().maxCoeff();
            P = next;
            r = fit::fitShape(shape, P, options);
            if (moved < 1e-13 * (1 + C.cwiseAbs().maxCoeff()))
                break;
        }
        return r;
    }
    case Compensation::Kind::Approach: {
        fit::PointSet P = C;
        for (Eigen::Index i = 0; i < P.cols(); ++i)
            P.col(i) -= m_radius * touches[std::size_t(i)].approach;
        // After the fit, the side is chosen by whether the approaches, summed against the outward
        // normals at the surface points, point inward on balance.
        const fit::Result r = fit::fitShape(shape, P, options);
        double inward = 0;
        for (Eigen::Index i = 0; i < P.cols(); ++i)
            inward += touches[std::size_t(i)].approach.dot(outwardOf(shape, r, P.col(i)));
        internal = inward < 0;
        return r;
    }
    // None, Direction and Radial fit the centres as they are and count as external.
    default:
        internal = false;
        return fit::fitShape(shape, C, options);
    }
}

BuiltFeature FeatureBuilder::round(Shape shape, const std::vector<Touch> &touches, const Compensation &c) const
{
    const fit::Shape fs = fitShapeOf(shape);
    // Circle and ellipse are fitted in the working plane; the other round shapes are fitted in
    // space.
    const bool planar = shape == Shape::Circle || shape == Shape::Ellipse;
    bool internal = false;
    const fit::Result r = fitRound(fs, touches, c, planar ? m_plane : fit::WorkPlane::Space, internal);
    BuiltFeature f;
    f.code = codeFor(shape, c, internal);
    f.compensation = sideText(c, internal);
    f.values[BuiltFeature::FM] = r.form;
    switch (shape) {
    case Shape::Cone:
        // A cone is reported at its apex, and its AN is the full apex angle in degrees.
        setPosition(f.values, r.apex);
        setDirection(f.values, r.direction);
        f.values[BuiltFeature::AN] = r.apexAngle;
        break;
    case Shape::Ellipse: {
        setPosition(f.values, r.point);
        setDirection(f.values, largestPositive(r.direction));
        // DI and RD hold the minor size and MR the major semi-axis.
        setDiameter(f.values, r.diameters[1]);
        f.values[BuiltFeature::MR] = r.diameters[0] / 2;
        // The major axis has no sense: its angle is given within (-90, 90].
        double a = planeAngle(r.majorAxis);
        while (a > 90)
            a -= 180;
        while (a <= -90)
            a += 180;
        f.values[BuiltFeature::AN] = a;
        break;
    }
    default:
        setPosition(f.values, r.point);
        // A sphere has no direction.
        setDirection(f.values, shape == Shape::Sphere ? Vector3d::Zero() : largestPositive(r.direction));
        setDiameter(f.values, r.diameter);
        break;
    }
    return f;
}

BuiltFeature FeatureBuilder::width(const std::vector<Touch> &touches, const Compensation &c) const
{
    // Touches of element 0 form face a and all others face b; the faces swap if a has fewer than
    // two touches, so the line is always fitted through a face with at least two.
    std::vector<Touch> a, b;
    for (const Touch &t : touches)
        (t.element == 0 ? a : b).push_back(t);
    if (a.size() < 2)
        std::swap(a, b);
    if (a.size() < 2 || b.empty())
        throw fit::Error(fit::Error::Kind::TooFewPoints,
                         "a width needs two touches on one face and one on the other");
    // Surface points first, then the faces: both faces are parallel, the first gives the line.
    const auto surface = [&](std::vector<Touch> &side) {
        if (c.kind != Compensation::Kind::Approach)
            return;
        for (Touch &t : side)
            t.centre -= m_radius * t.approach;
    };
    surface(a);
    surface(b);
    const fit::Result r = fit::fitShape(fit::Shape::Line, centresOf(a), {.plane = m_plane});
    const Vector3d ca = centresOf(a).rowwise().mean();
    const Vector3d cb = centresOf(b).rowwise().mean();
    Vector3d n;
    if (m_plane == fit::WorkPlane::Space) {
        // In space, the normal is the part of the offset between the face centroids that is square
        // to the line; in a plane, it is the in-plane perpendicular.
        n = (cb - ca) - (cb - ca).dot(r.direction) * r.direction;
    } else {
        n = planeNormal(m_plane).cross(r.direction);
    }
    n.normalize();
    // Turned toward face b, so w is the non-negative separation along n.
    if (n.dot(cb - ca) < 0)
        n = -n;
    double w = (cb - ca).dot(n);
    bool internal = false;
    if (c.kind == Compensation::Kind::Side) {
        internal = c.internal;
        // Example: centroids 10 apart with radius 1 give 12 internally and 8 externally.
        w += (internal ? 2 : -2) * m_radius;
    } else if (c.kind == Compensation::Kind::Approach) {
        // In a slot each face's normal points across to the other face.
        internal = a.front().approach.dot(n) > 0;
    }
    BuiltFeature f;
    f.code = codeFor(Shape::Width, c, internal);
    f.compensation = sideText(c, internal);
    setPosition(f.values, (ca + cb) / 2);
    setDirection(f.values, n);
    // The agent takes the width from the diameter row; a report lays it out as the distance
    // between the faces, so the distance row carries it too.
    setDiameter(f.values, w);
    f.values[BuiltFeature::DS] = w;
    f.values[BuiltFeature::FM] = r.form;
    return f;
}

BuiltFeature FeatureBuilder::stepCylinder(const std::vector<Touch> &touches, const Compensation &c) const
{
    // Touches of element 0 make the first step and all others the second; each step is fitted as a
    // circle in space.
    std::vector<Touch> steps[2];
    for (const Touch &t : touches)
        steps[t.element == 0 ? 0 : 1].push_back(t);
    BuiltFeature f;
    bool internal = false;
    Vector3d axis = Vector3d::UnitZ();
    for (int s = 0; s < 2; ++s) {
        // Each call overwrites internal, so the code and text follow the second step's side.
        const fit::Result r = fitRound(fit::Shape::Circle, steps[s], c, fit::WorkPlane::Space, internal);
        BuiltFeature::Values v{};
        // The first step's axis is written for both steps, so they report one direction.
        if (s == 0)
            axis = largestPositive(r.direction);
        setPosition(v, r.point);
        setDirection(v, axis);
        setDiameter(v, r.diameter);
        v[BuiltFeature::FM] = r.form;
        if (s == 0)
            f.values = v;
        else
            f.second = v;
    }
    f.code = codeFor(Shape::StepCylinder, c, internal);
    f.compensation = sideText(c, internal);
    return f;
}

} // namespace quorvane::sim

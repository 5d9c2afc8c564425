// The senses of directions, the signs of residuals, form and rms, the working planes, and the
// foot points on an ellipse that the ellipse fit stands on.
#include "FitTesting.h"

#include "simhost/Fit.h"
#include "simhost/FitSupport.h"
#include "simhost/Fits.h"

#include <gtest/gtest.h>

namespace quorvane::fit::test {
namespace {

// Reverses the column order, so a fit sees the same points last to first; the tests use this to
// separate senses set by the point order from senses set by the geometry.
PointSet reversed(const PointSet &p) { return p.rowwise().reverse(); }

TEST(FitConventions, LineAndCylinderAxesFollowTheOrderOfThePoints)
{
    const Sample line = makeSample({"Line", Shape::Line, WorkPlane::Space, 10, 0, 10, 50, 1});
    // The reference runs from column 0 to column 9. The fitted axis must have a positive dot
    // product with it, and a negative one once the points are reversed, so the line's sense comes
    // from the order alone.
    const Eigen::Vector3d firstToLast = line.points.col(9) - line.points.col(0);
    EXPECT_GT(LineFit().fit(line.points).direction.dot(firstToLast), 0);
    EXPECT_LT(LineFit().fit(reversed(line.points)).direction.dot(firstToLast), 0);

    const Sample cyl = makeSample({"Cylinder", Shape::Cylinder, WorkPlane::Space, 16, 360, 10, 50, 2, 2});
    // The same order rule for the cylinder axis, measured from column 0 to column 15.
    const Eigen::Vector3d up = cyl.points.col(15) - cyl.points.col(0);
    const Result forward = CylinderFit().fit(cyl.points);
    EXPECT_GT(forward.direction.dot(up), 0);
    EXPECT_LT(CylinderFit().fit(reversed(cyl.points)).direction.dot(up), 0);
}

TEST(FitConventions, NormalsHaveTheirLargestComponentPositive)
{
    // Twenty seeds place the sets differently, so the sign rule is checked over many orientations,
    // not just one.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        const Sample plane = makeSample({"Plane", Shape::Plane, WorkPlane::Space, 10, 0, 10, 50, seed});
        const Eigen::Vector3d n = PlaneFit().fit(plane.points).direction;
        Eigen::Index i = 0;
        // With an index pointer, maxCoeff stores in i the position of the largest absolute
        // component; the test then requires the signed value there to be positive.
        n.cwiseAbs().maxCoeff(&i);
        EXPECT_GT(n(i), 0);
        const Sample circle = makeSample({"Circle", Shape::Circle, WorkPlane::Space, 10, 360, 10, 50, seed});
        // The circle is fitted from reversed points. Its normal must still obey the
        // largest-component rule, unlike the line axis, which follows the order.
        const Eigen::Vector3d c = CircleFit().fit(reversed(circle.points)).direction;
        c.cwiseAbs().maxCoeff(&i);
        EXPECT_GT(c(i), 0);
    }
}

TEST(FitConventions, TheConeOpensAlongItsDirection)
{
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        const Sample s = makeSample({"Cone", Shape::Cone, WorkPlane::Space, 24, 360, 10, 100, seed, 3});
        for (const PointSet &p : {s.points, reversed(s.points)}) {
            const Result r = ConeFit().fit(p);
            // For both point orders, the fitted direction must point the same way as the third
            // column of the sample's truth rotation. The cone's sense is therefore fixed by the
            // shape and not by the order.
            EXPECT_GT(r.direction.dot(s.truth.R.col(2)), 0);
            EXPECT_GT(r.apexAngle, 0);
            EXPECT_LT(r.apexAngle, 180);
            // Every point lies ahead of the apex.
            EXPECT_GT(((p.colwise() - r.apex).transpose() * r.direction).minCoeff(), 0);
        }
    }
}

TEST(FitConventions, TheSpherePointsToItsCap)
{
    const Sample s = makeSample({"Sphere", Shape::Sphere, WorkPlane::Space, 30, 90, 10, 100, 3});
    // Both vectors are unit length, so a dot product above 0.99 keeps the fitted direction within
    // about 8 degrees of the truth column.
    EXPECT_GT(SphereFit().fit(s.points).direction.dot(s.truth.R.col(2)), 0.99);
}

TEST(FitConventions, ResidualsArePositiveOutsideAndFormIsTheirSpread)
{
    // A circle of radius 10 in XY with one point 0.1 out and one 0.05 in.
    PointSet p(3, 8);
    for (int k = 0; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4;
        // Point 0 (angle 0) lies 0.1 outside radius 10 and point 4 (angle π) lies 0.05 inside;
        // every other point is at radius 10.
        const double r = k == 0 ? 10.1 : k == 4 ? 9.95 : 10;
        p.col(k) = Eigen::Vector3d(r * std::cos(a), r * std::sin(a), 2);
    }
    for (WorkPlane plane : {WorkPlane::Space, WorkPlane::XY}) {
        const Result r = CircleFit({plane}).fit(p);
        EXPECT_GT(r.residuals(0), 0);
        EXPECT_LT(r.residuals(4), 0);
        // Form is the peak-to-valley spread of the signed residuals, and rms is the root of their
        // mean square over the 8 points; both are compared to within a few ulps.
        EXPECT_DOUBLE_EQ(r.form, r.residuals.maxCoeff() - r.residuals.minCoeff());
        EXPECT_DOUBLE_EQ(r.rms, std::sqrt(r.residuals.squaredNorm() / 8));
        EXPECT_GT(r.iterations, 0);
    }
    // A line in space: distances, and its form is twice the largest.
    const Result line = LineFit().fit((PointSet(3, 3) << 0, 5, 10, 0, 1, 0, 0, 0, 0).finished());
    EXPECT_GE(line.residuals.minCoeff(), 0);
    EXPECT_DOUBLE_EQ(line.form, 2 * line.residuals.maxCoeff());
    EXPECT_EQ(line.iterations, 0);
    // The plane fit reuses the circle points, which all lie at z = 2.
    EXPECT_EQ(PlaneFit().fit(p).iterations, 0);
}

TEST(FitConventions, WorkingPlanesProjectAndKeepTheMeanHeight)
{
    // A circle in the plane y = 3 seen in ZX, with points at several heights.
    PointSet p(3, 6);
    for (int k = 0; k < 6; ++k) {
        const double a = k * std::numbers::pi / 3;
        p.col(k) = Eigen::Vector3d(1 + 4 * std::sin(a), 3 + k, 2 + 4 * std::cos(a));
    }
    const Result r = CircleFit({WorkPlane::ZX}).fit(p);
    // In ZX the points form a circle centred at z = 2, x = 1 with radius 4. The height y runs
    // 3..8, so it is kept at its mean 3 + 2.5 = 5.5.
    EXPECT_NEAR((r.point - Eigen::Vector3d(1, 5.5, 2)).norm(), 0, 1e-12);
    EXPECT_EQ(r.direction, Eigen::Vector3d::UnitY());
    EXPECT_NEAR(r.diameter, 8, 1e-12);
    EXPECT_EQ(r.plane, WorkPlane::ZX);
    // The normals of the other two planes.
    EXPECT_EQ(CircleFit({WorkPlane::XY}).fit(p).direction, Eigen::Vector3d::UnitZ());
    // Row-major fill gives (0,1,0), (1,0,1) and (2,-1,0). In YZ these are (1,0), (0,1) and (-1,0),
    // a unit circle about the origin; the mean x is 1.
    const Result yz = CircleFit({WorkPlane::YZ}).fit((PointSet(3, 3) << 0, 1, 2, 1, 0, -1, 0, 1, 0).finished());
    EXPECT_EQ(yz.direction, Eigen::Vector3d::UnitX());
    EXPECT_NEAR((yz.point - Eigen::Vector3d(1, 0, 0)).norm(), 0, 1e-12);
}

TEST(FitConventions, AnEllipseReportsItsMajorAxis)
{
    PointSet p(3, 12);
    const Eigen::Vector2d major = Eigen::Vector2d(3, 4).normalized(), minor(-major.y(), major.x());
    for (int k = 0; k < 12; ++k) {
        const double a = k * std::numbers::pi / 6;
        // The semi-axes are 8 along (0.6, 0.8) and 5 along (-0.8, 0.6), about (10, 20) at z = 1.
        // This gives diameters 16 and 10 and the major axis checked below.
        const Eigen::Vector2d q = 8 * std::cos(a) * major + 5 * std::sin(a) * minor;
        p.col(k) = Eigen::Vector3d(10 + q.x(), 20 + q.y(), 1);
    }
    const Result r = EllipseFit({WorkPlane::XY}).fit(p);
    EXPECT_NEAR(r.diameters(0), 16, 1e-12);
    EXPECT_NEAR(r.diameters(1), 10, 1e-12);
    EXPECT_NEAR((r.majorAxis - Eigen::Vector3d(0.6, 0.8, 0)).norm(), 0, 1e-12);
    EXPECT_NEAR((r.point - Eigen::Vector3d(10, 20, 1)).norm(), 0, 1e-12);
    // A circle is the ellipse with equal axes.
    PointSet round(3, 7);
    for (int k = 0; k < 7; ++k)
        round.col(k) = Eigen::Vector3d(5 * std::cos(k), 5 * std::sin(k), 0);
    const Result c = EllipseFit().fit(round);
    EXPECT_NEAR(c.diameters(0), 10, 1e-12);
    EXPECT_NEAR(c.diameters(1), 10, 1e-12);
    // With equal axes the major direction is not determined, so the test only requires it to be
    // finite rather than any particular vector.
    EXPECT_TRUE(c.majorAxis.allFinite());
}

// The foot point against the nearest of a dense set of points on the ellipse, polished.
TEST(EllipseFoot, IsTheNearestPointOfTheEllipse)
{
    Rng rng(5);
    for (int k = 0; k < 120; ++k) {
        const double a = rng.uniform(0.2, 3), b = rng.uniform(0.2, 3);
        Eigen::Vector2d u(rng.uniform(-4, 4), rng.uniform(-4, 4));
        // Every tenth case puts u on the x axis, the next on the y axis, and the next close to the
        // centre; the remaining seven are general.
        if (k % 10 == 0)
            u.y() = 0; // on an axis
        if (k % 10 == 1)
            u.x() = 0;
        if (k % 10 == 2)
            u *= 1e-3; // near the centre
        const detail::EllipseFoot f = detail::ellipseFoot(a, b, u);
        // On the ellipse, its normal there, at the given distance.
        EXPECT_NEAR(std::pow(f.point.x() / a, 2) + std::pow(f.point.y() / b, 2), 1, 1e-12);
        EXPECT_NEAR((u - f.point).norm(), std::abs(f.distance), 1e-12);
        const Eigen::Vector2d n = Eigen::Vector2d(f.point.x() / (a * a), f.point.y() / (b * b)).normalized();
        EXPECT_NEAR((f.normal - n).norm(), 0, 1e-9);
        const bool inside = std::pow(u.x() / a, 2) + std::pow(u.y() / b, 2) < 1;
        // The distance is signed: negative exactly when u lies inside the ellipse.
        EXPECT_EQ(f.distance < 0, inside) << u.transpose();
        // No point of the ellipse is nearer.
        double nearest = 1e300;
        for (int i = 0; i < 20000; ++i) {
            const double t = 2 * std::numbers::pi * i / 20000;
            nearest = std::min(nearest, (u - Eigen::Vector2d(a * std::cos(t), b * std::sin(t))).norm());
        }
        // Sampled ellipse points can only be as far or farther than the true nearest one. The
        // upper bound is therefore tight, and the lower bound allows for the gap between samples,
        // scaled with the larger semi-axis.
        EXPECT_LE(std::abs(f.distance), nearest + 1e-12);
        EXPECT_GE(std::abs(f.distance), nearest - 1e-6 * std::max(a, b));
    }
}

} // namespace
} // namespace quorvane::fit::test

// Sets that determine no shape give a clear error, and no fit ever returns a number that is not
// finite.
#include "FitTesting.h"

#include "simhost/Fit.h"
#include "simhost/Fits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace quorvane::fit::test {
namespace {

using ::testing::HasSubstr;

// The seven shapes that every error test loops over.
constexpr Shape AllShapes[] = {Shape::Line, Shape::Plane, Shape::Circle, Shape::Ellipse, Shape::Sphere, Shape::Cylinder,
    Shape::Cone};

PointSet pointsOf(std::initializer_list<Eigen::Vector3d> list)
{
    // Builds one column per vector, in list order; an empty list gives a 3×0 set.
    PointSet p(3, Eigen::Index(list.size()));
    Eigen::Index i = 0;
    for (const Eigen::Vector3d &v : list)
        p.col(i++) = v;
    return p;
}

// The error a fit throws: its kind and message.
struct Thrown {
    // Stays empty when nothing was thrown, so tests can tell "no error" from an error before
    // reading message.
    std::optional<Error::Kind> kind;
    std::string message;
};
// Only Error is caught: a successful fit returns an empty Thrown, and any other exception escapes
// and fails the test.
Thrown fitError(Shape shape, const PointSet &points, WorkPlane plane = WorkPlane::Space)
{
    try {
        Options o;
        o.plane = plane;
        fitShape(shape, points, o);
    } catch (const Error &e) {
        return {e.kind(), e.what()};
    }
    return {};
}

// Points along a line in general position, far from the origin.
PointSet collinear(int n, double offset = 1000)
{
    // Direction (1,2,-2)/3 with parameters i·7.5 − 20, so twelve points span −20 to 62.5. An
    // offset of 0 puts the line through the origin.
    const Eigen::Vector3d o = Eigen::Vector3d(0.3, -0.5, 0.8) * offset, d = Eigen::Vector3d(1, 2, -2).normalized();
    PointSet p(3, n);
    for (int i = 0; i < n; ++i)
        p.col(i) = o + d * (i * 7.5 - 20);
    return p;
}

// Points of a plane in general position (not on one circle).
PointSet coplanar(int n, double offset = 1000)
{
    // The fixed seed makes every call return the same set; random points in a 40×40 square,
    // rotated and moved away from the origin.
    Rng rng(99);
    const Eigen::Matrix3d R = rng.rotation();
    const Eigen::Vector3d o = rng.direction() * offset;
    PointSet p(3, n);
    for (int i = 0; i < n; ++i)
        p.col(i) = o + R * Eigen::Vector3d(rng.uniform(-20, 20), rng.uniform(-20, 20), 0);
    return p;
}

TEST(FitErrors, TooFewPointsNameTheShapeAndTheNumbers)
{
    for (Shape shape : AllShapes) {
        const int needed = minimumPoints(shape);
        // One point short of the minimum; the message must name the shape, the minimum and the
        // count received.
        const Thrown t = fitError(shape, coplanar(needed - 1));
        ASSERT_TRUE(t.kind) << shapeName(shape);
        EXPECT_EQ(*t.kind, Error::Kind::TooFewPoints);
        EXPECT_THAT(t.message, HasSubstr(std::string(shapeName(shape)) + " needs at least " + std::to_string(needed)
                                   + " points; got " + std::to_string(needed - 1)));
    }
    // An empty set is also too few points, not a degenerate one.
    EXPECT_EQ(fitError(Shape::Line, PointSet(3, 0)).kind, Error::Kind::TooFewPoints);
}

TEST(FitErrors, CoincidentPointsDetermineNothing)
{
    for (Shape shape : AllShapes) {
        // Twelve copies of one point, far from the origin.
        const PointSet same = Eigen::Vector3d(1234.5, -17.25, 88).replicate(1, 12);
        const Thrown t = fitError(shape, same);
        ASSERT_TRUE(t.kind) << shapeName(shape);
        EXPECT_EQ(*t.kind, Error::Kind::Degenerate);
        EXPECT_THAT(t.message, HasSubstr("all points coincide"));
    }
}

TEST(FitErrors, CollinearPointsDetermineNoSurfaceOrCurve)
{
    for (Shape shape : AllShapes) {
        if (shape == Shape::Line)
            continue;
        // Collinearity must be detected both through the origin and 10⁴ away from it.
        for (double offset : {0.0, 1e4}) {
            const Thrown t = fitError(shape, collinear(12, offset));
            ASSERT_TRUE(t.kind) << shapeName(shape);
            EXPECT_EQ(*t.kind, Error::Kind::Degenerate);
            EXPECT_THAT(t.message, HasSubstr("the points are collinear: they determine no " + std::string(shapeName(shape))));
        }
    }
    // Three collinear points and a fourth a hair off the line still make a plane.
    PointSet p = collinear(4, 0);
    // The four points sit at parameters −20 to 2.5, a span of 22.5. Raising the z of the last one
    // by 1e-6 must already count as a plane, which bounds how loose the collinearity test may be.
    p(2, 3) += 1e-6;
    EXPECT_FALSE(fitError(Shape::Plane, p).kind);
}

TEST(FitErrors, CoplanarPointsDetermineNoSolid)
{
    for (Shape shape : {Shape::Sphere, Shape::Cylinder, Shape::Cone}) {
        // Twenty points in one plane: each of these solids needs depth off that plane.
        const Thrown t = fitError(shape, coplanar(20));
        ASSERT_TRUE(t.kind) << shapeName(shape);
        EXPECT_EQ(*t.kind, Error::Kind::Degenerate);
        EXPECT_THAT(t.message, HasSubstr("the points are coplanar: they determine no " + std::string(shapeName(shape))));
    }
}

TEST(FitErrors, ProjectionOnTheWorkingPlaneCanDegenerate)
{
    // Points in the plane x = 5 seen in XY lie on the line x = 5; a vertical line is one point.
    const PointSet wall = pointsOf({{5, 0, 0}, {5, 1, 3}, {5, 2, 1}, {5, 4, 7}, {5, 6, 2}, {5, 7, 5}});
    EXPECT_THAT(fitError(Shape::Circle, wall, WorkPlane::XY).message, HasSubstr("collinear"));
    EXPECT_THAT(fitError(Shape::Ellipse, wall, WorkPlane::XY).message, HasSubstr("collinear"));
    // Projected on YZ the same points are (y, z) pairs in general position, so the circle fit
    // succeeds.
    EXPECT_FALSE(fitError(Shape::Circle, wall, WorkPlane::YZ).kind);
    const PointSet vertical = pointsOf({{2, 3, 0}, {2, 3, 5}, {2, 3, 9}});
    EXPECT_THAT(fitError(Shape::Line, vertical, WorkPlane::XY).message, HasSubstr("coincide in the working plane"));
    // In YZ the three points become (3, z) with distinct z, which is a valid line.
    EXPECT_FALSE(fitError(Shape::Line, vertical, WorkPlane::YZ).kind);
}

TEST(FitErrors, AConeOnACylinderHasNoApex)
{
    // A cylinder sample given to the cone fit must be refused, and the message names the cylinder.
    const Sample s = makeSample({"Cylinder", Shape::Cylinder, WorkPlane::Space, 40, 360, 10, 100, 7});
    const Thrown t = fitError(Shape::Cone, s.points);
    ASSERT_TRUE(t.kind);
    EXPECT_EQ(*t.kind, Error::Kind::Degenerate);
    EXPECT_THAT(t.message, HasSubstr("cylinder"));
}

TEST(FitErrors, CoordinatesMustBeFinite)
{
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        PointSet p = coplanar(10);
        // Point 4 gets a NaN, then an infinity, in its y coordinate; every shape must refuse both.
        p(1, 4) = bad;
        for (Shape shape : AllShapes) {
            const Thrown t = fitError(shape, p);
            ASSERT_TRUE(t.kind);
            EXPECT_THAT(t.message, HasSubstr("not a finite number"));
        }
    }
    PointSet huge = coplanar(10);
    // The coordinates stay finite, but their squares overflow double; the test only requires each
    // shape to throw some Error.
    huge *= 1e300;
    for (Shape shape : AllShapes)
        EXPECT_TRUE(fitError(shape, huge).kind) << shapeName(shape);
}

// Random sets, most of them nothing like the shape: every fit either refuses or gives finite
// numbers, whatever the points.
TEST(FitErrors, ArbitraryPointsGiveAFiniteResultOrAnError)
{
    Rng rng(2024);
    int fitted = 0;
    for (int round = 0; round < 30; ++round) {
        // Sets of 3 to 11 points, scaled from 1e-3 to 1e3; every fifth round collapses them into a
        // 1e-9 cluster.
        const int n = 3 + round % 9;
        PointSet p(3, n);
        for (int i = 0; i < n; ++i) {
            p.col(i) = Eigen::Vector3d(rng.uniform(-1, 1), rng.uniform(-1, 1), rng.uniform(-1, 1)) * std::pow(10.0, round % 7 - 3);
            if (round % 5 == 0 && i > 0)
                p.col(i) = p.col(i - 1) + 1e-9 * Eigen::Vector3d(rng.normal(), rng.normal(), rng.normal()); // nearly one point
        }
        for (Shape shape : AllShapes) {
            for (WorkPlane plane : {WorkPlane::Space, WorkPlane::XY}) {
                // Only the line, circle and ellipse are also tried in XY; the other shapes run in
                // space only.
                if (plane != WorkPlane::Space && shape != Shape::Line && shape != Shape::Circle && shape != Shape::Ellipse)
                    continue;
                try {
                    Options o;
                    o.plane = plane;
                    const Result r = fitShape(shape, p, o);
                    ++fitted;
                    EXPECT_TRUE(r.point.allFinite() && r.direction.allFinite() && std::isfinite(r.diameter)
                        && r.diameters.allFinite() && r.apex.allFinite() && std::isfinite(r.apexAngle)
                        && std::isfinite(r.form) && std::isfinite(r.rms) && r.residuals.allFinite())
                        << shapeName(shape) << " round " << round;
                    EXPECT_NEAR(r.direction.norm(), 1, 1e-12);
                } catch (const Error &) {
                }
            }
        }
    }
    // Of the 300 attempts, more than 100 must succeed, so the test cannot pass by every fit
    // refusing.
    EXPECT_GT(fitted, 100);
}

} // namespace
} // namespace quorvane::fit::test

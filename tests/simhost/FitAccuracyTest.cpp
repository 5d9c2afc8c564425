// Exact points on each shape in general position are recovered to 1e-9 of the shape's size;
// noisy points give the minimum an independent reference minimizer finds, to the same tolerance.
#include "FitTesting.h"

#include "simhost/Fit.h"

#include <gtest/gtest.h>

namespace quorvane::fit::test {
namespace {

// A relative tolerance: the position and size checks scale it by the shape's size, while the angle
// checks use it unscaled.
constexpr double Tolerance = 1e-9;

// Each test instance is named after its case, so names must be unique within a suite.
std::string caseName(const ::testing::TestParamInfo<ShapeCase> &info) { return info.param.name; }

// The angle between two lines (directions up to sign).
double lineAngle(const Eigen::Vector3d &a, const Eigen::Vector3d &b) { return a.normalized().cross(b.normalized()).norm(); }

// Distance of p from the line through o along d.
double fromLine(const Eigen::Vector3d &p, const Eigen::Vector3d &o, const Eigen::Vector3d &d)
{
    // Crossing with the unit direction gives the perpendicular distance, so d need not have unit
    // length.
    return (p - o).cross(d.normalized()).norm();
}

// Only the work plane is passed to the fit; every other option keeps its default.
Options optionsOf(const ShapeCase &c)
{
    Options o;
    o.plane = c.plane;
    return o;
}

// ---------------------------------------------------------------------------------------------
// Exact points.

class ExactPoints : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ExactPoints, AreRecovered)
{
    const ShapeCase &c = GetParam();
    const Sample s = makeSample(c);
    const Truth &t = s.truth;
    const Result r = fitShape(c.shape, s.points, optionsOf(c));
    // For example, a size of 10 allows 1e-8 in position.
    const double L = Tolerance * t.size;
    // The truth's x column is the line's direction and the ellipse's major axis, and z is the
    // normal or the axis.
    const Eigen::Vector3d x = t.R.col(0), z = t.R.col(2);
    const bool inPlane = c.plane != WorkPlane::Space;
    // The point's coordinates in the true local frame.
    const Eigen::Vector3d local = t.R.transpose() * (r.point - t.T);
    switch (c.shape) {
    case Shape::Line:
        EXPECT_LT(lineAngle(r.direction, x), Tolerance);
        if (inPlane) {
            EXPECT_NEAR(local.y(), 0, L);
            // In a work plane the fitted height along z must equal the truth's mean height.
            EXPECT_NEAR(z.dot(r.point), t.meanHeight, L);
        } else {
            EXPECT_LT(fromLine(r.point, t.T, x), L);
        }
        break;
    case Shape::Plane:
        EXPECT_LT(lineAngle(r.direction, z), Tolerance);
        EXPECT_NEAR(local.z(), 0, L);
        break;
    case Shape::Circle:
    case Shape::Ellipse:
        EXPECT_LT(lineAngle(r.direction, z), Tolerance);
        EXPECT_NEAR(local.x(), 0, L);
        EXPECT_NEAR(local.y(), 0, L);
        if (inPlane)
            EXPECT_NEAR(z.dot(r.point), t.meanHeight, L);
        else
            EXPECT_NEAR(local.z(), 0, L);
        if (c.shape == Shape::Circle) {
            // Diameters get 2 L because an error of L in the radius doubles.
            EXPECT_NEAR(r.diameter, 2 * t.radius, 2 * L);
        } else {
            // diameters(0) is the major diameter and diameters(1) the minor one.
            EXPECT_NEAR(r.diameters(0), 2 * t.radius, 2 * L);
            EXPECT_NEAR(r.diameters(1), 2 * t.minor, 2 * L);
            EXPECT_LT(lineAngle(r.majorAxis, x), Tolerance);
        }
        break;
    case Shape::Sphere:
        EXPECT_LT(local.norm(), L);
        EXPECT_NEAR(r.diameter, 2 * t.radius, 2 * L);
        break;
    case Shape::Cylinder:
        EXPECT_LT(lineAngle(r.direction, z), Tolerance);
        EXPECT_LT(fromLine(r.point, t.T, z), L);
        EXPECT_NEAR(r.diameter, 2 * t.radius, 2 * L);
        break;
    case Shape::Cone:
        EXPECT_LT(lineAngle(r.direction, z), Tolerance);
        EXPECT_GT(r.direction.dot(z), 0) << "the cone's direction points from the apex toward the widening end";
        EXPECT_LT(fromLine(r.point, t.T, z), L);
        EXPECT_LT((r.apex - t.T).norm(), L);
        // apexAngle is in degrees and is the full angle, twice the half-angle.
        EXPECT_NEAR(r.apexAngle * std::numbers::pi / 180, 2 * t.halfAngle, Tolerance);
        break;
    }
    // With exact points, both form and rms must vanish to within L.
    EXPECT_LT(r.form, L);
    EXPECT_LT(r.rms, L);
    // One residual per input point.
    EXPECT_EQ(r.residuals.size(), c.count);
}

// Name, shape, plane, points, arc (degrees), size, offset, seed.
const ShapeCase ExactCases[] = {
    {"Line2", Shape::Line, WorkPlane::Space, 2, 0, 10, 0, 1},
    {"Line3FarOut", Shape::Line, WorkPlane::Space, 3, 0, 5, 1e4, 2},
    {"Line100", Shape::Line, WorkPlane::Space, 100, 0, 50, 300, 3},
    {"Line10000", Shape::Line, WorkPlane::Space, 10000, 0, 200, 2000, 4},
    {"LineXY3", Shape::Line, WorkPlane::XY, 3, 0, 10, 500, 5},
    {"LineYZ20", Shape::Line, WorkPlane::YZ, 20, 0, 10, 1e4, 6},
    {"LineZX1000", Shape::Line, WorkPlane::ZX, 1000, 0, 10, 50, 7},
    {"Plane3", Shape::Plane, WorkPlane::Space, 3, 0, 10, 0, 11},
    {"Plane4FarOut", Shape::Plane, WorkPlane::Space, 4, 0, 2, 1e4, 12},
    {"Plane100", Shape::Plane, WorkPlane::Space, 100, 0, 80, 700, 13},
    {"Plane10000", Shape::Plane, WorkPlane::Space, 10000, 0, 300, 1000, 14},
    {"Circle3", Shape::Circle, WorkPlane::Space, 3, 360, 10, 0, 21},
    {"Circle3Arc60", Shape::Circle, WorkPlane::Space, 3, 60, 10, 100, 22},
    {"Circle4Arc60FarOut", Shape::Circle, WorkPlane::Space, 4, 60, 5, 1e4, 23},
    {"Circle10Arc90", Shape::Circle, WorkPlane::Space, 10, 90, 0.5, 500, 24},
    {"Circle100Arc60", Shape::Circle, WorkPlane::Space, 100, 60, 250, 3000, 25},
    {"Circle10000", Shape::Circle, WorkPlane::Space, 10000, 360, 40, 800, 26},
    {"CircleXY3", Shape::Circle, WorkPlane::XY, 3, 360, 10, 200, 27},
    {"CircleYZ8Arc60", Shape::Circle, WorkPlane::YZ, 8, 60, 10, 1e4, 28},
    {"CircleZX50Arc120", Shape::Circle, WorkPlane::ZX, 50, 120, 3, 40, 29},
    {"CircleXY10000Arc60", Shape::Circle, WorkPlane::XY, 10000, 60, 25, 300, 30},
    {"Ellipse5", Shape::Ellipse, WorkPlane::Space, 5, 360, 10, 0, 31},
    {"Ellipse5Arc60", Shape::Ellipse, WorkPlane::Space, 5, 60, 10, 50, 32},
    {"Ellipse12Arc90FarOut", Shape::Ellipse, WorkPlane::Space, 12, 90, 8, 1e4, 33},
    {"Ellipse100Arc60", Shape::Ellipse, WorkPlane::Space, 100, 60, 100, 1000, 34},
    {"Ellipse10000", Shape::Ellipse, WorkPlane::Space, 10000, 360, 30, 600, 35},
    {"EllipseXY5", Shape::Ellipse, WorkPlane::XY, 5, 360, 10, 100, 36},
    {"EllipseYZ40Arc60", Shape::Ellipse, WorkPlane::YZ, 40, 60, 10, 1e4, 37},
    {"EllipseZX200Arc180", Shape::Ellipse, WorkPlane::ZX, 200, 180, 2, 20, 38},
    {"Sphere4", Shape::Sphere, WorkPlane::Space, 4, 360, 10, 0, 41},
    {"Sphere5Cap60", Shape::Sphere, WorkPlane::Space, 5, 60, 10, 100, 42},
    {"Sphere10Cap90FarOut", Shape::Sphere, WorkPlane::Space, 10, 90, 5, 1e4, 43},
    {"Sphere100Cap60", Shape::Sphere, WorkPlane::Space, 100, 60, 0.5, 400, 44},
    {"Sphere10000", Shape::Sphere, WorkPlane::Space, 10000, 360, 25, 900, 45},
    {"Cylinder6", Shape::Cylinder, WorkPlane::Space, 6, 360, 10, 0, 51},
    {"Cylinder10Arc60", Shape::Cylinder, WorkPlane::Space, 10, 60, 10, 100, 52},
    {"Cylinder12Arc90FarOut", Shape::Cylinder, WorkPlane::Space, 12, 90, 5, 1e4, 53},
    {"Cylinder100Arc60", Shape::Cylinder, WorkPlane::Space, 100, 60, 40, 2000, 54},
    {"Cylinder10000", Shape::Cylinder, WorkPlane::Space, 10000, 360, 20, 500, 55},
    {"Cone7", Shape::Cone, WorkPlane::Space, 7, 360, 10, 0, 61},
    {"Cone12Arc60", Shape::Cone, WorkPlane::Space, 12, 60, 10, 100, 62},
    {"Cone15Arc90FarOut", Shape::Cone, WorkPlane::Space, 15, 90, 5, 1e4, 63},
    {"Cone100Arc60", Shape::Cone, WorkPlane::Space, 100, 60, 40, 2000, 64},
    {"Cone10000", Shape::Cone, WorkPlane::Space, 10000, 360, 20, 500, 65},
};
INSTANTIATE_TEST_SUITE_P(Fit, ExactPoints, ::testing::ValuesIn(ExactCases), caseName);

// ---------------------------------------------------------------------------------------------
// Noisy points: the fit is the minimum the reference finds from the true shape.

struct NoisyCase {
    ShapeCase shape;
    // For example, a noise of 1e-3 with a size of 10 gives a standard deviation of 0.01.
    double noise; // standard deviation per coordinate, relative to the size
};
void PrintTo(const NoisyCase &c, std::ostream *os) { *os << c.shape.name << " noise " << c.noise; }

class NoisyPoints : public ::testing::TestWithParam<NoisyCase> {};

TEST_P(NoisyPoints, AgreeWithTheReferenceMinimizer)
{
    const ShapeCase &c = GetParam().shape;
    // The noise is scaled from relative to absolute before sampling.
    const Sample s = makeSample(c, GetParam().noise * c.size);
    const Result r = fitShape(c.shape, s.points, optionsOf(c));
    // The reference minimizer starts from the true shape of the same sample.
    const Reference ref = referenceFit(s);
    const double L = Tolerance * s.truth.size;
    switch (c.shape) {
    case Shape::Line:
        EXPECT_LT(lineAngle(r.direction, ref.direction), Tolerance);
        EXPECT_LT(fromLine(r.point, ref.point, ref.direction), L);
        // In a work plane the height still follows the truth's mean height, not the reference fit.
        if (c.plane != WorkPlane::Space) {
            EXPECT_NEAR(s.truth.R.col(2).dot(r.point), s.truth.meanHeight, L);
        }
        break;
    case Shape::Plane:
        EXPECT_LT(lineAngle(r.direction, ref.direction), Tolerance);
        EXPECT_NEAR(ref.direction.dot(r.point - ref.point), 0, L);
        break;
    case Shape::Circle:
    case Shape::Ellipse:
    case Shape::Sphere:
        // A sphere has no direction, so only its centre and diameter are compared.
        if (c.shape != Shape::Sphere) {
            EXPECT_LT(lineAngle(r.direction, ref.direction), Tolerance);
        }
        EXPECT_LT((r.point - ref.point).norm(), L);
        if (c.shape == Shape::Ellipse) {
            EXPECT_NEAR(r.diameters(0), ref.diameters(0), 2 * L);
            EXPECT_NEAR(r.diameters(1), ref.diameters(1), 2 * L);
            EXPECT_LT(lineAngle(r.majorAxis, ref.majorAxis), Tolerance);
        } else {
            EXPECT_NEAR(r.diameter, ref.diameter, 2 * L);
        }
        break;
    case Shape::Cylinder:
        EXPECT_LT(lineAngle(r.direction, ref.direction), Tolerance);
        EXPECT_LT(fromLine(r.point, ref.point, ref.direction), L);
        EXPECT_NEAR(r.diameter, ref.diameter, 2 * L);
        break;
    case Shape::Cone:
        EXPECT_LT(lineAngle(r.direction, ref.direction), Tolerance);
        // Apart from the angle, the cone's direction must point the same way as the reference's.
        EXPECT_GT(r.direction.dot(ref.direction), 0);
        EXPECT_LT(fromLine(r.point, ref.apex, ref.direction), L);
        EXPECT_LT((r.apex - ref.apex).norm(), L);
        EXPECT_NEAR(r.apexAngle * std::numbers::pi / 180, ref.apexAngle * std::numbers::pi / 180, Tolerance);
        break;
    }
    // The same minimum: the fit's sum of squares is no larger than the reference's.
    const double cost = r.residuals.squaredNorm();
    // A fit may reach a lower sum of squares than the reference but never one higher by more than
    // a relative 1e-9.
    EXPECT_LE(cost, double(ref.cost) * (1 + 1e-9)) << "reference " << double(ref.cost);
    // Noisy points cannot be fitted exactly, so rms must be positive.
    EXPECT_GT(r.rms, 0);
}

// Relative noise levels, multiplied by each case's size.
constexpr double Fine = 1e-3, Coarse = 1e-2;
const NoisyCase NoisyCases[] = {
    {{"Line50", Shape::Line, WorkPlane::Space, 50, 0, 20, 500, 101}, Fine},
    {{"LineXY30", Shape::Line, WorkPlane::XY, 30, 0, 20, 1e4, 102}, Coarse},
    {{"Plane40", Shape::Plane, WorkPlane::Space, 40, 0, 30, 0, 103}, Fine},
    {{"Plane300FarOut", Shape::Plane, WorkPlane::Space, 300, 0, 30, 1e4, 104}, Coarse},
    {{"Circle30", Shape::Circle, WorkPlane::Space, 30, 360, 10, 100, 105}, Fine},
    {{"Circle20Arc60", Shape::Circle, WorkPlane::Space, 20, 60, 10, 1e4, 106}, Fine},
    {{"CircleXY25Arc90", Shape::Circle, WorkPlane::XY, 25, 90, 5, 300, 107}, Coarse},
    {{"CircleZX12", Shape::Circle, WorkPlane::ZX, 12, 360, 5, 0, 108}, Coarse},
    {{"Ellipse40", Shape::Ellipse, WorkPlane::Space, 40, 360, 10, 200, 109}, Fine},
    {{"Ellipse30Arc180", Shape::Ellipse, WorkPlane::Space, 30, 180, 10, 1e4, 110}, Fine},
    {{"EllipseYZ40Arc120", Shape::Ellipse, WorkPlane::YZ, 40, 120, 10, 50, 111}, Fine},
    {{"Sphere40", Shape::Sphere, WorkPlane::Space, 40, 360, 10, 100, 112}, Fine},
    {{"Sphere30Cap90", Shape::Sphere, WorkPlane::Space, 30, 90, 10, 1e4, 113}, Coarse},
    {{"Cylinder40", Shape::Cylinder, WorkPlane::Space, 40, 360, 10, 100, 114}, Fine},
    {{"Cylinder30Arc90", Shape::Cylinder, WorkPlane::Space, 30, 90, 10, 1e4, 115}, Fine},
    {{"Cylinder16TwoLevels", Shape::Cylinder, WorkPlane::Space, 16, 360, 10, 500, 116, 2}, Coarse},
    {{"Cylinder100Arc60", Shape::Cylinder, WorkPlane::Space, 100, 60, 10, 0, 117}, Fine},
    {{"Cone40", Shape::Cone, WorkPlane::Space, 40, 360, 10, 100, 118}, Fine},
    {{"Cone30Arc120", Shape::Cone, WorkPlane::Space, 30, 120, 10, 1e4, 119}, Fine},
    {{"Cone16TwoLevels", Shape::Cone, WorkPlane::Space, 16, 360, 10, 500, 120, 2}, Coarse},
    {{"Cone100Arc60", Shape::Cone, WorkPlane::Space, 100, 60, 10, 0, 121}, Fine},
};
// Names leave out the noise level, so shape names must be unique across cases.
INSTANTIATE_TEST_SUITE_P(Fit, NoisyPoints, ::testing::ValuesIn(NoisyCases),
    [](const ::testing::TestParamInfo<NoisyCase> &info) { return std::string(info.param.shape.name); });

} // namespace
} // namespace quorvane::fit::test

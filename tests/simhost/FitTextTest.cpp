// Point files in and JSON out.
#include "simhost/FitText.h"
#include "simhost/Fits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace quorvane::fit {
namespace {

using ::testing::HasSubstr;

PointSet read(const std::string &text)
{
    std::istringstream in(text);
    return readPoints(in);
}

// Only a PointTextError is caught; "no error" lets a successful read be compared in the same
// EXPECT_EQ.
std::string readError(const std::string &text)
{
    try {
        read(text);
    } catch (const PointTextError &e) {
        return e.what();
    }
    return "no error";
}

TEST(PointText, ReadsBlanksTabsCountsAndWindowsLines)
{
    // The leading 3 is a count; carriage returns, tabs, repeated blanks and blank lines are
    // skipped, and −0 compares equal to 0.
    const PointSet p = read("3\r\n1 2 3\r\n\t-4.5\t\t+6e1   7 \r\n\n   \n0.25 -0 1E-3\n");
    ASSERT_EQ(p.cols(), 3);
    EXPECT_EQ(p.col(0), Eigen::Vector3d(1, 2, 3));
    EXPECT_EQ(p.col(1), Eigen::Vector3d(-4.5, 60, 7));
    EXPECT_EQ(p.col(2), Eigen::Vector3d(0.25, 0, 0.001));
    // Without a count every line is a point.
    EXPECT_EQ(read("1 2 3\n4 5 6").cols(), 2); // no count, no final newline
    // Empty text reads as zero points, not as an error.
    EXPECT_EQ(read("").cols(), 0);
}

TEST(PointText, NamesTheLineOfAnError)
{
    EXPECT_EQ(readError("1 2 3\n4 x 6\n"), "line 2: 'x' is not a number");
    EXPECT_EQ(readError("1 2 3\n\n4 5\n"), "line 3: expected 3 numbers (x y z), found 2");
    EXPECT_EQ(readError("1 2 3 4\n"), "line 1: expected 3 numbers (x y z), found 4");
    EXPECT_EQ(readError("1 2 3\n4,5 6 7\n"), "line 2: '4,5' is not a number");
    EXPECT_EQ(readError("1 2 nan\n"), "line 1: 'nan' is not a finite number");
    EXPECT_EQ(readError("1 2 inf\n"), "line 1: 'inf' is not a finite number");
    EXPECT_EQ(readError("1 2 1e999\n"), "line 1: '1e999' is out of range");
    EXPECT_EQ(readError("1 2 +-3\n"), "line 1: '+-3' is not a number");
    EXPECT_EQ(readError("1 2 --3\n"), "line 1: '--3' is not a number");
    EXPECT_EQ(readError("1 2 0x10\n"), "line 1: '0x10' is not a number");
    // A lone first number must be a whole count to be read as one.
    EXPECT_EQ(readError("3.5\n1 2 3\n"), "line 1: expected x y z, or the number of points on the first line; found '3.5'");
    EXPECT_EQ(readError("2\n1 2 3\n"), "line 1: announces 2 points, but 1 follows");
    // The count is reported on its own line, 3 after two blank lines, with the singular "point"
    // for 1.
    EXPECT_EQ(readError("\n\n1\n1 2 3\n4 5 6\n"), "line 3: announces 1 point, but 2 follow");
    EXPECT_EQ(readError("1 2 3\n4\n"), "line 2: expected 3 numbers (x y z), found 1");
    // A hundred-digit token is shortened with an ellipsis in the message.
    EXPECT_THAT(readError("1 2 " + std::string(100, '7') + "x\n"), HasSubstr("...' is not a number"));
    // Bytes of a binary file come back escaped, never raw on the terminal.
    EXPECT_EQ(readError("1 2 \x1b[2J\x7f\xff\\3\n"), "line 1: '\\x1b[2J\\x7f\\xff\\x5c3' is not a number");
}

TEST(FitJson, HoldsTheKeysOfEachShape)
{
    PointSet circle(3, 4);
    // Eigen's comma initializer fills row by row: x = 1, 0, −1, 0; y = 0, 1, 0, −1; z = 5, four
    // points of a unit circle centred at (0, 0, 5), hence diameter 2.
    circle << 1, 0, -1, 0, 0, 1, 0, -1, 5, 5, 5, 5;
    const std::string json = toJson(CircleFit({WorkPlane::XY}).fit(circle));
    EXPECT_EQ(json, "{\n  \"type\": \"circle\",\n  \"plane\": \"XY\",\n  \"point\": [0, 0, 5],\n  \"direction\": [0, 0, 1],\n"
                    "  \"diameter\": 2,\n  \"form\": 0,\n  \"rms\": 0,\n  \"iterations\": 1\n}\n");

    Result cone;
    cone.shape = Shape::Cone;
    cone.apex = {1, 2, 3};
    cone.apexAngle = 60.5;
    cone.form = 1e-7;
    // A negative zero is written as 0.
    cone.rms = -0.0;
    const std::string c = toJson(cone);
    EXPECT_THAT(c, HasSubstr("\"apex\": [1, 2, 3],\n  \"apexAngle\": 60.5,\n  \"form\": 1e-07,\n  \"rms\": 0,"));
    EXPECT_THAT(c, ::testing::Not(HasSubstr("diameter")));

    Result ellipse;
    ellipse.shape = Shape::Ellipse;
    ellipse.diameters = {0.1, 1.0 / 3};
    // A default major axis is written as [1, 0, 0], and 1/3 as sixteen significant digits.
    EXPECT_THAT(toJson(ellipse), HasSubstr("\"diameters\": [0.1, 0.3333333333333333],\n  \"majorAxis\": [1, 0, 0]"));

    Result plane;
    plane.shape = Shape::Plane;
    const std::string p = toJson(plane);
    EXPECT_THAT(p, HasSubstr("\"type\": \"plane\""));
    EXPECT_THAT(p, ::testing::Not(HasSubstr("diameter")));
    // A plane result has no working-plane key, only its type.
    EXPECT_THAT(p, ::testing::Not(HasSubstr("plane\": \"")));
}

TEST(FitNames, ReadWithoutCase)
{
    EXPECT_EQ(shapeFromName("Cylinder"), Shape::Cylinder);
    EXPECT_EQ(shapeFromName("CONE"), Shape::Cone);
    EXPECT_FALSE(shapeFromName("torus"));
    EXPECT_EQ(workPlaneFromName("zx"), WorkPlane::ZX);
    // Names ignore case, but only ZX is a plane's name; XZ and empty text are rejected.
    EXPECT_FALSE(workPlaneFromName("XZ"));
    EXPECT_FALSE(workPlaneFromName(""));
}

} // namespace
} // namespace quorvane::fit

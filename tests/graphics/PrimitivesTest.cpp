/*
 * These tests check the modGraphics drawing helpers against a RecordingSurface, comparing the
 * exact sequence of surface calls each helper makes. Covered are lines that continue from the
 * current point, quads and rectangles, circles and arcs, cross-hairs and arrows that save and
 * restore the pen, and device ellipses drawn in pixels through the surface's hdc. ScreenMetrics
 * scopes set the twips per pixel that the pixel conversion uses. Errors raised by the surface pass
 * through and stop the helper.
 */
#include "automation/AutomationError.h"
#include "graphics/RecordingSurface.h"
#include "graphics/modGraphics.h"
#include "platform/ScreenMetrics.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using namespace modGraphics;

QStringList lines(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out << QString::fromUtf8(s);
    return out;
}

TEST(DrawLine, StartPointOrContinueFromTheCurrentPoint)
{
    RecordingSurface s;
    // Line's first logged argument is the flags: 4 when a start point is given, and 0 when
    // continuing from the current point, in which case the start is logged as 0, 0.
    DrawLine(s, 100, 200, 300.5f, 400);
    DrawLine(s, Continue, 9999, 500, 600); // y1 does not matter when continuing
    DrawLine(s, 0, -1, 10, 20);            // only x1 = -1 continues
    EXPECT_EQ(s.log(), lines({"Line(4, 100, 200, 300.5, 400, 0)", "Line(0, 0, 0, 500, 600, 0)",
                              "Line(4, 0, -1, 10, 20, 0)"}));
}

TEST(DrawQuad, ClosedOutlineFirstSideWithStartThenContinuing)
{
    RecordingSurface s;
    // Traced from the log: the four x values come first, then two y values. The outline runs (1,
    // 20) to (2, 10) to (4, 10) to (3, 20) and closes back at (1, 20).
    DrawQuad(s, 1, 2, 3, 4, 10, 20);
    EXPECT_EQ(s.log(), lines({"Line(4, 1, 20, 2, 10, 0)", "Line(0, 0, 0, 4, 10, 0)", "Line(0, 0, 0, 3, 20, 0)",
                              "Line(0, 0, 0, 1, 20, 0)"}));
}

TEST(DrawRectangle, FourLinesEachWithItsStart)
{
    RecordingSurface s;
    // Each side is a separate line with its own start (flags 4), in the order top, right, left,
    // bottom.
    DrawRectangle(s, 10, 20, 30, 40);
    EXPECT_EQ(s.log(), lines({"Line(4, 10, 20, 30, 20, 0)", "Line(4, 30, 20, 30, 40, 0)",
                              "Line(4, 10, 20, 10, 40, 0)", "Line(4, 10, 40, 30, 40, 0)"}));
}

TEST(DrawCircle, FillStyleOnlyWhenGiven)
{
    RecordingSurface s;
    DrawCircle(s, 100, 200, 60);
    // FillStyle is written only when the optional argument is passed, and always before the Circle
    // call.
    DrawCircle(s, 100, 200, 30, int16_t(0));
    EXPECT_EQ(s.log(), lines({"Circle(0, 100, 200, 60, 0, 0, 0, 0)", "FillStyle = 0",
                              "Circle(0, 100, 200, 30, 0, 0, 0, 0)"}));
}

TEST(DrawArc, AnglesInRadiansOfSinglePrecision)
{
    RecordingSurface s;
    // 270° and 90° become 4.712389 and 1.570796 radians, computed in single precision and logged
    // that way.
    DrawArc(s, 1000, 2000, 500, 270, 90);
    EXPECT_EQ(s.log(), lines({"Circle(192, 1000, 2000, 500, 0, 4.712389, 1.570796, 0)"}));
}

TEST(DegreesToRadians, SinglePrecision)
{
    // The result is a float, so 180 gives π rounded to single precision.
    EXPECT_EQ(DegreesToRadians(180), 3.1415927f);
    EXPECT_EQ(DegreesToRadians(0), 0.0f);
    EXPECT_EQ(DegreesToRadians(-90), -1.5707964f);
}

TEST(DrawCrossHair, DottedThinLinesAndPenPutBack)
{
    RecordingSurface s;
    s.put(u"DrawStyle", int16_t(4));
    s.put(u"DrawWidth", int16_t(3));
    s.put(u"ForeColor", int32_t(0x123456));
    s.clearLog();
    // Centred at (3000, 2000) with a 3000 by 2000 size: across ±1740 (1260 to 4740) and up and
    // down ±1360 (640 to 3360). The pen is saved, set to dotted style 2 and width 1, and all three
    // values are written back afterwards.
    DrawCrossHair(s, 3000, 2000, 3000, 2000);
    EXPECT_EQ(s.log(), lines({"DrawStyle?", "DrawWidth?", "ForeColor?", "DrawStyle = 2", "DrawWidth = 1",
                              "Line(4, 1260, 2000, 4740, 2000, 0)", "Line(4, 3000, 640, 3000, 3360, 0)",
                              "DrawStyle = 4", "DrawWidth = 3", "ForeColor = 1193046"}));
}

struct CrossHairCase {
    float width, height;
    // Distances from the centre to the left end, right end, and top or bottom.
    float left, right, up; // extents from the centre
};
class CrossHairExtents : public ::testing::TestWithParam<CrossHairCase> {};
// Per the table, the extents are width/2 + 240 across and height/2 + 360 up and down, with halves
// rounded to even. Width 3003 gives 1741.5, so left is 1742 while right is 1741. Height 2003 gives
// 1361.5, which becomes 1362 both ways. A zero size still gives 240 and 360.
TEST_P(CrossHairExtents, RoundedHalvesToEven)
{
    const CrossHairCase c = GetParam();
    RecordingSurface s;
    DrawCrossHair(s, 0, 0, c.width, c.height);
    const auto &calls = s.calls();
    std::vector<const RecordedCall *> drawn;
    for (const auto &call : calls)
        if (call.member == "Line")
            drawn.push_back(&call);
    ASSERT_EQ(drawn.size(), 2u);
    // args[1] and args[3] are the x ends of the horizontal line, and args[2] and args[4] are the y
    // ends of the vertical one.
    EXPECT_EQ(drawn[0]->args[1].toSingle(), -c.left);
    EXPECT_EQ(drawn[0]->args[3].toSingle(), c.right);
    EXPECT_EQ(drawn[1]->args[2].toSingle(), -c.up);
    EXPECT_EQ(drawn[1]->args[4].toSingle(), c.up);
}
INSTANTIATE_TEST_SUITE_P(Table, CrossHairExtents,
                         ::testing::Values(CrossHairCase{3000, 2000, 1740, 1740, 1360},
                                           CrossHairCase{3001, 2001, 1740, 1741, 1360},  // 1740.5 -> 1740
                                           CrossHairCase{3003, 2003, 1742, 1741, 1362},  // 1741.5 -> 1742
                                           CrossHairCase{0, 0, 240, 240, 360}));

TEST(DrawArrow, ShaftFineLineAndTwoHeadsWithTheirWidths)
{
    RecordingSurface s;
    s.put(u"DrawStyle", int16_t(2));
    s.clearLog();
    // Arrow at (1000, 2000) with length 800. The pen is saved, then the helper draws a width-3
    // shaft to 1320 and a fine line to 1140. It draws a width-2 head with base 965..1050 at y 1290
    // meeting at 1200, then a width-1 head with base 955..1060 meeting at 1140. The saved style,
    // width and colour are written back last.
    DrawArrow(s, 1000, 2000, 800);
    EXPECT_EQ(s.log(), lines({"DrawStyle?", "DrawWidth?", "ForeColor?", "DrawStyle = 0",
                              "DrawWidth = 3", "Line(4, 1000, 2000, 1000, 1320, 0)",
                              "DrawWidth = 1", "Line(4, 1000, 2000, 1000, 1140, 0)",
                              "DrawWidth = 2", "Line(4, 965, 1290, 1050, 1290, 0)",
                              "Line(4, 965, 1290, 1000, 1200, 0)", "Line(4, 1050, 1290, 1000, 1200, 0)",
                              "DrawWidth = 1", "Line(4, 955, 1290, 1060, 1290, 0)",
                              "Line(4, 955, 1290, 1000, 1140, 0)", "Line(4, 1060, 1290, 1000, 1140, 0)",
                              "DrawStyle = 2", "DrawWidth = 1", "ForeColor = 0"}));
}

struct DeviceCase {
    // Twips per pixel, applied to both axes.
    int tpp;
    float x, y, r, aspect;
    const char *arc;
};
class DeviceArc : public ::testing::TestWithParam<DeviceCase> {};
TEST_P(DeviceArc, BoundingBoxInPixelsRoundedHalfEven)
{
    const DeviceCase c = GetParam();
    ScreenMetrics metrics;
    metrics.twipsPerPixelX = metrics.twipsPerPixelY = c.tpp;
    // The scope holds these metrics for the rest of the test body.
    ScreenMetrics::Scope scope(metrics);
    RecordingSurface s;
    // The helper reads hdc, then calls Arc with a pixel box and start and end points, all rounded
    // half to even.
    DeviceEllipse(s, c.x, c.y, c.r, c.aspect);
    EXPECT_EQ(s.log(), lines({"hdc?", c.arc}));
}
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceArc,
    ::testing::Values(
        // The wizard's circle: 3000, 2000, radius 1000 at 96 dpi. Top is the larger y.
        DeviceCase{15, 3000, 2000, 1000, 1, "hdc.Arc(133, 200, 267, 67, 133, 0, 133, 0)"},
        // The ellipse of the same box: half as high.
        DeviceCase{15, 3000, 2000, 1000, 0.5f, "hdc.Arc(133, 167, 267, 100, 133, 0, 133, 0)"},
        // Halves go to the even neighbour: 22.5 -> 22, 111.5 -> 112.
        DeviceCase{15, 1000, 120, 662.5f, 0.1f, "hdc.Arc(22, 12, 111, 4, 22, 0, 22, 0)"},
        DeviceCase{15, 1005, 60, 667.5f, 0, "hdc.Arc(22, 4, 112, 4, 22, 0, 22, 0)"},
        DeviceCase{12, 3000, 2000, 1000, 1, "hdc.Arc(167, 250, 333, 83, 167, 0, 167, 0)"}));

TEST(Primitives, SurfaceErrorsPassThroughAndStopTheRoutine)
{
    RecordingSurface s;
    s.failOn("Line", 31000);
    try {
        DrawRectangle(s, 0, 0, 10, 10);
        FAIL() << "no error";
    } catch (const AutomationError &e) {
        EXPECT_EQ(e.number(), 31000);
        EXPECT_EQ(e.source(), "RecordingSurface");
    }
    // Only the first Line reached the log: the thrown error ended DrawRectangle before the other
    // three sides.
    EXPECT_EQ(s.log().size(), 1);
}

TEST(Primitives, DeviceCircleNeedsAContext)
{
    RecordingSurface s;
    // The error raised by the context's Arc reaches the caller with its number.
    s.failOn("hdc.Arc", 5);
    try {
        DeviceCircle(s, 0, 0, 10);
        FAIL() << "no error";
    } catch (const AutomationError &e) {
        EXPECT_EQ(e.number(), 5);
    }
}

} // namespace
} // namespace quorvane

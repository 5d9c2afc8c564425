/*
 * These tests check RasterSurface, which paints each call into a QImage in pixels while exposing
 * sizes, positions and coordinates in twips, here at 15 twips per pixel. They cover size and
 * position, keeping the picture across a resize, the end pixel of a thin line and the current
 * point, dash patterns, fills, arc direction, drawing through hdc, Cls, change notifications and
 * rejected property values. The Marker fixture then checks a PartGraphic's point markers pixel by
 * pixel, as painted on a real surface.
 */
#include "automation/AutomationError.h"
#include "graphics/DeviceContext.h"
#include "graphics/PartGraphic.h"
#include "graphics/RasterSurface.h"
#include "graphics/modGraphics.h"
#include "platform/ScreenMetrics.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Opaque QRgb values as read from the image. Colours put through ForeColor or FillColor use
// 0xBBGGRR order: 0xFF0000 shows as Blue and 0x00FFFF as Yellow.
constexpr QRgb White = 0xFFFFFFFF, Black = 0xFF000000, Yellow = 0xFFFFFF00, Blue = 0xFF0000FF;

// A 400 x 300 pixel box at 15 twips per pixel: 6000 x 4500 twips.
struct Box {
    // Each Box installs default metrics for its lifetime, so pixel positions do not depend on the
    // machine's metrics.
    ScreenMetrics::Scope metrics{ScreenMetrics{}};
    std::shared_ptr<RasterSurface> surface = std::make_shared<RasterSurface>(QSize(400, 300));
    QRgb at(int x, int y) const { return surface->image().pixel(x, y); }
    // Counts pixels of one colour, with the right and bottom edges included, since QRect's right()
    // and bottom() are the last pixels inside.
    int count(QRgb colour, const QRect &area) const
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += at(x, y) == colour;
        return n;
    }
};

TEST(RasterSurface, SizeInTwipsAndPicturePersists)
{
    Box b;
    EXPECT_EQ(b.surface->get(u"Width"), Variant(6000.0f));
    EXPECT_EQ(b.surface->get(u"Height"), Variant(4500.0f));
    b.surface->setPosition(150, 300);
    EXPECT_EQ(b.surface->get(u"Left"), Variant(150.0f));
    EXPECT_EQ(b.surface->get(u"Top"), Variant(300.0f));
    // From (0, 150) to (1500, 150) in twips: pixels 0 to 99 on row 10.
    b.surface->call(u"Line", int16_t(4), 0.0f, 150.0f, 1500.0f, 150.0f, int32_t(0));
    b.surface->resize(QSize(500, 200)); // a bigger or smaller box keeps what still fits
    // The line survives the resize, the new area reads white, and the width is 500 × 15 = 7500
    // twips.
    EXPECT_EQ(b.at(50, 10), Black);
    EXPECT_EQ(b.at(450, 150), White);
    EXPECT_EQ(b.surface->get(u"Width"), Variant(7500.0f));
}

TEST(RasterSurface, ThinLineLeavesItsLastPixelAndContinues)
{
    Box b;
    b.surface->call(u"Line", int16_t(4), 150.0f, 150.0f, 1500.0f, 150.0f, int32_t(0)); // pixels 10..99, row 10
    EXPECT_EQ(b.at(10, 10), Black);
    EXPECT_EQ(b.at(99, 10), Black);
    // A thin line leaves its end pixel unpainted.
    EXPECT_EQ(b.at(100, 10), White);
    EXPECT_EQ(b.at(9, 10), White);
    // Continuing from the current point (flags 0; the start arguments are ignored).
    b.surface->call(u"Line", int16_t(0), 9999.0f, 9999.0f, 1500.0f, 1500.0f, int32_t(0));
    // The continuation starts at pixel 100, where the first line stopped, paints it, and stops
    // short of pixel 100 on the way down.
    EXPECT_EQ(b.at(100, 10), Black);
    EXPECT_EQ(b.at(100, 99), Black);
    EXPECT_EQ(b.at(100, 100), White);
    // The current point is kept in twips, at the end of the last line.
    EXPECT_EQ(b.surface->currentPoint(), QPointF(1500, 1500));
}

struct StyleCase {
    int16_t style;
    int16_t width;
    std::vector<int> runs; // alternating on/off run lengths from the start, as drawn
};
class LineStyle : public ::testing::TestWithParam<StyleCase> {};
TEST_P(LineStyle, PatternAlongAHorizontalLine)
{
    Box b;
    b.surface->put(u"DrawStyle", GetParam().style);
    b.surface->put(u"DrawWidth", GetParam().width);
    // A horizontal line from twips 0 to 1500 covers pixels 0 to 99 on row 100.
    b.surface->call(u"Line", int16_t(4), 0.0f, 1500.0f, 1500.0f, 1500.0f, int32_t(0)); // x 0..99, row 100
    std::vector<int> runs;
    // Run lengths alternate, starting with a painted run, so a leading 0 means the first pixel was
    // left unpainted.
    bool on = true;
    int length = 0;
    for (int x = 0; x < 100; ++x) {
        const bool painted = b.at(x, 100) == Black;
        if (painted != on) {
            runs.push_back(length);
            on = painted;
            length = 0;
        }
        ++length;
    }
    runs.push_back(length);
    const std::vector<int> &expected = GetParam().runs;
    // Only the first expected.size() runs are compared, so the pattern may continue past them.
    ASSERT_GE(runs.size(), expected.size());
    EXPECT_EQ(std::vector<int>(runs.begin(), runs.begin() + std::ptrdiff_t(expected.size())), expected);
}
INSTANTIATE_TEST_SUITE_P(
    Styles, LineStyle,
    ::testing::Values(StyleCase{0, 1, {100}},                  // solid
                      StyleCase{2, 1, {3, 3, 3, 3, 3, 3}},      // dotted: gaps as long as the dots
                      StyleCase{4, 1, {9, 3, 3, 3, 3, 3, 9}},   // dash-dot-dot
                      StyleCase{1, 1, {18, 6, 18, 6}},          // dash
                      StyleCase{5, 1, {0, 100}},                // invisible
                      StyleCase{2, 2, {100}}));                 // styles need a thin pen

TEST(RasterSurface, CircleFilledOnlyWithSolidFillStyle)
{
    Box b;
    b.surface->put(u"FillColor", int32_t(0x00FFFF));
    b.surface->put(u"FillStyle", int16_t(0));
    modGraphics::DrawCircle(*b.surface, 1500, 1500, 600); // centre (100, 100), radius 40
    EXPECT_EQ(b.at(100, 100), Yellow);
    EXPECT_EQ(b.at(140, 100), Black);
    EXPECT_EQ(b.at(142, 100), White);
    // FillStyle 1 leaves the inside unfilled, so only the outline at radius 40 is black.
    modGraphics::DrawCircle(*b.surface, 4500, 1500, 600, int16_t(1));
    EXPECT_EQ(b.at(300, 100), White);
    EXPECT_EQ(b.at(340, 100), Black);
}

TEST(RasterSurface, ArcRunsCounterClockwise)
{
    Box b;
    modGraphics::DrawArc(*b.surface, 3000, 2250, 900, 270, 90); // centre (200, 150), radius 60
    // Boxes around x 260 and x 140, centre x ± 60. A counter-clockwise run from 270° to 90° passes
    // through 0° on the right only.
    const QRect right(255, 140, 10, 20), left(135, 140, 10, 20);
    EXPECT_GT(b.count(Black, right), 0);
    EXPECT_EQ(b.count(Black, left), 0);
}

TEST(RasterSurface, DeviceContextCarriesTheSurfacePen)
{
    Box b;
    b.surface->put(u"ForeColor", int32_t(0xFF0000));
    b.surface->put(u"DrawWidth", int16_t(2));
    modGraphics::DeviceCircle(*b.surface, 3000, 2250, 1500); // pixels 100..299 x 50..249
    // Blue pixels near the left edge at x 100 and the top edge at y 50 show the surface's
    // ForeColor and width reaching the context's pen, and no black is painted anywhere.
    EXPECT_GT(b.count(Blue, QRect(98, 145, 5, 10)), 1);
    EXPECT_GT(b.count(Blue, QRect(195, 48, 10, 5)), 1);
    EXPECT_EQ(b.count(Blue, QRect(150, 100, 100, 100)), 0); // an outline, not a disc
    EXPECT_EQ(b.count(Black, QRect(0, 0, 400, 300)), 0);
}

TEST(RasterSurface, ClsPaintsTheBackColour)
{
    Box b;
    b.surface->call(u"Line", int16_t(4), 0.0f, 0.0f, 3000.0f, 3000.0f, int32_t(0));
    // Cls fills the whole image with the back colour and resets the current point to (0, 0).
    b.surface->setBackColor(0x808080);
    b.surface->call(u"Cls");
    EXPECT_EQ(b.count(qRgb(128, 128, 128), QRect(0, 0, 400, 300)), 400 * 300);
    EXPECT_EQ(b.surface->currentPoint(), QPointF(0, 0));
}

TEST(RasterSurface, TellsItsViewAboutEveryChange)
{
    Box b;
    int changes = 0;
    b.surface->setChangeListener([&] { ++changes; });
    b.surface->put(u"ForeColor", int32_t(255)); // the pen is no change of the picture
    EXPECT_EQ(changes, 0);
    b.surface->call(u"Line", int16_t(4), 0.0f, 0.0f, 300.0f, 300.0f, int32_t(0));
    modGraphics::DrawCircle(*b.surface, 1500, 1500, 300);
    modGraphics::DeviceCircle(*b.surface, 1500, 1500, 600); // through "hdc"
    b.surface->call(u"Cls");
    // One notification each for the line, the circle, the hdc circle and Cls.
    EXPECT_EQ(changes, 4);
}

TEST(RasterSurface, RejectsValuesAPictureControlRejects)
{
    Box b;
    // Each out-of-range value raises 380 and leaves the property unchanged, as drawWidth() staying
    // 1 shows.
    for (auto [name, value] : {std::pair{u"DrawWidth", 0}, {u"DrawStyle", 7}, {u"FillStyle", -1}}) {
        try {
            b.surface->put(name, int16_t(value));
            ADD_FAILURE() << "accepted";
        } catch (const AutomationError &e) {
            EXPECT_EQ(e.number(), 380);
        }
    }
    EXPECT_EQ(b.surface->drawWidth(), 1);
}

// The markers as a person sees them: 4-pixel discs at 96 dpi.
class Marker : public ::testing::Test {
protected:
    Box b;
    PartGraphic pg;
    void SetUp() override
    {
        b.surface->put(u"ForeColor", int32_t(0xFF0000));
        pg.putRef(u"GraphicControl", b.surface);
        pg.put(u"GraphicType", schematic::Circle);
        pg.put(u"ShowPoints", true);
        pg.put(u"Points", int16_t(4));
        pg.call(u"GraphicDraw"); // circle radius 2250 around (3000, 2250): point 1 at pixel (350, 150)
    }
};

TEST_F(Marker, PendingIsAWhiteDiscWithAnEvenPlus)
{
    // A pending marker is a plus of ±2 pixels on a white disc of radius 4 pixels (60 twips / 15)
    // with a black edge.
    EXPECT_EQ(b.at(350, 150), Black);
    for (int d = -2; d <= 2; ++d) {
        EXPECT_EQ(b.at(350 + d, 150), Black) << d;
        EXPECT_EQ(b.at(350, 150 + d), Black) << d;
    }
    for (int d : {-3, 3}) {
        EXPECT_EQ(b.at(350 + d, 150), White) << d;
        EXPECT_EQ(b.at(350, 150 + d), White) << d;
    }
    // A pixel off the plus but inside the disc shows the white fill.
    EXPECT_EQ(b.at(352, 148), White);
    EXPECT_EQ(b.at(354, 150), Black); // the black edge at 4 pixels
}

TEST_F(Marker, MeasuredIsYellowSelectedHasADot)
{
    // Marking the point measured repaints its disc yellow and keeps the black edge.
    pg.call(u"MeasuredPoint", int16_t(1), true);
    EXPECT_EQ(b.at(352, 148), Yellow);
    EXPECT_EQ(b.at(352, 152), Yellow);
    EXPECT_EQ(b.at(354, 150), Black);
    pg.put(u"SelectedPoint", 1);
    // The selection dot has radius 30 twips, 2 pixels, so it covers the plus near the centre while
    // the outer disc stays yellow.
    EXPECT_EQ(b.at(351, 151), Black); // the dot covers the plus
    EXPECT_EQ(b.at(352, 148), Yellow);
    // The pen is the graphic's blue again after the marker.
    EXPECT_EQ(b.surface->foreColor(), 0xFF0000);
}

} // namespace
} // namespace quorvane

#include "zendograph/ZendoGraphic.h"

#include "graphics/DeviceContext.h"
#include "graphics/GdiBitmap.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

ZendoGraphic::Block block(std::initializer_list<std::pair<int, std::array<double, 6>>> rows)
{
    ZendoGraphic::Block b{};
    for (const auto &[row, kinds] : rows)
        for (int k = 0; k < 6; ++k)
            b[std::size_t(row * 6 + k)] = kinds[std::size_t(k)];
    return b;
}

int count(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

class ZendoGraphicTest : public ::testing::Test {
protected:
    std::shared_ptr<GdiBitmap> bitmap = GdiBitmap::colour(200, 80, Qt::gray);
    std::shared_ptr<DeviceContext> dc = DeviceContext::forWindow(bitmap);
};

TEST_F(ZendoGraphicTest, ReportedRowsAreTheNamedOnesWithValues)
{
    const auto rows = ZendoGraphic::characteristics(
        block({{2, {12.5, 12.5, 0.02, 0.02, 0.01, 0}}, {5, {20.1, 20, 0.05, 0.05, 0.1, 1}}, {0, {1, 1, 1, 1, 1, 1}}}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, u"X");
    EXPECT_FALSE(rows[0].outOfTolerance);
    EXPECT_EQ(rows[1].name, u"D");
    EXPECT_TRUE(rows[1].outOfTolerance);
}

// A host that shows its own result display decides the rows: the width's distance row, which
// the graphic never reports by itself, and none of the rows the display leaves out, however
// many values they hold.
TEST_F(ZendoGraphicTest, RowsTheHostShowsAreTheRowsReported)
{
    const ZendoGraphic::Block width =
        block({{2, {1, 1, 0.1, 0.1, 0.01, 0}}, {5, {12, 12, 0.1, 0.1, 0.002, 0}}, {8, {12, 12, 0.1, 0.1, 0.002, 0}},
               {9, {0.3, 0, 0, 0, 0.3, 0}}, {14, {1, 1, 0.1, 0.1, 0, 0}}});
    const auto shown = ZendoGraphic::characteristics(width, {8, 2});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].name, u"DS");
    EXPECT_DOUBLE_EQ(shown[0].deviation, 0.002);
    EXPECT_EQ(shown[1].name, u"X");

    const ZendoGraphic::Registration registered(77, [width] { return width; }, [] { return std::vector<int>{8}; });
    EXPECT_EQ(ZendoGraphic::shownRows(77), std::vector<int>{8});
    ASSERT_EQ(ZendoGraphic::ZendoDrawGraphic(*dc, 40, ZendoGraphic::DeviationBars, 77), 0);
    // One row over the whole height: its band reaches the top and the bottom quarter alike.
    EXPECT_EQ(bitmap->image().pixel(100 - 30, 20), qRgb(220, 235, 220));
    EXPECT_EQ(bitmap->image().pixel(100 - 30, 60), qRgb(220, 235, 220));
}

// A row without tolerances (the true position of a cone nobody toleranced) is named but gets
// neither band nor bar, whatever its deviation.
TEST_F(ZendoGraphicTest, AnUntolerancedRowHasNoBar)
{
    const ZendoGraphic::Registration registered(
        78, [] { return block({{9, {0.3, 0, 0, 0, 0.3, 0}}}); }, [] { return std::vector<int>{9}; });
    ASSERT_EQ(ZendoGraphic::ZendoDrawGraphic(*dc, 40, ZendoGraphic::DeviationBars, 78), 0);
    const QImage &image = bitmap->image();
    EXPECT_EQ(count(image, qRgb(0, 110, 200)) + count(image, qRgb(220, 0, 0)), 0);
    EXPECT_EQ(count(image, qRgb(220, 235, 220)), 0);
    EXPECT_GE(count(image, qRgb(0, 0, 0)), 80) << "the centre line";
}

// A deviation inside the band is a blue bar, one outside it a red bar; the band's half width
// is the scale.
TEST_F(ZendoGraphicTest, DrawsDeviationsAgainstTheBand)
{
    const ZendoGraphic::Registration registered(
        4711, [] { return block({{2, {12.5, 12.5, 0.02, 0.02, 0.01, 0}}, {5, {20.1, 20, 0.05, 0.05, 0.1, 1}}}); });
    EXPECT_EQ(ZendoGraphic::ZendoDrawGraphic(*dc, 40, ZendoGraphic::DeviationBars, 4711), 0);
    const QImage &image = bitmap->image();
    EXPECT_GT(count(image, qRgb(0, 110, 200)), 0);
    EXPECT_GT(count(image, qRgb(220, 0, 0)), 0);
    // The first bar (half the tolerance) ends 20 pixels right of the centre.
    const int y = 20;
    EXPECT_EQ(image.pixel(100 + 19, y), qRgb(0, 110, 200));
    EXPECT_NE(image.pixel(100 + 21, y), qRgb(0, 110, 200));
}

TEST_F(ZendoGraphicTest, UnknownAddressOrModeDrawsNoBars)
{
    EXPECT_EQ(ZendoGraphic::ZendoDrawGraphic(*dc, 40, ZendoGraphic::DeviationBars, 1), 1);
    EXPECT_EQ(count(bitmap->image(), qRgb(255, 255, 255)), 200 * 80);
    const ZendoGraphic::Registration registered(1, [] { return block({{2, {1, 1, 1, 1, 0.5, 0}}}); });
    bitmap->image().fill(Qt::gray);
    EXPECT_EQ(ZendoGraphic::ZendoDrawGraphic(*dc, 40, -7, 1), 2);
    EXPECT_EQ(count(bitmap->image(), qRgb(255, 255, 255)), 0);
}

TEST_F(ZendoGraphicTest, ARegistrationEndsWithItsScope)
{
    {
        const ZendoGraphic::Registration registered(9, [] { return block({{2, {1, 1, 1, 1, 0.5, 0}}}); });
        EXPECT_EQ(ZendoGraphic::ZendoDrawGraphic(*dc, 40, ZendoGraphic::DeviationBars, 9), 0);
    }
    EXPECT_EQ(ZendoGraphic::ZendoDrawGraphic(*dc, 40, ZendoGraphic::DeviationBars, 9), 1);
}

} // namespace
} // namespace quorvane

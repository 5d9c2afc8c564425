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

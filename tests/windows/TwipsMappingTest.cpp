#include "windows/TwipsMapping.h"

#include <QFont>
#include <QWidget>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct Rounding {
    int twipsPerPixel;
    double twips;
    int pixels;
};

class TwipsRounding : public ::testing::TestWithParam<Rounding> {};

// Halves go to the even neighbour, so a rule in twips lands on the same pixel wherever it runs.
TEST_P(TwipsRounding, NearestPixelHalvesToEven)
{
    const Rounding r = GetParam();
    const TwipsMapping mapping(r.twipsPerPixel, r.twipsPerPixel);
    EXPECT_EQ(mapping.toPixelsX(r.twips), r.pixels);
    EXPECT_EQ(mapping.toPixelsY(r.twips), r.pixels);
}

INSTANTIATE_TEST_SUITE_P(Cases, TwipsRounding,
                         ::testing::Values(Rounding{15, 0, 0}, Rounding{15, 14, 1}, Rounding{15, 22.5, 2},
                                           Rounding{15, 37.5, 2}, Rounding{15, 1200, 80}, Rounding{12, 1200, 100},
                                           Rounding{15, -7.5, 0}, Rounding{15, -22.5, -2}));

TEST(TwipsMapping, PlacesAndReadsBackInTwips)
{
    const TwipsMapping mapping(15, 12);
    QWidget parent;
    QWidget child(&parent);
    mapping.place(child, 150, 120, 1200, 360);
    EXPECT_EQ(child.geometry(), QRect(10, 10, 80, 30));
    EXPECT_EQ(mapping.left(child), 150);
    EXPECT_EQ(mapping.top(child), 120);
    EXPECT_EQ(mapping.width(child), 1200);
    EXPECT_EQ(mapping.height(child), 360);
}

TEST(TwipsMapping, FontPointsGoThroughTheSameMapping)
{
    // One point is 20 twips: 12 points at 15 twips per pixel are 16 pixels, at 12 twips 20.
    QFont font;
    TwipsMapping(15, 15).setPointSize(font, 12);
    EXPECT_EQ(font.pixelSize(), 16);
    TwipsMapping(12, 12).setPointSize(font, 12);
    EXPECT_EQ(font.pixelSize(), 20);
}

} // namespace
} // namespace quorvane

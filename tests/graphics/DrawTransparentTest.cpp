#include "automation/AutomationError.h"
#include "graphics/DeviceContext.h"
#include "graphics/GdiBitmap.h"
#include "graphics/ModDrawTransparent.h"
#include "graphics/RasterSurface.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using ModDrawTransparent::DrawTransparent;

constexpr int32_t Magenta = 0xFF00FF;
const QRgb Green = qRgb(0, 160, 0), Grey = qRgb(128, 128, 128), Key = qRgb(255, 0, 255);

// A 4 x 3 picture: a green frame around a magenta (transparent) middle, one white pixel in it.
std::shared_ptr<GdiBitmap> picture()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Green);
    image.setPixel(1, 1, Key);
    image.setPixel(2, 1, qRgb(255, 255, 255));
    return GdiBitmap::fromImage(image);
}

struct Destination {
    std::shared_ptr<RasterSurface> surface = std::make_shared<RasterSurface>(QSize(10, 8), 15, 15);
    Destination()
    {
        surface->setBackColor(0x808080);
        surface->Cls();
    }
    QRgb at(int x, int y) const { return surface->image().pixel(x, y); }
};

TEST(DrawTransparent, KeyColourShowsTheDestination)
{
    Destination d;
    const auto bitmap = picture();
    const QImage before = bitmap->image();
    DrawTransparent(d.surface->get(u"hdc").toObject(), bitmap, 3, 2, Magenta);
    EXPECT_EQ(d.at(3, 2), Green);
    EXPECT_EQ(d.at(6, 4), Green);
    EXPECT_EQ(d.at(4, 3), Grey);                    // the magenta pixel is see-through
    EXPECT_EQ(d.at(5, 3), qRgb(255, 255, 255));     // white is not the key: it is copied
    EXPECT_EQ(d.at(2, 2), Grey);                    // outside the picture nothing changes
    EXPECT_EQ(d.at(7, 2), Grey);
    EXPECT_EQ(bitmap->image(), before);             // the picture is as it was
    EXPECT_FALSE(bitmap->isSelected());
}

TEST(DrawTransparent, ClippedAtTheDestinationEdge)
{
    Destination d;
    DrawTransparent(*d.surface->deviceContext(), picture(), 8, 6, Magenta);
    EXPECT_EQ(d.at(8, 6), Green);
    EXPECT_EQ(d.at(9, 6), Green);
    EXPECT_EQ(d.at(9, 7), Grey); // the picture's key pixel; the rest lies outside and is dropped
}

TEST(DrawTransparent, FailureReleasesEverythingAndKeepsTheNumber)
{
    Destination d;
    const auto bitmap = picture();
    const QImage before = bitmap->image();
    // A bitmap still selected into another context cannot be selected for the copy.
    auto holder = DeviceContext::createCompatible(*d.surface->deviceContext());
    holder->selectBitmap(bitmap);
    try {
        DrawTransparent(*d.surface->deviceContext(), bitmap, 0, 0, Magenta);
        FAIL() << "no error";
    } catch (const AutomationError &e) {
        EXPECT_EQ(e.number(), 5);
    }
    EXPECT_EQ(d.at(0, 0), Grey);
    EXPECT_EQ(bitmap->image(), before);
    holder.reset();
    EXPECT_FALSE(bitmap->isSelected());
    DrawTransparent(*d.surface->deviceContext(), bitmap, 0, 0, Magenta);
    EXPECT_EQ(d.at(0, 0), Green);
    EXPECT_FALSE(bitmap->isSelected()); // the copy's own context let it go again
}

TEST(DrawTransparent, OnlyOurDeviceContexts)
{
    try {
        DrawTransparent(DispatchPtr(), picture(), 0, 0, Magenta);
        FAIL() << "no error";
    } catch (const AutomationError &e) {
        EXPECT_EQ(e.number(), 13);
    }
}

TEST(DeviceContext, MonochromeConversionsFollowTheContextColours)
{
    Destination d;
    auto dc = DeviceContext::createCompatible(*d.surface->deviceContext());
    auto colour = GdiBitmap::fromImage(picture()->image());
    dc->selectBitmap(colour);
    auto monoDc = DeviceContext::createCompatible(*dc);
    monoDc->selectBitmap(GdiBitmap::monochrome(4, 3));
    dc->setBackgroundColour(Magenta);
    monoDc->bitBlt(0, 0, 4, 3, *dc, 0, 0, RasterOp::SrcCopy);
    EXPECT_EQ(monoDc->bitmap()->image().pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(monoDc->bitmap()->image().pixel(0, 0), qRgb(0, 0, 0));
    // Back to colour: white takes the receiving context's background, black its text colour.
    auto target = DeviceContext::createCompatible(*dc);
    target->selectBitmap(GdiBitmap::colour(4, 3));
    target->setBackgroundColour(0x0000FF);
    target->setTextColour(0x00FF00);
    target->bitBlt(0, 0, 4, 3, *monoDc, 0, 0, RasterOp::SrcCopy);
    EXPECT_EQ(target->bitmap()->image().pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(target->bitmap()->image().pixel(0, 0), qRgb(0, 255, 0));
}

TEST(DeviceContext, WindowContextKeepsItsBitmap)
{
    Destination d;
    try {
        d.surface->deviceContext()->selectBitmap(GdiBitmap::colour(2, 2));
        FAIL() << "no error";
    } catch (const AutomationError &e) {
        EXPECT_EQ(e.number(), 5);
    }
}

} // namespace
} // namespace quorvane

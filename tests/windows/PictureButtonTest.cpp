/*
 * Renders a PictureButton with grab() and compares single pixels with the roles of its own
 * palette. This checks the raised and sunk frame, tracking of a held mouse, and the grey caption
 * when disabled. The fixture shows a 120 by 40 button with a caption, so caption pixels can be
 * counted.
 */
#include "windows/PictureButton.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// The frame's pixels: top-left and bottom-right corners and the inner lines.
struct Frame {
    QRgb topLeft, innerTopLeft, bottomRight, innerBottomRight;
};

// w and h are the last pixel indexes, so for 120 by 40 it samples column 59 at rows 0, 1, 39 and
// 38.
Frame frameOf(PictureButton &button)
{
    const QImage image = button.grab().toImage();
    const int w = image.width() - 1, h = image.height() - 1;
    return {image.pixel(w / 2, 0), image.pixel(w / 2, 1), image.pixel(w / 2, h), image.pixel(w / 2, h - 1)};
}

class PictureButtonFrame : public ::testing::Test {
protected:
    PictureButtonFrame()
    {
        button.resize(120, 40);
        button.setText(QStringLiteral("DCC"));
        button.show();
    }
    QRgb role(QPalette::ColorRole r) const { return button.palette().color(r).rgb(); }
    PictureButton button;
};

TEST_F(PictureButtonFrame, RaisedLightAboveShadowBelow)
{
    const Frame f = frameOf(button);
    EXPECT_EQ(f.topLeft, role(QPalette::Light));
    EXPECT_EQ(f.innerTopLeft, role(QPalette::Midlight));
    EXPECT_EQ(f.bottomRight, role(QPalette::Shadow));
    EXPECT_EQ(f.innerBottomRight, role(QPalette::Dark));
}

TEST_F(PictureButtonFrame, SunkWhileTheOptionIsOn)
{
    // The sunk state swaps the light and shadow roles between the top and bottom edges.
    button.setOptionOn(true);
    const Frame f = frameOf(button);
    EXPECT_EQ(f.topLeft, role(QPalette::Shadow));
    EXPECT_EQ(f.innerTopLeft, role(QPalette::Dark));
    EXPECT_EQ(f.bottomRight, role(QPalette::Light));
}

TEST_F(PictureButtonFrame, FollowsTheMouseWhileHeld)
{
    int clicks = 0;
    QObject::connect(&button, &PictureButton::clicked, [&] { ++clicks; });
    // A press at the centre sinks the button; moving to x 200, past its 120-pixel width, raises it
    // again, and a release there emits no click.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_TRUE(button.looksSunk());
    EXPECT_EQ(frameOf(button).topLeft, role(QPalette::Shadow));
    QTest::mouseMove(&button, QPoint(200, 20));
    EXPECT_FALSE(button.looksSunk());
    // Released outside: no click.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 20));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PictureButtonFrame, DisabledCaptionIsGrey)
{
    // Counts exact matches inside a 3-pixel inset, which skips the frame, so only caption pixels
    // are counted.
    const auto captionPixels = [&](const QColor &colour) {
        const QImage image = button.grab().toImage();
        int n = 0;
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x)
                n += image.pixel(x, y) == colour.rgb();
        return n;
    };
    EXPECT_GT(captionPixels(button.palette().color(QPalette::Active, QPalette::ButtonText)), 0);
    button.setEnabled(false);
    // Once disabled, no pixel uses the active caption colour and some use the disabled one.
    EXPECT_EQ(captionPixels(button.palette().color(QPalette::Active, QPalette::ButtonText)), 0);
    EXPECT_GT(captionPixels(button.palette().color(QPalette::Disabled, QPalette::ButtonText)), 0);
}

} // namespace
} // namespace quorvane

#include "windows/Artwork.h"

#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// The smallest rectangle holding every pixel that is not transparent, in device pixels.
QRect drawnArea(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

struct Picture {
    const char *file;
    QPixmap (*draw)(QSize, qreal);
};

// A picture keeps its proportions whatever box it is drawn for, centred in the box, and is
// drawn in the screen's device pixels: at ratio 2 it has twice the pixels, marked as such.
TEST(Artwork, KeepsItsProportionsCentredAtTheDevicePixelRatio)
{
    const Picture pictures[] = {{"banner", artwork::banner}, {"part", artwork::part}, {"remote", artwork::remoteControl}};
    for (const Picture &picture : pictures) {
        QSvgRenderer svg(QStringLiteral(":/windows/%1.svg").arg(QLatin1String(picture.file)));
        ASSERT_TRUE(svg.isValid()) << picture.file;
        // The box the picture fills exactly, then one wider and one taller by 2 * pad.
        const QSize exact = (svg.viewBoxF().size() * (120.0 / svg.viewBoxF().height())).toSize();
        constexpr int pad = 40;
        for (const qreal ratio : {1.0, 2.0}) {
            const QPixmap fitted = picture.draw(exact, ratio);
            EXPECT_EQ(fitted.devicePixelRatio(), ratio) << picture.file;
            EXPECT_EQ(fitted.size(), exact * ratio) << picture.file;
            const QRect reference = drawnArea(fitted);
            ASSERT_FALSE(reference.isEmpty()) << picture.file;
            const QPixmap wide = picture.draw(exact + QSize(2 * pad, 0), ratio);
            const QPixmap tall = picture.draw(exact + QSize(0, 2 * pad), ratio);
            EXPECT_EQ(wide.deviceIndependentSize().toSize(), exact + QSize(2 * pad, 0)) << picture.file;
            const int slack = int(2 * ratio);
            const QRect inWide = drawnArea(wide).translated(-int(pad * ratio), 0);
            const QRect inTall = drawnArea(tall).translated(0, -int(pad * ratio));
            for (const QRect &area : {inWide, inTall}) {
                EXPECT_NEAR(area.left(), reference.left(), slack) << picture.file << ' ' << ratio;
                EXPECT_NEAR(area.top(), reference.top(), slack) << picture.file << ' ' << ratio;
                EXPECT_NEAR(area.width(), reference.width(), slack) << picture.file << ' ' << ratio;
                EXPECT_NEAR(area.height(), reference.height(), slack) << picture.file << ' ' << ratio;
            }
        }
    }
}

// The icons are square; at ratio 2 an icon asked for at 16 has 32 pixels a side.
TEST(Artwork, IconsAtTheDevicePixelRatio)
{
    const QPixmap icon = artwork::icon(QStringLiteral("Check"), 16, 2);
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.deviceIndependentSize().toSize(), QSize(16, 16));
    EXPECT_TRUE(artwork::icon(QStringLiteral("Nothing"), 16).isNull());
    EXPECT_FALSE(artwork::windowIcon().availableSizes().isEmpty());
}

} // namespace
} // namespace quorvane

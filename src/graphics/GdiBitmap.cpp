/*
 * Builds and resizes the QImage behind a GdiBitmap, always in Format_RGB32, so that colour keys
 * and raster operations compare whole 0xffRRGGBB pixels. A negative width or height is clamped to
 * zero.
 */
#include "graphics/GdiBitmap.h"

#include <QPainter>

namespace quorvane {

std::shared_ptr<GdiBitmap> GdiBitmap::colour(int width, int height, QColor fill)
{
    QImage image(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    image.fill(fill);
    return std::shared_ptr<GdiBitmap>(new GdiBitmap(std::move(image), false));
}

std::shared_ptr<GdiBitmap> GdiBitmap::monochrome(int width, int height)
{
    QImage image(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    // Monochrome is a flag, not a 1-bit format; the image starts all black and stays RGB32.
    image.fill(Qt::black);
    return std::shared_ptr<GdiBitmap>(new GdiBitmap(std::move(image), true));
}

std::shared_ptr<GdiBitmap> GdiBitmap::fromImage(const QImage &image)
{
    // The caller's image is converted into a new RGB32 image, which drops any alpha.
    return std::shared_ptr<GdiBitmap>(new GdiBitmap(image.convertToFormat(QImage::Format_RGB32), false));
}

void GdiBitmap::resize(int width, int height, QColor fill)
{
    QImage resized(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    resized.fill(fill);
    // Drawing at the origin keeps the part that still fits and clips the rest; a null image has
    // nothing to keep.
    if (!m_image.isNull()) {
        QPainter painter(&resized);
        painter.drawImage(0, 0, m_image);
    }
    m_image = std::move(resized);
}

} // namespace quorvane

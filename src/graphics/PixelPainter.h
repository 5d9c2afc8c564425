#pragma once

#include "graphics/PixelPen.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <optional>

namespace quorvane {

// Draws lines, ellipses and arcs on an image the way a picture control's pen does: no
// anti-aliasing, a thin line leaves its last pixel off (so joined lines don't paint their
// corner twice and a marker's plus comes out even), the styles are the classic cosmetic dash
// patterns and apply to thin pens only, and thick pens have round ends.
class PixelPainter {
public:
    explicit PixelPainter(QImage &image) : m_image(image) {}

    void line(QPoint from, QPoint to, const PixelPen &pen);
    // The ellipse inscribed in `bounds` (both edges inclusive), filled when `fill` is given.
    void ellipse(const QRect &bounds, const PixelPen &pen, std::optional<QColor> fill = {});
    // Counter-clockwise on screen from startDegrees through spanDegrees (0 is 3 o'clock).
    void arc(const QRect &bounds, double startDegrees, double spanDegrees, const PixelPen &pen);

    // On/off run lengths in pixels of a thin pen's style; empty for solid, {0} for invisible.
    static std::vector<int> dashPattern(int16_t style);

private:
    QImage &m_image;
};

} // namespace quorvane

/*
 * Draws lines, ellipses and arcs into a QImage with a PixelPen. Lines with thick pens go to an
 * aliased QPainter and are always solid. Lines with thin pens step pixel by pixel through the dash
 * pattern of their style. Ellipses and arcs always go to QPainter through qtPen, which adds the
 * dash pattern and flat caps only for pens one pixel wide.
 */
#include "graphics/PixelPainter.h"

#include "graphics/SurfaceConstants.h"

#include <QPainter>
#include <QPen>

#include <cstdlib>

namespace quorvane {

// The runs alternate on and off, starting on: Dash paints 18 pixels, skips 6, and repeats.
std::vector<int> PixelPainter::dashPattern(int16_t style)
{
    switch (style) {
    case surface::Dash: return {18, 6};
    case surface::Dot: return {3, 3};
    case surface::DashDot: return {9, 6, 3, 6};
    case surface::DashDotDot: return {9, 3, 3, 3, 3, 3};
    case surface::Invisible: return {0};
    default: return {};
    }
}

namespace {

bool invisible(const PixelPen &pen) { return pen.style == surface::Invisible; }

QPen qtPen(const PixelPen &pen)
{
    QPen p(pen.colour);
    p.setWidth(std::max(1, pen.width));
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    if (pen.width <= 1) {
        const std::vector<int> pattern = PixelPainter::dashPattern(pen.style);
        if (!pattern.empty()) {
            QList<qreal> dashes;
            for (int run : pattern)
                dashes << run;
            // Flat caps keep each dash at its run length; round caps would stretch every dash
            // beyond it.
            p.setCapStyle(Qt::FlatCap);
            p.setDashPattern(dashes);
        }
    }
    return p;
}

} // namespace

void PixelPainter::line(QPoint from, QPoint to, const PixelPen &pen)
{
    // A zero-length line has only its end pixel, which a thin line leaves off, so nothing is drawn
    // at any width.
    if (invisible(pen) || from == to)
        return;
    if (pen.width > 1) {
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(qtPen(PixelPen{pen.colour, pen.width, surface::Solid}));
        painter.drawLine(from, to);
        return;
    }
    // Thin pens step pixel by pixel so that the pattern and the left-off end pixel are exact.
    const std::vector<int> pattern = dashPattern(pen.style);
    std::size_t run = 0;
    // The pattern restarts with its first on run at every call, and pixels that fall off the image
    // still use up their run.
    int left = pattern.empty() ? 0 : pattern[0];
    const QRgb colour = pen.colour.rgb();
    int x = from.x(), y = from.y();
    // dy is kept negative so one error term covers all eight octants; the loop stops on reaching
    // `to` before painting it.
    const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
    int err = dx + dy;
    while (x != to.x() || y != to.y()) {
        const bool on = pattern.empty() || run % 2 == 0;
        if (on && m_image.rect().contains(x, y))
            m_image.setPixel(x, y, colour);
        if (!pattern.empty() && --left <= 0) {
            run = (run + 1) % pattern.size();
            left = pattern[run];
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void PixelPainter::ellipse(const QRect &bounds, const PixelPen &pen, std::optional<QColor> fill)
{
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(fill ? QBrush(*fill) : QBrush(Qt::NoBrush));
    // With an invisible pen only the fill, if one is given, is painted.
    painter.setPen(invisible(pen) ? QPen(Qt::NoPen) : qtPen(pen));
    // QPainter's aliased outline covers width + 1 pixels; bounds are inclusive on both sides.
    painter.drawEllipse(bounds.adjusted(0, 0, -1, -1).normalized());
}

void PixelPainter::arc(const QRect &bounds, double startDegrees, double spanDegrees, const PixelPen &pen)
{
    if (invisible(pen))
        return;
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(qtPen(pen));
    painter.drawArc(bounds.adjusted(0, 0, -1, -1).normalized(), int(std::lround(startDegrees * 16)),
                    int(std::lround(spanDegrees * 16)));
}

} // namespace quorvane

/*
 * Provides an automation drawing surface over a GdiBitmap. Callers give coordinates in twips,
 * which toPixels turns into pixels with the twips-per-pixel factors. Drawing goes through
 * PixelPainter or a QPainter on the bitmap's image. Each change to ForeColor, DrawWidth or
 * DrawStyle is pushed to the device context that hdc returns, so that context holds the same pen.
 * Line and Circle keep a current point, and Cls, Line, Circle and paintWith each call the change
 * listener, which the device context shares.
 */
#include "graphics/RasterSurface.h"

#include "automation/BasicConversions.h"
#include "automation/Bind.h"
#include "graphics/DeviceContext.h"
#include "graphics/GdiBitmap.h"
#include "graphics/PixelPainter.h"
#include "graphics/SurfaceConstants.h"
#include "platform/ScreenMetrics.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace quorvane {

namespace {
constexpr int32_t InvalidPropertyValue = 380;
}

RasterSurface::RasterSurface(QSize pixels)
    : RasterSurface(pixels, ScreenMetrics::current().twipsPerPixelX, ScreenMetrics::current().twipsPerPixelY)
{
}

// Twips-per-pixel values below 1 are raised to 1, so toPixels never divides by zero.
RasterSurface::RasterSurface(QSize pixels, int twipsPerPixelX, int twipsPerPixelY)
    : m_bitmap(GdiBitmap::colour(pixels.width(), pixels.height(), Qt::white)),
      m_tx(std::max(1, twipsPerPixelX)), m_ty(std::max(1, twipsPerPixelY))
{
    // The device context must exist before penChanged, which hands it the initial pen.
    m_dc = DeviceContext::forWindow(m_bitmap);
    penChanged();
}

RasterSurface::~RasterSurface() = default;

const DispatchTable<RasterSurface> &RasterSurface::dispatchTable()
{
    using T = RasterSurface;
    static const DispatchTable<T> table(QStringLiteral("RasterSurface"), {
        Bind::property("DrawStyle", &T::drawStyle, &T::setDrawStyle, "value"),
        Bind::property("DrawWidth", &T::drawWidth, &T::setDrawWidth, "value"),
        Bind::property("ForeColor", &T::foreColor, &T::setForeColor, "value"),
        Bind::property("FillStyle", &T::fillStyle, &T::setFillStyle, "value"),
        Bind::property("FillColor", &T::fillColor, &T::setFillColor, "value"),
        Bind::get("Height", [](T &s) { return float(s.sizePixels().height() * s.m_ty); }),
        Bind::get("Width", [](T &s) { return float(s.sizePixels().width() * s.m_tx); }),
        Bind::get("Left", [](T &s) { return float(s.m_left); }),
        Bind::get("Top", [](T &s) { return float(s.m_top); }),
        Bind::get("hdc", &T::deviceContext),
        Bind::method("Cls", &T::Cls),
        // The colour argument is taken and converted like any other; the pen's colour is ForeColor.
        Bind::method("Line", [](T &s, int16_t flags, float x1, float y1, float x2, float y2, int32_t) {
            s.Line(flags, x1, y1, x2, y2);
        }, {"flags", "x1", "y1", "x2", "y2", "color"}),
        Bind::method("Circle", [](T &s, int16_t flags, float x, float y, float radius, int32_t, float start,
                                  float end, float aspect) { s.Circle(flags, x, y, radius, start, end, aspect); },
                     {"flags", "x", "y", "radius", "color", "start", "end", "aspect"}),
    });
    return table;
}

const QImage &RasterSurface::image() const { return m_bitmap->image(); }
QSize RasterSurface::sizePixels() const { return m_bitmap->image().size(); }

void RasterSurface::resize(QSize pixels)
{
    m_bitmap->resize(pixels.width(), pixels.height(), PixelPen::fromColorRef(m_backColor));
}

void RasterSurface::setPosition(double left, double top)
{
    m_left = left;
    m_top = top;
}

void RasterSurface::setBackColor(int32_t colour) { m_backColor = colour; }

std::shared_ptr<DeviceContext> RasterSurface::deviceContext() { return m_dc; }

void RasterSurface::setChangeListener(std::function<void()> listener)
{
    // A copy is kept here before the listener moves into the device context, so changes made
    // through either one reach the same callback.
    m_changed = listener;
    m_dc->setChangeListener(std::move(listener));
}

void RasterSurface::invalidValue(const char *property) const
{
    throw AutomationError(InvalidPropertyValue, errorSource(),
                          QStringLiteral("Invalid property value (%1)").arg(QLatin1String(property)));
}

void RasterSurface::setDrawStyle(int16_t style)
{
    if (style < surface::Solid || style > surface::InsideSolid)
        invalidValue("DrawStyle");
    // A rejected value throws before this line, so the old style stays in force.
    m_drawStyle = style;
    penChanged();
}

void RasterSurface::setDrawWidth(int16_t width)
{
    if (width < 1)
        invalidValue("DrawWidth");
    m_drawWidth = width;
    penChanged();
}

void RasterSurface::setForeColor(int32_t colour)
{
    // Only the low 24 bits are kept, so 0x80000005 is stored as 0x000005.
    m_foreColor = colour & 0xFFFFFF;
    penChanged();
}

void RasterSurface::setFillStyle(int16_t style)
{
    // 2..7 are hatch patterns on a picture box; nothing here uses them, they draw unfilled.
    if (style < 0 || style > 7)
        invalidValue("FillStyle");
    m_fillStyle = style;
}

void RasterSurface::setFillColor(int32_t colour) { m_fillColor = colour & 0xFFFFFF; }

PixelPen RasterSurface::pen() const
{
    return PixelPen{PixelPen::fromColorRef(m_foreColor), m_drawWidth, m_drawStyle};
}

void RasterSurface::penChanged() { m_dc->setPen(pen()); }

QPoint RasterSurface::toPixels(double x, double y) const
{
    // Half-way cases round to even: at 15 twips per pixel, 22.5 twips gives pixel 2 and 37.5 twips
    // also gives pixel 2.
    return QPoint(int(basic::roundHalfEven(x / m_tx)), int(basic::roundHalfEven(y / m_ty)));
}

void RasterSurface::Cls()
{
    m_bitmap->image().fill(PixelPen::fromColorRef(m_backColor));
    // The current point also returns to the origin, ready for a following Line without
    // LineFromStart.
    m_current = QPointF(0, 0);
    if (m_changed)
        m_changed();
}

void RasterSurface::paintWith(const std::function<void(QPainter &)> &paint)
{
    {
        QPainter painter(&m_bitmap->image());
        // The painter is scoped so that it finishes painting before the listener is told of the
        // change.
        paint(painter);
    }
    if (m_changed)
        m_changed();
}

void RasterSurface::Line(int16_t flags, float x1, float y1, float x2, float y2)
{
    // Without LineFromStart the line starts at the current point, which is the end of the previous
    // Line or the centre of the previous Circle, so joined segments chain.
    const QPointF from = (flags & surface::LineFromStart) ? QPointF(x1, y1) : m_current;
    const QPointF to(x2, y2);
    PixelPainter(m_bitmap->image()).line(toPixels(from.x(), from.y()), toPixels(to.x(), to.y()), pen());
    m_current = to;
    if (m_changed)
        m_changed();
}

void RasterSurface::Circle(int16_t flags, float x, float y, float radius, float start, float end, float)
{
    const QPoint c = toPixels(x, y);
    const int rx = int(basic::roundHalfEven(std::abs(radius) / m_tx));
    // The radius is converted on each axis separately, so with unequal twips per pixel the shape
    // is round in twips rather than in pixels. The box is 2r + 1 pixels wide, with both edges
    // inclusive.
    const int ry = int(basic::roundHalfEven(std::abs(radius) / m_ty));
    const QRect box(QPoint(c.x() - rx, c.y() - ry), QPoint(c.x() + rx, c.y() + ry));
    PixelPainter painter(m_bitmap->image());
    if ((flags & surface::CircleArc) == surface::CircleArc) {
        const double startDegrees = std::abs(start) * 180.0 / std::numbers::pi;
        // Start and end are radians taken as absolute values. A span of 0 or less is raised by
        // 360, so start π and end π/2 give a 270-degree arc, and equal angles give a full circle.
        double span = (std::abs(end) - std::abs(start)) * 180.0 / std::numbers::pi;
        while (span <= 0)
            span += 360;
        painter.arc(box, startDegrees, span, pen());
    } else {
        std::optional<QColor> fill;
        // Any fill style other than FillSolid draws the circle unfilled.
        if (m_fillStyle == surface::FillSolid)
            fill = PixelPen::fromColorRef(m_fillColor);
        painter.ellipse(box, pen(), fill);
    }
    m_current = QPointF(x, y);
    if (m_changed)
        m_changed();
}

} // namespace quorvane

#include "graphics/modGraphics.h"

#include "automation/BasicConversions.h"
#include "graphics/SurfaceConstants.h"
#include "platform/ScreenMetrics.h"

namespace quorvane::modGraphics {

namespace {

// The pen members a primitive changes and must put back as it found them.
class SavedPen {
public:
    explicit SavedPen(DrawingSurface surface)
        : m_surface(surface), m_style(surface.drawStyle()), m_width(surface.drawWidth()),
          m_colour(surface.foreColor())
    {
    }
    // Not a destructor: an error of the surface must reach the caller, not be swallowed or
    // followed by more calls on a surface that just failed.
    void restore() const
    {
        m_surface.setDrawStyle(m_style);
        m_surface.setDrawWidth(m_width);
        m_surface.setForeColor(m_colour);
    }

private:
    DrawingSurface m_surface;
    int16_t m_style;
    int16_t m_width;
    int32_t m_colour;
};

} // namespace

void DrawLine(DrawingSurface surface, float x1, float y1, float x2, float y2)
{
    if (x1 != Continue)
        surface.line(surface::LineFromStart, x1, y1, x2, y2);
    else
        surface.line(0, 0, 0, x2, y2);
}

void DrawQuad(DrawingSurface surface, float a, float b, float c, float d, float y1, float y2)
{
    DrawLine(surface, a, y2, b, y1);
    DrawLine(surface, Continue, 0, d, y1);
    DrawLine(surface, Continue, 0, c, y2);
    DrawLine(surface, Continue, 0, a, y2);
}

void DrawRectangle(DrawingSurface surface, float x1, float y1, float x2, float y2)
{
    DrawLine(surface, x1, y1, x2, y1);
    DrawLine(surface, x2, y1, x2, y2);
    DrawLine(surface, x1, y1, x1, y2);
    DrawLine(surface, x1, y2, x2, y2);
}

void DrawCircle(DrawingSurface surface, float x, float y, float radius, std::optional<int16_t> fillStyle)
{
    if (fillStyle)
        surface.setFillStyle(*fillStyle);
    surface.circle(0, x, y, radius);
}

void DrawArc(DrawingSurface surface, float x, float y, float radius, float startDegrees, float endDegrees)
{
    surface.circle(surface::CircleArc, x, y, radius, DegreesToRadians(startDegrees), DegreesToRadians(endDegrees));
}

void DrawCrossHair(DrawingSurface surface, float x, float y, float width, float height)
{
    SavedPen saved(surface);
    surface.setDrawStyle(surface::Dot);
    surface.setDrawWidth(1);
    const int16_t a = basic::toInt16(double(width) / 2 + 240);
    const int16_t b = basic::toInt16(double(width) - a + 480);
    const int16_t c = basic::toInt16(double(height) / 2 + 360);
    DrawLine(surface, x - a, y, x + b, y);
    DrawLine(surface, x, y - c, x, y + c);
    saved.restore();
}

void DrawArrow(DrawingSurface surface, float x, float y, float length)
{
    SavedPen saved(surface);
    surface.setDrawStyle(surface::Solid);
    const float tip = y - length;
    surface.setDrawWidth(3);
    DrawLine(surface, x, y, x, tip + 120);
    surface.setDrawWidth(1);
    DrawLine(surface, x, y, x, tip - 60);
    // The head's barbs are deliberately lopsided (-35/+50, -45/+60): on a 15-twip pixel grid
    // they come out even once the line end pixel is left off.
    surface.setDrawWidth(2);
    DrawLine(surface, x - 35, tip + 90, x + 50, tip + 90);
    DrawLine(surface, x - 35, tip + 90, x, tip);
    DrawLine(surface, x + 50, tip + 90, x, tip);
    surface.setDrawWidth(1);
    DrawLine(surface, x - 45, tip + 90, x + 60, tip + 90);
    DrawLine(surface, x - 45, tip + 90, x, tip - 60);
    DrawLine(surface, x + 60, tip + 90, x, tip - 60);
    saved.restore();
}

float DegreesToRadians(float degrees) { return float(double(degrees) * 3.141592654 / 180.0); }

void DeviceCircle(DrawingSurface surface, float x, float y, float radius) { DeviceEllipse(surface, x, y, radius, 1.0f); }

void DeviceEllipse(DrawingSurface surface, float x, float y, float radius, float aspect)
{
    const ScreenMetrics metrics = ScreenMetrics::current();
    const double tx = metrics.twipsPerPixelX;
    const double ty = metrics.twipsPerPixelY;
    const double vertical = double(radius) * aspect;
    const int32_t left = basic::toInt32((double(x) - radius) / tx);
    const int32_t top = basic::toInt32((double(y) + vertical) / ty);
    const int32_t right = basic::toInt32((double(x) + radius) / tx);
    const int32_t bottom = basic::toInt32((double(y) - vertical) / ty);
    // Start and end on the same radial: the whole outline, with the context's current pen.
    surface.deviceArc(left, top, right, bottom, left, 0, left, 0);
}

} // namespace quorvane::modGraphics

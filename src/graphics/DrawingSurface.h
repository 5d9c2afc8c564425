#pragma once

#include "automation/Dispatch.h"

namespace quorvane {

// A picture control as the schematics draw on it: its pen, its fill, its size and its drawing
// members, reached by name only, so that a host's own control works as well as ours. Coordinates
// are twips, y downward. Errors of the surface pass through unchanged.
//
// A view rather than an owner: the part graphic holds its surface and the primitives draw on
// whatever surface they are handed, so a DrawingSurface is made from any automation object in
// place and lives no longer than the call that uses it.
class DrawingSurface {
public:
    DrawingSurface(Dispatch &surface) : m_surface(&surface) {} // NOLINT: any surface converts

    int16_t drawStyle() const;
    void setDrawStyle(int16_t style) const;
    int16_t drawWidth() const;
    void setDrawWidth(int16_t width) const;
    int32_t foreColor() const;
    void setForeColor(int32_t colour) const;
    int16_t fillStyle() const;
    void setFillStyle(int16_t style) const;
    int32_t fillColor() const;
    void setFillColor(int32_t colour) const;

    float height() const;
    float width() const;
    float left() const;
    float top() const;

    // Cls.
    void clear() const;
    // Line with its flags (LineFromStart: from (x1, y1); 0: from the current point); the colour
    // argument is left 0, so the pen's colour is used.
    void line(int16_t flags, float x1, float y1, float x2, float y2) const;
    // Circle with its flags (0, or CircleArc with start and end angles in radians).
    void circle(int16_t flags, float x, float y, float radius, float start = 0, float end = 0,
                float aspect = 0) const;
    // GDI Arc through the surface's device context ("hdc"), in pixels; 91 when it has none.
    void deviceArc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart, int32_t yStart,
                   int32_t xEnd, int32_t yEnd) const;

private:
    Dispatch *m_surface;
};

} // namespace quorvane

#pragma once

#include "graphics/DrawingSurface.h"

#include <optional>

namespace quorvane::modGraphics {

// Drawing routines shared by the schematics and the wizard, on any drawing surface (a Dispatch
// converts). Coordinates are twips, y downward. Errors of the surface pass through unchanged.

// x1 = Continue: the line starts at the surface's current point (y1 is then ignored).
inline constexpr float Continue = -1.0f;

void DrawLine(DrawingSurface surface, float x1, float y1, float x2, float y2);
// The closed outline (a, y2) -> (b, y1) -> (d, y1) -> (c, y2) -> (a, y2).
void DrawQuad(DrawingSurface surface, float a, float b, float c, float d, float y1, float y2);
void DrawRectangle(DrawingSurface surface, float x1, float y1, float x2, float y2);
void DrawCircle(DrawingSurface surface, float x, float y, float radius, std::optional<int16_t> fillStyle = {});
// An arc running counter-clockwise on screen from startDegrees to endDegrees (3 o'clock is 0).
void DrawArc(DrawingSurface surface, float x, float y, float radius, float startDegrees, float endDegrees);
// Dotted centre lines through (x, y) for a schematic of the given width and height.
void DrawCrossHair(DrawingSurface surface, float x, float y, float width, float height);
// An upright arrow standing on (x, y) with its tip `length` above.
void DrawArrow(DrawingSurface surface, float x, float y, float length);
float DegreesToRadians(float degrees);
// Circle and ellipse outlines drawn through the surface's device context ("hdc") in pixels.
void DeviceCircle(DrawingSurface surface, float x, float y, float radius);
void DeviceEllipse(DrawingSurface surface, float x, float y, float radius, float aspect);

} // namespace quorvane::modGraphics

#pragma once

#include "automation/Dispatch.h"

#include <optional>

namespace quorvane::modGraphics {

// Drawing routines shared by the schematics and the wizard. The surface is any automation object
// with the picture-box members ("Line", "Circle", "DrawStyle", "hdc", ...), reached by name only,
// so a host's own control works as well as ours. Coordinates are twips, y downward. Errors of
// the surface pass through unchanged.

// x1 = Continue: the line starts at the surface's current point (y1 is then ignored).
inline constexpr float Continue = -1.0f;

void DrawLine(Dispatch &surface, float x1, float y1, float x2, float y2);
// The closed outline (a, y2) -> (b, y1) -> (d, y1) -> (c, y2) -> (a, y2).
void DrawQuad(Dispatch &surface, float a, float b, float c, float d, float y1, float y2);
void DrawRectangle(Dispatch &surface, float x1, float y1, float x2, float y2);
void DrawCircle(Dispatch &surface, float x, float y, float radius, std::optional<int16_t> fillStyle = {});
// An arc running counter-clockwise on screen from startDegrees to endDegrees (3 o'clock is 0).
void DrawArc(Dispatch &surface, float x, float y, float radius, float startDegrees, float endDegrees);
// Dotted centre lines through (x, y) for a schematic of the given width and height.
void DrawCrossHair(Dispatch &surface, float x, float y, float width, float height);
// An upright arrow standing on (x, y) with its tip `length` above.
void DrawArrow(Dispatch &surface, float x, float y, float length);
float DegreesToRadians(float degrees);
// Circle and ellipse outlines drawn through the surface's device context ("hdc") in pixels.
void DeviceCircle(Dispatch &surface, float x, float y, float radius);
void DeviceEllipse(Dispatch &surface, float x, float y, float radius, float aspect);

} // namespace quorvane::modGraphics

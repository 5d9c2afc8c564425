#pragma once

#include <cstdint>

namespace quorvane::surface {

// Values of the drawing-surface members that the primitives and the part graphic use.

// "DrawStyle"
inline constexpr int16_t Solid = 0;
inline constexpr int16_t Dash = 1;
inline constexpr int16_t Dot = 2;
inline constexpr int16_t DashDot = 3;
inline constexpr int16_t DashDotDot = 4;
inline constexpr int16_t Invisible = 5;
inline constexpr int16_t InsideSolid = 6;

// "FillStyle"
inline constexpr int16_t FillSolid = 0;
inline constexpr int16_t FillTransparent = 1;

// Flags of "Line": the start point is given; without it the line continues from the current point.
inline constexpr int16_t LineFromStart = 4;
// Flags of "Circle": the start and the end angle are given (an arc).
inline constexpr int16_t CircleStartGiven = 64;
inline constexpr int16_t CircleEndGiven = 128;
inline constexpr int16_t CircleArc = CircleStartGiven | CircleEndGiven;

// Colours, 0x00BBGGRR.
inline constexpr int32_t Black = 0x000000;
inline constexpr int32_t White = 0xFFFFFF;
inline constexpr int32_t Red = 0x0000FF;
inline constexpr int32_t Blue = 0xFF0000;
inline constexpr int32_t Yellow = 0x00FFFF;

} // namespace quorvane::surface

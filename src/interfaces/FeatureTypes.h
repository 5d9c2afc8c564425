#pragma once

#include <cstdint>

namespace quorvane {

// The agent's feature type numbers, named once here so that every layer that switches on a
// feature (the catalogue, the tolerance schemes, the step machine) reads the same names. They are
// not the host's feature codes (which also encode the compensation side) nor the part graphic's
// drawing codes.
namespace featuretypes {
inline constexpr int16_t Point = 1;
inline constexpr int16_t Circle = 2;
inline constexpr int16_t CircularPlane = 3;
inline constexpr int16_t Cone = 4;
inline constexpr int16_t Cylinder = 5;
inline constexpr int16_t Ellipse = 6;
inline constexpr int16_t Line = 7;
inline constexpr int16_t OffsetPlane = 8;
inline constexpr int16_t Plane = 9;
inline constexpr int16_t RadialPoint = 10;
inline constexpr int16_t Sphere = 11;
inline constexpr int16_t StepCylinder = 12;
inline constexpr int16_t Width = 13;
} // namespace featuretypes

} // namespace quorvane

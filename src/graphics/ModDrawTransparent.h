#pragma once

#include "automation/Dispatch.h"

#include <cstdint>
#include <memory>

namespace quorvane {

class DeviceContext;
class GdiBitmap;

namespace ModDrawTransparent {

// Copies `bitmap` to (x, y) of `destination`, leaving every pixel of `transparentColour`
// (0x00BBGGRR) showing what was there. The bitmap is left as it was. On failure every context
// and bitmap made for the copy is released and the error reaches the caller unchanged.
void DrawTransparent(DeviceContext &destination, const std::shared_ptr<GdiBitmap> &bitmap, int16_t x, int16_t y,
                     int32_t transparentColour);
// The same with the destination as a surface's "hdc" object (13 if it is not one of ours).
void DrawTransparent(const DispatchPtr &destination, const std::shared_ptr<GdiBitmap> &bitmap, int16_t x,
                     int16_t y, int32_t transparentColour);

} // namespace ModDrawTransparent
} // namespace quorvane

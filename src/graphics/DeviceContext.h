#pragma once

#include "automation/DispatchObject.h"
#include "graphics/PixelPen.h"

#include <functional>
#include <memory>

namespace quorvane {

class GdiBitmap;

// Raster operations of BitBlt that the colour-keyed copy needs.
enum class RasterOp { SrcCopy, SrcAnd, SrcPaint, NotSrcCopy };

// A device context of ours, in pixels: what a surface's "hdc" hands out. A window context draws
// on its surface's bitmap with the surface's pen; memory contexts hold a selected bitmap and
// serve copies between bitmaps. Late-bound callers reach "Arc"; the rest is for C++ callers.
// Operations that GDI would fail raise 5 (invalid call), so cleanup paths can be exercised.
class DeviceContext : public DispatchObject<DeviceContext> {
public:
    // A window context over a surface's bitmap; its bitmap cannot be exchanged.
    static std::shared_ptr<DeviceContext> forWindow(std::shared_ptr<GdiBitmap> bitmap);
    // CreateCompatibleDC: a memory context with a 1 x 1 monochrome bitmap selected.
    static std::shared_ptr<DeviceContext> createCompatible(const DeviceContext &other);
    ~DeviceContext() override;
    DeviceContext(const DeviceContext &) = delete;
    DeviceContext &operator=(const DeviceContext &) = delete;

    static const DispatchTable<DeviceContext> &dispatchTable();
    QString errorSource() const override { return QStringLiteral("DeviceContext"); }

    bool isMemory() const { return m_memory; }
    // CreateCompatibleBitmap: a colour bitmap (or a monochrome one for a context that holds one).
    std::shared_ptr<GdiBitmap> createCompatibleBitmap(int width, int height) const;
    // SelectObject: returns the bitmap it replaces. Raises 5 for a window context or for a
    // bitmap that is already selected into another context.
    std::shared_ptr<GdiBitmap> selectBitmap(std::shared_ptr<GdiBitmap> bitmap);
    const std::shared_ptr<GdiBitmap> &bitmap() const { return m_bitmap; }

    // SetBkColor / SetTextColor: return the previous colour. Colours are 0x00BBGGRR.
    int32_t setBackgroundColour(int32_t colour);
    int32_t setTextColour(int32_t colour);
    int32_t backgroundColour() const { return m_background; }
    int32_t textColour() const { return m_text; }

    // Called after every operation that changed this context's bitmap (a widget repaints).
    void setChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }

    void setPen(const PixelPen &pen) { m_pen = pen; }
    const PixelPen &pen() const { return m_pen; }

    // GDI Arc: the elliptical arc inscribed in the rectangle (right and bottom edges excluded)
    // from the radial through the start point counter-clockwise to the one through the end
    // point; the whole outline when both radials coincide.
    bool Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);

    // BitBlt. Between colour and monochrome the usual rules hold: a colour pixel equal to the
    // source's background colour becomes white, any other black; white becomes the
    // destination's background colour, black its text colour.
    void bitBlt(int x, int y, int width, int height, const DeviceContext &source, int sx, int sy, RasterOp op);

private:
    DeviceContext(std::shared_ptr<GdiBitmap> bitmap, bool memory);
    [[noreturn]] void fail(const QString &what) const;

    std::shared_ptr<GdiBitmap> m_bitmap;
    bool m_memory;
    int32_t m_background = 0xFFFFFF;
    int32_t m_text = 0x000000;
    PixelPen m_pen;
    std::function<void()> m_changed;
};

} // namespace quorvane

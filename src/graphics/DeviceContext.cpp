/*
 * Implements device contexts that draw on and copy between GdiBitmaps. A context holds at most one
 * bitmap, and it records itself in that bitmap's m_selectedInto when it is built or selects the
 * bitmap. The link is cleared when the bitmap is swapped out or the context is destroyed. Window
 * contexts come from forWindow and keep their bitmap for life; memory contexts start on a fresh 1
 * x 1 monochrome bitmap and swap bitmaps through selectBitmap. Arc and bitBlt write into the
 * selected bitmap's image and then call the change listener. Every refusal goes through fail,
 * which throws an invalid-call AutomationError.
 */
#include "graphics/DeviceContext.h"

#include "automation/Bind.h"
#include "graphics/GdiBitmap.h"
#include "graphics/PixelPainter.h"

#include <cmath>
#include <numbers>

namespace quorvane {

DeviceContext::DeviceContext(std::shared_ptr<GdiBitmap> bitmap, bool memory)
    : m_bitmap(std::move(bitmap)), m_memory(memory)
{
    // A null bitmap is accepted; such a context then fails every drawing call.
    if (m_bitmap)
        m_bitmap->m_selectedInto = this;
}

DeviceContext::~DeviceContext()
{
    // The bitmap is unlinked only while it still names this context, so a link recorded for
    // another context is left alone.
    if (m_bitmap && m_bitmap->m_selectedInto == this)
        m_bitmap->m_selectedInto = nullptr;
}

std::shared_ptr<DeviceContext> DeviceContext::forWindow(std::shared_ptr<GdiBitmap> bitmap)
{
    // The constructor is private, so std::make_shared cannot reach it and the shared_ptr is built
    // from new directly.
    return std::shared_ptr<DeviceContext>(new DeviceContext(std::move(bitmap), false));
}

std::shared_ptr<DeviceContext> DeviceContext::createCompatible(const DeviceContext &)
{
    // The other context is not consulted. The fresh monochrome bitmap is what selectBitmap first
    // returns as the previous bitmap, so it can be selected back before the context goes.
    return std::shared_ptr<DeviceContext>(new DeviceContext(GdiBitmap::monochrome(1, 1), true));
}

const DispatchTable<DeviceContext> &DeviceContext::dispatchTable()
{
    using T = DeviceContext;
    // Built once on first use. Only Arc is reachable by name, and its eight argument names are
    // listed in call order.
    static const DispatchTable<T> table(QStringLiteral("DeviceContext"), {
        Bind::method("Arc", &T::Arc, {"left", "top", "right", "bottom", "xStart", "yStart", "xEnd", "yEnd"}),
    });
    return table;
}

void DeviceContext::fail(const QString &what) const
{
    // fail is [[noreturn]], so each check before a call to it needs no else branch.
    throw AutomationError(errors::InvalidCall, errorSource(), what);
}

std::shared_ptr<GdiBitmap> DeviceContext::createCompatibleBitmap(int width, int height) const
{
    // A zero size is allowed and gives an empty image.
    if (width < 0 || height < 0)
        fail(QStringLiteral("CreateCompatibleBitmap: negative size"));
    // Only a context holding a monochrome bitmap yields a monochrome one; a context with no bitmap
    // gets a colour bitmap filled black.
    if (m_bitmap && m_bitmap->isMonochrome())
        return GdiBitmap::monochrome(width, height);
    return GdiBitmap::colour(width, height, Qt::black);
}

std::shared_ptr<GdiBitmap> DeviceContext::selectBitmap(std::shared_ptr<GdiBitmap> bitmap)
{
    if (!m_memory)
        fail(QStringLiteral("SelectObject: a window context keeps its bitmap"));
    if (!bitmap)
        fail(QStringLiteral("SelectObject: no bitmap"));
    // Reselecting the held bitmap returns it unchanged. Without this step, the next check would
    // reject it, because it already records this context.
    if (bitmap == m_bitmap)
        return bitmap;
    if (bitmap->m_selectedInto)
        fail(QStringLiteral("SelectObject: the bitmap is selected into another context"));
    // The old bitmap is unlinked before the new one is linked, and it goes back to the caller, who
    // can select it into another context or back into this one.
    std::shared_ptr<GdiBitmap> previous = std::move(m_bitmap);
    if (previous)
        previous->m_selectedInto = nullptr;
    m_bitmap = std::move(bitmap);
    m_bitmap->m_selectedInto = this;
    return previous;
}

int32_t DeviceContext::setBackgroundColour(int32_t colour) { return std::exchange(m_background, colour); }
int32_t DeviceContext::setTextColour(int32_t colour) { return std::exchange(m_text, colour); }

bool DeviceContext::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (!m_bitmap)
        fail(QStringLiteral("Arc: no bitmap"));
    // QRect's bottom-right corner is inclusive, so 1 is subtracted to leave out the right and
    // bottom edges: left 0 and right 10 give x 0..9, width 10.
    const QRect box = QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                            QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
    // An empty rectangle draws nothing but still reports success.
    if (box.width() <= 0 || box.height() <= 0)
        return true;
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    // y is negated because pixel rows grow downward, so angles run counter-clockwise in degrees
    // from the +x axis. A point straight above the centre gives atan2(1, 0) = 90.
    auto angle = [&](int x, int y) { return std::atan2(cy - y, x - cx) * 180.0 / std::numbers::pi; };
    const double start = angle(xStart, yStart);
    double span = angle(xEnd, yEnd) - start;
    // The span is brought into (0, 360]: start 90 and end 0 give -90, then 270. Coinciding radials
    // give 0, then 360, and a whole ellipse.
    while (span <= 0)
        span += 360;
    PixelPainter painter(m_bitmap->image());
    if (span >= 360)
        painter.ellipse(box, m_pen);
    else
        painter.arc(box, start, span, m_pen);
    if (m_changed)
        m_changed();
    return true;
}

void DeviceContext::bitBlt(int x, int y, int width, int height, const DeviceContext &source, int sx, int sy,
                           RasterOp op)
{
    if (!m_bitmap || !source.m_bitmap)
        fail(QStringLiteral("BitBlt: no bitmap selected"));
    QImage &dst = m_bitmap->image();
    const QImage &src = source.m_bitmap->image();
    const bool fromMono = source.m_bitmap->isMonochrome();
    const bool toMono = m_bitmap->isMonochrome();
    const QRgb srcBackground = PixelPen::fromColorRef(source.m_background).rgb();
    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
    const QRgb dstBackground = PixelPen::fromColorRef(m_background).rgb();
    const QRgb dstText = PixelPen::fromColorRef(m_text).rgb();
    // Each pixel whose destination or source falls outside its image is skipped, so only the
    // overlap is copied, and a zero or negative width or height copies nothing.
    for (int j = 0; j < height; ++j) {
        const int dy = y + j, syy = sy + j;
        if (dy < 0 || dy >= dst.height() || syy < 0 || syy >= src.height())
            continue;
        for (int i = 0; i < width; ++i) {
            const int dx = x + i, sxx = sx + i;
            if (dx < 0 || dx >= dst.width() || sxx < 0 || sxx >= src.width())
                continue;
            QRgb s = src.pixel(sxx, syy);
            // Monochrome to colour: black (low 24 bits zero) becomes the destination's text
            // colour, and anything else its background colour. Colour to monochrome compares the
            // whole 0xffRRGGBB value with the source's background colour.
            if (fromMono && !toMono)
                s = (s & 0xFFFFFF) == 0 ? dstText : dstBackground;
            else if (!fromMono && toMono)
                s = s == srcBackground ? white : black;
            const QRgb d = dst.pixel(dx, dy);
            QRgb r = s;
            switch (op) {
            case RasterOp::SrcCopy: r = s; break;
            case RasterOp::SrcAnd: r = d & s; break;
            case RasterOp::SrcPaint: r = d | s; break;
            // ~s also flips the alpha byte, which the store below puts back.
            case RasterOp::NotSrcCopy: r = ~s; break;
            }
            // Only the RGB part of the result is kept and alpha is forced opaque, so stored pixels
            // stay in 0xffRRGGBB form for later comparisons.
            dst.setPixel(dx, dy, 0xFF000000u | (r & 0xFFFFFFu));
        }
    }
    // The listener is called once per copy, even when nothing overlapped.
    if (m_changed)
        m_changed();
}

} // namespace quorvane

#pragma once

#include "automation/DispatchObject.h"
#include "graphics/PixelPen.h"

#include <QImage>
#include <QPointF>
#include <QSize>

#include <functional>
#include <memory>

class QPainter;

namespace quorvane {

class DeviceContext;
class GdiBitmap;

// A drawing surface that keeps its picture, like a picture box that redraws itself: a bitmap
// measured in twips (origin top-left, y downward) that the members "Line", "Circle" and "Cls"
// paint on with the pen set through "ForeColor", "DrawWidth" and "DrawStyle". Its "hdc" is a
// device context over the same bitmap that carries the same pen. A widget shows image().
class RasterSurface : public DispatchObject<RasterSurface> {
public:
    // Size in pixels; twips per pixel from the screen metrics in force.
    explicit RasterSurface(QSize pixels);
    RasterSurface(QSize pixels, int twipsPerPixelX, int twipsPerPixelY);
    ~RasterSurface() override;
    RasterSurface(const RasterSurface &) = delete;
    RasterSurface &operator=(const RasterSurface &) = delete;

    static const DispatchTable<RasterSurface> &dispatchTable();
    QString errorSource() const override { return QStringLiteral("RasterSurface"); }

    const QImage &image() const;
    QSize sizePixels() const;
    // Keeps the picture where it still fits; new area shows the background.
    void resize(QSize pixels);
    // Position in the container, twips ("Left", "Top").
    void setPosition(double left, double top);
    // The colour Cls paints with (0x00BBGGRR); white unless set.
    void setBackColor(int32_t colour);
    int32_t backColor() const { return m_backColor; }
    int twipsPerPixelX() const { return m_tx; }
    int twipsPerPixelY() const { return m_ty; }
    std::shared_ptr<DeviceContext> deviceContext();
    // Called after every change of the picture, through the members or through "hdc", so that a
    // widget showing image() can schedule a repaint.
    void setChangeListener(std::function<void()> listener);

    // The members, for C++ callers.
    void Cls();
    void Line(int16_t flags, float x1, float y1, float x2, float y2);
    void Circle(int16_t flags, float x, float y, float radius, float start, float end, float aspect);
    QPointF currentPoint() const { return m_current; }
    // Draws on the picture with a painter in pixels (a picture pasted in, as PaintPicture does),
    // then tells the listener once.
    void paintWith(const std::function<void(QPainter &)> &paint);

    int16_t drawStyle() const { return m_drawStyle; }
    int16_t drawWidth() const { return m_drawWidth; }
    int32_t foreColor() const { return m_foreColor; }
    int16_t fillStyle() const { return m_fillStyle; }
    int32_t fillColor() const { return m_fillColor; }
    void setDrawStyle(int16_t style);
    void setDrawWidth(int16_t width);
    void setForeColor(int32_t colour);
    void setFillStyle(int16_t style);
    void setFillColor(int32_t colour);

private:
    PixelPen pen() const;
    void penChanged();
    QPoint toPixels(double x, double y) const;
    [[noreturn]] void invalidValue(const char *property) const;

    std::shared_ptr<GdiBitmap> m_bitmap;
    std::shared_ptr<DeviceContext> m_dc;
    int m_tx;
    int m_ty;
    double m_left = 0;
    double m_top = 0;
    int32_t m_backColor = 0xFFFFFF;
    int16_t m_drawStyle = 0;
    int16_t m_drawWidth = 1;
    int32_t m_foreColor = 0;
    int16_t m_fillStyle = 1;
    int32_t m_fillColor = 0;
    QPointF m_current{0, 0};
    std::function<void()> m_changed;
};

} // namespace quorvane

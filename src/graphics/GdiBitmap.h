#pragma once

#include <QImage>

#include <memory>

namespace quorvane {

class DeviceContext;

// A bitmap that device contexts draw on and copy between: colour (32-bit) or monochrome (every
// pixel black or white). Like its GDI counterpart it can be selected into one context at a time.
class GdiBitmap {
public:
    static std::shared_ptr<GdiBitmap> colour(int width, int height, QColor fill = Qt::white);
    static std::shared_ptr<GdiBitmap> monochrome(int width, int height);
    static std::shared_ptr<GdiBitmap> fromImage(const QImage &image);

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    bool isMonochrome() const { return m_monochrome; }
    bool isSelected() const { return m_selectedInto != nullptr; }

    const QImage &image() const { return m_image; }
    QImage &image() { return m_image; }
    // Keeps the pixels that still fit; new area gets `fill`.
    void resize(int width, int height, QColor fill);

private:
    friend class DeviceContext;
    GdiBitmap(QImage image, bool monochrome) : m_image(std::move(image)), m_monochrome(monochrome) {}

    QImage m_image; // always Format_RGB32, so pixels compare and combine as 0xffRRGGBB
    bool m_monochrome;
    const DeviceContext *m_selectedInto = nullptr;
};

} // namespace quorvane

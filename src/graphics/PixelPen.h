#pragma once

#include <QColor>

#include <cstdint>

namespace quorvane {

// The pen a surface or a device context draws with: colour, width in pixels and line style
// (the "DrawStyle" values).
struct PixelPen {
    QColor colour = Qt::black;
    int width = 1;
    int16_t style = 0;

    // 0x00BBGGRR <-> colour.
    static QColor fromColorRef(int32_t value)
    {
        return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    }
    static int32_t toColorRef(QColor colour)
    {
        return int32_t(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
    }
};

} // namespace quorvane

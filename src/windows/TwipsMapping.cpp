/*
 * Converts between twips and pixels, with a separate twips-per-pixel ratio for each axis. Results
 * are rounded to the nearest pixel. Placement calls convert twips to pixel geometry and clamp
 * sizes at zero. The readback calls turn pixel geometry back into twips. Font sizes in points pass
 * through twips, at 20 twips per point.
 */
#include "windows/TwipsMapping.h"

#include "platform/ScreenMetrics.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <cmath>

namespace quorvane {

namespace {

int nearest(double value) { return int(std::nearbyint(value)); }

} // namespace

// A ratio of zero or below falls back to 15, so the divisions in toPixelsX and toPixelsY never
// divide by zero.
TwipsMapping::TwipsMapping(int twipsPerPixelX, int twipsPerPixelY)
    : m_tx(twipsPerPixelX > 0 ? twipsPerPixelX : 15), m_ty(twipsPerPixelY > 0 ? twipsPerPixelY : 15)
{
}

TwipsMapping TwipsMapping::of(const ScreenMetrics &screen)
{
    return TwipsMapping(screen.twipsPerPixelX, screen.twipsPerPixelY);
}

// nearbyint uses the current rounding mode, which by default rounds halves to even. At 15 twips
// per pixel, 1440 twips gives 96 px and 7.5 twips gives 0 px.
int TwipsMapping::toPixelsX(double twips) const { return nearest(twips / m_tx); }
int TwipsMapping::toPixelsY(double twips) const { return nearest(twips / m_ty); }

QRect TwipsMapping::toPixels(double left, double top, double width, double height) const
{
    // Only width and height are clamped, so a negative left or top stays negative.
    return QRect(toPixelsX(left), toPixelsY(top), std::max(0, toPixelsX(width)), std::max(0, toPixelsY(height)));
}

void TwipsMapping::place(QWidget &widget, double left, double top, double width, double height) const
{
    widget.setGeometry(toPixels(left, top, width, height));
}

void TwipsMapping::move(QWidget &widget, double left, double top) const
{
    widget.move(toPixelsX(left), toPixelsY(top));
}

void TwipsMapping::resize(QWidget &widget, double width, double height) const
{
    widget.resize(std::max(0, toPixelsX(width)), std::max(0, toPixelsY(height)));
}

// These read the rounded pixel geometry back, so they can differ from the twips that were placed.
double TwipsMapping::left(const QWidget &widget) const { return toTwipsX(widget.x()); }
double TwipsMapping::top(const QWidget &widget) const { return toTwipsY(widget.y()); }
double TwipsMapping::width(const QWidget &widget) const { return toTwipsX(widget.width()); }
double TwipsMapping::height(const QWidget &widget) const { return toTwipsY(widget.height()); }

void TwipsMapping::setPointSize(QFont &font, double points) const
{
    // For example, 8 pt is 160 twips, which at 15 twips per pixel gives 11 px. The floor of 1
    // keeps tiny sizes valid.
    font.setPixelSize(std::max(1, toPixelsY(points * 20.0)));
}

void TwipsMapping::setPointSize(QWidget &widget, double points) const
{
    QFont font = widget.font();
    setPointSize(font, points);
    widget.setFont(font);
}

double TwipsMapping::textWidth(const QFont &font, const QString &text) const
{
    return toTwipsX(QFontMetrics(font).horizontalAdvance(text));
}

double TwipsMapping::textHeight(const QFont &font, const QString &text) const
{
    // A nonzero bounding box yields the font's full line height rather than the glyphs' own
    // height, so all such lines measure alike.
    return toTwipsY(QFontMetrics(font).boundingRect(text).height() > 0 ? QFontMetrics(font).height() : 0);
}

} // namespace quorvane

#pragma once

#include <QRect>

class QFont;
class QString;
class QWidget;

namespace quorvane {

struct ScreenMetrics;

// The agent's windows are laid out in twips, as their design gives every position and size; this
// is the one place where twips become pixels. Whole pixels are taken to the nearest, halves to the
// even neighbour, so that a layout rule in twips gives the same pixels wherever it is applied.
// Fonts sized in points go through it too (one point is 20 twips), so that text and geometry
// scale together on a screen of any resolution.
class TwipsMapping {
public:
    TwipsMapping() = default;
    TwipsMapping(int twipsPerPixelX, int twipsPerPixelY);
    static TwipsMapping of(const ScreenMetrics &screen);

    int twipsPerPixelX() const { return m_tx; }
    int twipsPerPixelY() const { return m_ty; }

    int toPixelsX(double twips) const;
    int toPixelsY(double twips) const;
    double toTwipsX(int pixels) const { return double(pixels) * m_tx; }
    double toTwipsY(int pixels) const { return double(pixels) * m_ty; }
    QRect toPixels(double left, double top, double width, double height) const;

    // Places a widget inside its parent.
    void place(QWidget &widget, double left, double top, double width, double height) const;
    void move(QWidget &widget, double left, double top) const;
    void resize(QWidget &widget, double width, double height) const;
    double left(const QWidget &widget) const;
    double top(const QWidget &widget) const;
    double width(const QWidget &widget) const;
    double height(const QWidget &widget) const;

    // A font of the given size in points.
    void setPointSize(QFont &font, double points) const;
    void setPointSize(QWidget &widget, double points) const;
    // The size a text takes on one line in a font.
    double textWidth(const QFont &font, const QString &text) const;
    double textHeight(const QFont &font, const QString &text) const;

private:
    int m_tx = 15;
    int m_ty = 15;
};

} // namespace quorvane

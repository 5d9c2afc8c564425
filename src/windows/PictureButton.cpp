/*
 * Paints the button wholly by hand: a two-pixel bevel whose light and dark edges swap when it
 * looks sunk, the caption word-wrapped into the space right of the icon, the check or plain icon,
 * and a dotted focus rectangle. While sunk, the icon and caption shift one pixel right and down,
 * so the face seems pressed in. The checked state comes only from setOptionOn, because the empty
 * nextCheckState keeps a click from toggling it.
 */
#include "windows/PictureButton.h"

#include "windows/Artwork.h"

#include <QPainter>

namespace quorvane {

PictureButton::PictureButton(QWidget *parent) : QAbstractButton(parent)
{
    // StrongFocus lets both Tab and a click give the focus, which the focus rectangle then shows.
    setFocusPolicy(Qt::StrongFocus);
    setCheckable(true);
}

void PictureButton::setOptionOn(bool on)
{
    setChecked(on);
    update();
}

void PictureButton::setIconPixels(int pixels)
{
    // Kept at one pixel or more, so the vertical centring and the text offset below never work
    // with a zero or negative icon.
    m_iconPixels = std::max(1, pixels);
    update();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    const bool sunk = looksSunk();
    // The coordinates of the last pixel column and row, where the right and bottom bevel lines
    // run.
    const int w = width() - 1;
    const int h = height() - 1;
    const QColor darkShadow = pal.color(QPalette::Shadow);
    const QColor highlight = pal.color(QPalette::Light);
    const QColor shadow = pal.color(QPalette::Dark);
    const QColor light = pal.color(QPalette::Midlight);
    const auto line = [&](const QColor &colour, int x1, int y1, int x2, int y2) {
        p.setPen(colour);
        p.drawLine(x1, y1, x2, y2);
    };
    // Outer frame, then the inner one; the raised look adds a second shadow line at the bottom right.
    line(sunk ? darkShadow : highlight, 0, 0, w, 0);
    line(sunk ? darkShadow : highlight, 0, h, 0, 0);
    line(sunk ? shadow : light, 1, 1, w - 1, 1);
    line(sunk ? shadow : light, 1, h - 1, 1, 1);
    line(sunk ? highlight : darkShadow, w, 0, w, h);
    line(sunk ? highlight : darkShadow, w, h, 0, h);
    if (!sunk) {
        line(shadow, w - 1, 1, w - 1, h - 1);
        line(shadow, w - 1, h - 1, 1, h - 1);
    }

    // The one-pixel sink applies to the icon and the caption alike.
    const int shift = sunk ? 1 : 0;
    const QPixmap icon = artwork::icon(optionOn() ? QStringLiteral("Check") : QStringLiteral("Default"), m_iconPixels, devicePixelRatioF());
    const int iconX = 2 + shift;
    // Centred vertically: a 30-pixel-high button with a 16-pixel icon puts it at y 7.
    const int iconY = (height() - m_iconPixels) / 2 + shift;
    if (!text().isEmpty()) {
        // The caption area starts after the icon and a 4-pixel gap. Width 100 with a 16-pixel icon
        // gives e = 20 and a wrap width of 76, and a 40-pixel-wide caption is then placed at left
        // 20 + 40 - 20 = 40.
        const int e = m_iconPixels + 4;
        const int wrapWidth = std::max(1, width() - 4 - e);
        const QRect bounds = p.fontMetrics().boundingRect(QRect(0, 0, wrapWidth, 10000), Qt::TextWordWrap, text());
        const int top = (height() - bounds.height()) / 2 + shift;
        const int left = e + (width() - e) / 2 - bounds.width() / 2 + shift;
        p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(QRect(left, top, bounds.width(), bounds.height()), Qt::TextWordWrap | Qt::AlignHCenter, text());
    }
    // The icon is drawn after the caption, so it stays on top where a wide caption reaches it.
    p.drawPixmap(iconX, iconY, icon);
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::WindowText), 1, Qt::DotLine));
        // Inset three pixels so that the focus rectangle lies inside the two bevel lines.
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

} // namespace quorvane

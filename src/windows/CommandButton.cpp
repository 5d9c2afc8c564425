/*
 * Draws a push button's caption in the largest size of its own font, stepping down half a point at
 * a time, that fits the style's contents area. The size is worked out again on every paint from
 * the current text.
 */
#include "windows/CommandButton.h"

#include "windows/FormRoutines.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace quorvane {

QFont CommandButton::captionFont() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The mnemonic's marker is not drawn, so it takes no room ("&&" draws one "&").
    QString shown = text();
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    // The caption must fit the style's contents rectangle with 4 pixels to spare.
    return FontToFit(font(), shown, contents.width() - 4);
}

void CommandButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QFont font = captionFont();
    painter.setFont(font);
    // The style lays the caption out with the option's metrics, so they must match the painter's
    // smaller font.
    option.fontMetrics = QFontMetrics(font);
    painter.drawControl(QStyle::CE_PushButton, option);
}

} // namespace quorvane

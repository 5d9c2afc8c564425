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
    return FontToFit(font(), text(), contents.width() - 4);
}

void CommandButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QFont font = captionFont();
    painter.setFont(font);
    option.fontMetrics = QFontMetrics(font);
    painter.drawControl(QStyle::CE_PushButton, option);
}

} // namespace quorvane

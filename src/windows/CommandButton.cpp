#include "windows/CommandButton.h"

#include "windows/FormRoutines.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace quorvane {

void CommandButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QFont font = FontToFit(this->font(), text(), contents.width() - 4);
    painter.setFont(font);
    option.fontMetrics = QFontMetrics(font);
    painter.drawControl(QStyle::CE_PushButton, option);
}

} // namespace quorvane

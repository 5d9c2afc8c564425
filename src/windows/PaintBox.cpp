/*
 * Paints by calling the owner's painter, and paints nothing without one.
 */
#include "windows/PaintBox.h"

#include <QPainter>

namespace quorvane {

void PaintBox::paintEvent(QPaintEvent *)
{
    if (!m_painter)
        return;
    QPainter p(this);
    m_painter(p);
}

} // namespace quorvane

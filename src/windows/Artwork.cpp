#include "windows/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace quorvane::artwork {

namespace {

const QColor Teal(0, 128, 128);

QPixmap blank(QSize size)
{
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// An isometric box: top, left and right faces around the centre, scaled to the rectangle.
void isometricBlock(QPainter &p, const QRectF &r, const QColor &colour)
{
    const double w = r.width(), h = r.height();
    const QPointF top(r.left() + w / 2, r.top());
    const QPointF left(r.left(), r.top() + h * 0.28);
    const QPointF right(r.right(), r.top() + h * 0.28);
    const QPointF centre(r.left() + w / 2, r.top() + h * 0.56);
    const QPointF bottomLeft(r.left(), r.bottom() - h * 0.28);
    const QPointF bottomRight(r.right(), r.bottom() - h * 0.28);
    const QPointF bottom(r.left() + w / 2, r.bottom());
    p.setPen(QPen(colour.darker(200), std::max(1.0, w / 120)));
    p.setBrush(colour.lighter(140));
    p.drawPolygon(QPolygonF{top, right, centre, left});
    p.setBrush(colour);
    p.drawPolygon(QPolygonF{left, centre, bottom, bottomLeft});
    p.setBrush(colour.darker(130));
    p.drawPolygon(QPolygonF{centre, right, bottomRight, bottom});
}

} // namespace

QPixmap banner(QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, Teal.lighter(130));
    fill.setColorAt(1, Teal.darker(140));
    p.fillRect(pixmap.rect(), fill);
    // A probe above a block: what the wizard is about.
    const double w = size.width();
    const QRectF block(w * 0.15, size.height() * 0.55, w * 0.7, w * 0.55);
    isometricBlock(p, block, QColor(200, 200, 210));
    p.setPen(QPen(QColor(240, 240, 240), std::max(1.0, w / 40)));
    const QPointF tip(w / 2, size.height() * 0.55 + w * 0.08);
    p.drawLine(QPointF(w / 2, size.height() * 0.2), tip);
    p.setBrush(QColor(220, 40, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(tip, w / 18, w / 18);
    return pixmap;
}

QPixmap part(QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(pixmap.rect());
    isometricBlock(p, r.adjusted(r.width() * 0.05, r.height() * 0.05, -r.width() * 0.05, -r.height() * 0.05),
                   QColor(150, 170, 200));
    // A bore in the top face.
    p.setBrush(QColor(60, 70, 90));
    p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.3), r.width() * 0.12, r.height() * 0.06);
    return pixmap;
}

QPixmap remoteControl(QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(pixmap.rect()).adjusted(size.width() * 0.2, 2, -size.width() * 0.2, -2);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(70, 70, 80));
    p.drawRoundedRect(r, r.width() / 8, r.width() / 8);
    // Joystick and keys.
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.25), r.width() * 0.2, r.width() * 0.2);
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.25), r.width() * 0.07, r.width() * 0.07);
    const QColor keys[] = {QColor(40, 160, 60), QColor(230, 200, 40), QColor(60, 110, 200)};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            p.setBrush(keys[(row + column) % 3]);
            const QRectF key(r.left() + r.width() * (0.12 + column * 0.28), r.top() + r.height() * (0.5 + row * 0.14),
                             r.width() * 0.2, r.height() * 0.09);
            p.drawRoundedRect(key, 3, 3);
        }
    return pixmap;
}

QPixmap icon(const QString &key, int size)
{
    QPixmap pixmap = blank(QSize(size, size));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const double line = std::max(1.5, s / 8);
    if (key == u"Default") {
        p.setPen(QPen(QColor(90, 90, 90), line / 2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
    } else if (key == u"Check") {
        p.setPen(QPen(QColor(90, 90, 90), line / 2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
        p.setPen(QPen(QColor(0, 128, 0), line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{QPointF(s * 0.25, s * 0.5), QPointF(s * 0.42, s * 0.7), QPointF(s * 0.78, s * 0.28)});
    } else if (key == u"Internal" || key == u"External") {
        // A bore (inside) or a boss (outside) with the probe's approach.
        p.setPen(QPen(Qt::black, line / 2));
        p.setBrush(key == u"Internal" ? QColor(200, 200, 210) : QColor(150, 170, 200));
        p.drawRect(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
        p.setBrush(key == u"Internal" ? QColor(60, 70, 90) : QColor(200, 210, 230));
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.28, s * 0.28);
        p.setPen(QPen(QColor(200, 30, 30), line / 2));
        const double from = key == u"Internal" ? s * 0.5 : s * 0.02;
        const double to = key == u"Internal" ? s * 0.72 : s * 0.2;
        p.drawLine(QPointF(from, s / 2), QPointF(to, s / 2));
    } else if (key == u"Critical") {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 30));
        p.drawEllipse(QRectF(1, 1, s - 2, s - 2));
        p.setPen(QPen(Qt::white, line, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.32, s * 0.32), QPointF(s * 0.68, s * 0.68));
        p.drawLine(QPointF(s * 0.68, s * 0.32), QPointF(s * 0.32, s * 0.68));
    } else if (key == u"Exclamation") {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 190, 20));
        p.drawPolygon(QPolygonF{QPointF(s / 2, 1), QPointF(s - 1, s - 1), QPointF(1, s - 1)});
        p.setPen(QPen(Qt::black, line, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s / 2, s * 0.35), QPointF(s / 2, s * 0.68));
        p.drawPoint(QPointF(s / 2, s * 0.85));
    } else if (key == u"Information" || key == u"Question") {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 90, 200));
        p.drawEllipse(QRectF(1, 1, s - 2, s - 2));
        QFont font = p.font();
        font.setPixelSize(std::max(1, int(s * 0.7)));
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(pixmap.rect(), Qt::AlignCenter, key == u"Information" ? QStringLiteral("i") : QStringLiteral("?"));
    } else {
        return QPixmap();
    }
    return pixmap;
}

QPixmap windowIcon(int size) { return banner(QSize(size, size)); }

} // namespace quorvane::artwork

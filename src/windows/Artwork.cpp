#include "windows/Artwork.h"

#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

namespace quorvane::artwork {

namespace {

// One of the SVG pictures of resources/windows, for a target of `size` logical pixels on a
// screen of `ratio` device pixels to one: drawn in device pixels so it stays sharp when scaled,
// keeping its own proportions (a round knob stays round) and centred in the target, whose
// remainder stays transparent.
QPixmap render(const QString &name, QSize size, qreal ratio)
{
    QSvgRenderer renderer(QStringLiteral(":/windows/%1.svg").arg(name));
    if (!renderer.isValid())
        return QPixmap();
    ratio = ratio > 0 ? ratio : 1;
    size = size.expandedTo(QSize(1, 1));
    QPixmap pixmap(QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QSizeF picture = renderer.viewBoxF().size();
    if (picture.isEmpty())
        picture = renderer.defaultSize();
    const QSizeF fitted = picture.scaled(QSizeF(size), Qt::KeepAspectRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(QPointF((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2), fitted));
    return pixmap;
}

} // namespace

QPixmap banner(QSize size, qreal ratio) { return render(QStringLiteral("banner"), size, ratio); }
QPixmap part(QSize size, qreal ratio) { return render(QStringLiteral("part"), size, ratio); }
QPixmap remoteControl(QSize size, qreal ratio) { return render(QStringLiteral("remote"), size, ratio); }

QImage backgroundTile()
{
    QSvgRenderer renderer(QStringLiteral(":/windows/tile.svg"));
    if (!renderer.isValid())
        return QImage();
    QImage tile(renderer.defaultSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    tile.fill(Qt::white);
    QPainter p(&tile);
    renderer.render(&p);
    return tile;
}

QPixmap icon(const QString &key, int size, qreal ratio)
{
    static const QStringList keys{QStringLiteral("Default"),     QStringLiteral("Check"),
                                  QStringLiteral("Internal"),    QStringLiteral("External"),
                                  QStringLiteral("Critical"),    QStringLiteral("Question"),
                                  QStringLiteral("Exclamation"), QStringLiteral("Information")};
    if (!keys.contains(key))
        return QPixmap();
    return render(key.toLower(), QSize(size, size), ratio);
}

QIcon windowIcon()
{
    // One picture per size the desktop asks for, each drawn for that size.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(render(QStringLiteral("part"), QSize(size, size), 1));
    return icon;
}

} // namespace quorvane::artwork

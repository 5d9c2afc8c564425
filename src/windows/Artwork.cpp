#include "windows/Artwork.h"

#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

namespace quorvane::artwork {

namespace {

// One of the SVG pictures of resources/windows, drawn at the size asked for.
QPixmap render(const QString &name, QSize size)
{
    QSvgRenderer renderer(QStringLiteral(":/windows/%1.svg").arg(name));
    if (!renderer.isValid())
        return QPixmap();
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    renderer.render(&p);
    return pixmap;
}

} // namespace

QPixmap banner(QSize size) { return render(QStringLiteral("banner"), size); }
QPixmap part(QSize size) { return render(QStringLiteral("part"), size); }
QPixmap remoteControl(QSize size) { return render(QStringLiteral("remote"), size); }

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

QPixmap icon(const QString &key, int size)
{
    static const QStringList keys{QStringLiteral("Default"),     QStringLiteral("Check"),
                                  QStringLiteral("Internal"),    QStringLiteral("External"),
                                  QStringLiteral("Critical"),    QStringLiteral("Question"),
                                  QStringLiteral("Exclamation"), QStringLiteral("Information")};
    if (!keys.contains(key))
        return QPixmap();
    return render(key.toLower(), QSize(size, size));
}

QPixmap windowIcon(int size) { return render(QStringLiteral("part"), QSize(size, size)); }

} // namespace quorvane::artwork

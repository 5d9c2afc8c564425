#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace quorvane {

// The pictures of the agent's windows, drawn from our SVG artwork (resources/windows, compiled
// into the library) at the size asked for, so that they stay crisp at any scale: the banner of
// the wizard, the part in isometric view of the axis page, the remote control unit, the background
// tile of the measure page's graphic, and the icons of the picture buttons and the message box.
// A size is in logical pixels and `ratio` the screen's device pixels per logical pixel: the
// pixmap has that many more pixels and says so. A picture keeps its proportions, centred in the
// size asked for.
namespace artwork {

QPixmap banner(QSize size, qreal ratio = 1);
QPixmap part(QSize size, qreal ratio = 1);
QPixmap remoteControl(QSize size, qreal ratio = 1);
// The tile the measure page's graphic area is papered with, at its own size in pixels (the
// hidden picture "picGL" is sized to it), opaque.
QImage backgroundTile();
// "Default", "Check", "Internal", "External", "Critical", "Question", "Exclamation",
// "Information"; an unknown key gives a null pixmap.
QPixmap icon(const QString &key, int size, qreal ratio = 1);
// The window icon of the wizard, in the sizes a desktop shows it.
QIcon windowIcon();

} // namespace artwork

} // namespace quorvane

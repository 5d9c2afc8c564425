#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace quorvane {

// The pictures of the agent's windows, drawn from our SVG artwork (resources/windows, compiled
// into the library) at the size asked for, so that they stay crisp at any scale: the banner of
// the wizard, the part in isometric view of the axis page, the remote control unit, the background
// tile of the measure page's graphic, and the icons of the picture buttons and the message box.
namespace artwork {

QPixmap banner(QSize size);
QPixmap part(QSize size);
QPixmap remoteControl(QSize size);
// The tile the measure page's graphic area is papered with, at its own size in pixels (the
// hidden picture "picGL" is sized to it), opaque.
QImage backgroundTile();
// "Default", "Check", "Internal", "External", "Critical", "Question", "Exclamation",
// "Information"; an unknown key gives a null pixmap.
QPixmap icon(const QString &key, int size);
// The window icon of the wizard.
QPixmap windowIcon(int size);

} // namespace artwork

} // namespace quorvane

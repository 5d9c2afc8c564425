#include "windows/PartDrawing.h"

#include "graphics/PartGraphic.h"
#include "graphics/RasterSurface.h"
#include "windows/TwipsMapping.h"

#include <QPainter>

namespace quorvane {

PartDrawing::PartDrawing(const TwipsMapping &mapping, QWidget *parent)
    : QWidget(parent), m_mapping(mapping),
      m_surface(std::make_shared<RasterSurface>(QSize(1, 1), mapping.twipsPerPixelX(), mapping.twipsPerPixelY()))
{
    m_surface->setChangeListener([this] { update(); });
    setFocusPolicy(Qt::StrongFocus);
}

PartDrawing::~PartDrawing()
{
    m_surface->setChangeListener({});
}

PartGraphic &PartDrawing::graphic()
{
    if (!m_graphic) {
        m_graphic = std::make_shared<PartGraphic>();
        m_graphic->setGraphicControl(m_surface);
    }
    return *m_graphic;
}

void PartDrawing::releaseGraphic() { m_graphic.reset(); }

void PartDrawing::redraw()
{
    m_surface->Cls();
    if (m_graphic)
        m_graphic->GraphicDraw();
    update();
}

void PartDrawing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_surface->image());
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PartDrawing::resizeEvent(QResizeEvent *)
{
    m_surface->resize(QSize(std::max(1, width()), std::max(1, height())));
    redraw();
}

} // namespace quorvane

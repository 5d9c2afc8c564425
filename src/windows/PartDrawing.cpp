#include "windows/PartDrawing.h"

#include "graphics/PartGraphic.h"
#include "graphics/RasterSurface.h"
#include "windows/Artwork.h"
#include "windows/TwipsMapping.h"

#include <QPainter>

namespace quorvane {

PartDrawing::PartDrawing(const TwipsMapping &mapping, QWidget *parent)
    : QWidget(parent), m_mapping(mapping),
      m_surface(std::make_shared<RasterSurface>(QSize(1, 1), mapping.twipsPerPixelX(), mapping.twipsPerPixelY())),
      m_tile(artwork::backgroundTile())
{
    // The schematic is drawn in blue, which stands out from the pale tiles and from the black
    // and yellow touch points.
    constexpr int32_t Blue = 0xFF0000; // 0x00BBGGRR
    m_surface->setForeColor(Blue);
    m_surface->setFillColor(Blue);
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

void PartDrawing::setTilesTop(int pixels)
{
    if (pixels == m_tilesTop)
        return;
    m_tilesTop = pixels;
    redraw();
}

void PartDrawing::paintTiles()
{
    if (m_tile.isNull())
        return;
    // Whole tiles from the top left, one row and one column more than fit, so that the area is
    // covered whatever its size; what lies outside is clipped.
    const int tw = m_tile.width();
    const int th = m_tile.height();
    const QSize size = m_surface->sizePixels();
    m_surface->paintWith([&](QPainter &p) {
        for (int r = 0; r <= size.height() / th + 1; ++r)
            for (int c = 0; c <= size.width() / tw + 1; ++c)
                p.drawImage(QPoint(c * tw, r * th + m_tilesTop), m_tile);
    });
}

void PartDrawing::redraw()
{
    m_surface->Cls();
    paintTiles();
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

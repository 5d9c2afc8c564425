#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

namespace quorvane {

class PartGraphic;
class RasterSurface;
class TwipsMapping;

// The graphic area of the measure page: a picture box the part graphic draws the feature's
// schematic and touch points on. It keeps its picture on a raster surface of its own size and
// shows it; the part graphic, created on first use, is bound to that surface. Every redraw
// papers the area with the background tile ("picGL") from a top edge the page sets, below the
// feature's help text, and then draws the graphic over it.
class PartDrawing : public QWidget {
    Q_OBJECT
public:
    PartDrawing(const TwipsMapping &mapping, QWidget *parent = nullptr);
    ~PartDrawing() override;

    PartGraphic &graphic();
    bool hasGraphic() const { return m_graphic != nullptr; }
    void releaseGraphic();
    // The picture painted anew: the tiles, then the graphic.
    void redraw();
    const RasterSurface *surface() const { return m_surface.get(); }

    // The background tile and its size in pixels.
    const QImage &tile() const { return m_tile; }
    // Where the first row of tiles starts, in pixels from the top; the picture is redrawn.
    void setTilesTop(int pixels);
    int tilesTop() const { return m_tilesTop; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintTiles();

    const TwipsMapping &m_mapping;
    std::shared_ptr<RasterSurface> m_surface;
    std::shared_ptr<PartGraphic> m_graphic;
    QImage m_tile;
    int m_tilesTop = 0;
};

} // namespace quorvane

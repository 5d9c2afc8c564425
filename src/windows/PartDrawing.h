#pragma once

#include <QWidget>

#include <memory>

namespace quorvane {

class PartGraphic;
class RasterSurface;
class TwipsMapping;

// The graphic area of the measure page: a picture box the part graphic draws the feature's
// schematic and touch points on. It keeps its picture on a raster surface of its own size and
// shows it; the part graphic, created on first use, is bound to that surface.
class PartDrawing : public QWidget {
    Q_OBJECT
public:
    PartDrawing(const TwipsMapping &mapping, QWidget *parent = nullptr);
    ~PartDrawing() override;

    PartGraphic &graphic();
    bool hasGraphic() const { return m_graphic != nullptr; }
    void releaseGraphic();
    // The graphic drawn anew on a clean picture.
    void redraw();
    const RasterSurface *surface() const { return m_surface.get(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    const TwipsMapping &m_mapping;
    std::shared_ptr<RasterSurface> m_surface;
    std::shared_ptr<PartGraphic> m_graphic;
};

} // namespace quorvane

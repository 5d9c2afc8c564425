#pragma once

#include "simhost/Workpiece.h"

#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QWidget>

#include <vector>

namespace quorvane::hostgui {

// The workpiece seen from above: every feature's outline in its pose on the table (the machine's
// X to the right, Y up), the feature being measured picked out, the probe's position and the
// touches taken, each drawn as a dot at its probe centre.
class WorkpieceView : public QWidget {
    Q_OBJECT
public:
    explicit WorkpieceView(QWidget *parent = nullptr);

    void setWorkpiece(sim::Workpiece workpiece);
    void setSelected(const QString &featureName);
    void setTouches(std::vector<Eigen::Vector3d> centres);
    void setProbe(const Eigen::Vector3d &centre);

    // Where a machine position is drawn in the widget.
    QPointF toWidget(const Eigen::Vector3d &machine) const;
    static QColor touchColour() { return QColor(220, 30, 30); }
    static constexpr double TouchRadius = 4.0; // pixels

    QSize sizeHint() const override { return {420, 420}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The table area the drawing shows, in machine millimetres.
    QRectF extent() const;
    void drawFeature(QPainter &p, const sim::WorkpieceFeature &f) const;

    sim::Workpiece m_workpiece;
    QString m_selected;
    std::vector<Eigen::Vector3d> m_touches;
    Eigen::Vector3d m_probe = Eigen::Vector3d::Zero();
    QPolygonF m_block; // the block's outline on the table
    QRectF m_extent;
};

} // namespace quorvane::hostgui

/*
 * Draws the workpiece from above. Each feature kind is reduced to polylines in machine X and Y.
 * setWorkpiece fits a block outline around all of them in the workpiece's turned frame and derives
 * the table extent from that outline. toWidget maps machine millimetres into the widget at one
 * scale. The setters store their value and call update(). paintEvent draws the background, block,
 * dashed machine axes, features, probe and touch dots in that order, so later items lie on top.
 */
#include "hostgui/WorkpieceView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvane::hostgui {

namespace {

using Kind = sim::WorkpieceFeature::Kind;
using Eigen::Vector3d;

constexpr double Margin = 12;     // millimetres of table shown round the block
constexpr double BlockMargin = 6; // millimetres of block round its features
// This is the number of segments per round outline, 5 degrees each, plus a closing point.
constexpr int RoundSteps = 72;

// The largest distance of a few touch sites from the feature's axis: the radius a round
// feature shows from above where its radius field does not say it (the cone's opening).
double radiusSeen(const sim::WorkpieceFeature &f)
{
    double r = 0;
    // Only sites 0 to 11 are sampled. With a unit axis, d minus its part along the axis is the
    // radial offset, so a site 10 mm from the axis counts as 10 at any height.
    for (int n = 0; n < 12; ++n) {
        const Vector3d d = f.site(n).point - f.origin;
        r = std::max(r, (d - d.dot(f.axis) * f.axis).norm());
    }
    return r;
}

// The outline of a feature from above, in machine millimetres (X, Y).
std::vector<QPolygonF> outlines(const sim::WorkpieceFeature &f)
{
    // v is perpendicular to both the axis and u, so rings built from u and v lie in the feature's
    // plane; dropping Z turns them into ellipses when the axis is tilted.
    const Vector3d v = f.axis.cross(f.u).normalized();
    const auto xy = [](const Vector3d &p) { return QPointF(p.x(), p.y()); };
    const auto ring = [&](const Vector3d &centre, const Vector3d &a, const Vector3d &b) {
        QPolygonF poly;
        // i runs to RoundSteps inclusive so the last point repeats the first and drawPolyline
        // closes the ring.
        for (int i = 0; i <= RoundSteps; ++i) {
            const double t = 2 * std::numbers::pi * i / RoundSteps;
            poly << xy(centre + std::cos(t) * a + std::sin(t) * b);
        }
        return poly;
    };
    const auto box = [&](const Vector3d &centre, const Vector3d &a, const Vector3d &b) {
        // The box has five corners with the first repeated, for the same closing reason.
        return QPolygonF{xy(centre - a - b), xy(centre + a - b), xy(centre + a + b), xy(centre - a + b), xy(centre - a - b)};
    };
    switch (f.kind()) {
    case Kind::Circle:
    case Kind::Cylinder:
    case Kind::Sphere:
    case Kind::CircularPlane: return {ring(f.origin, f.radius * f.u, f.radius * v)};
    case Kind::StepBore:
        // A step bore gives two concentric rings, one for each radius.
        return {ring(f.origin, f.radius * f.u, f.radius * v), ring(f.origin, f.radius2 * f.u, f.radius2 * v)};
    case Kind::Cone: {
        const double r = radiusSeen(f);
        // The second ring is 0.08 of the seen radius: with r = 20 mm it has a 1.6 mm radius.
        return {ring(f.origin, r * f.u, r * v), ring(f.origin, 0.08 * r * f.u, 0.08 * r * v)};
    }
    case Kind::Ellipse: return {ring(f.origin, f.radius * f.u, f.radius2 * v)};
    // The box reaches radius either side along u and extent either side along v, so radius 5 and
    // extent 20 draw a 10 by 40 mm box.
    case Kind::Slot: return {box(f.origin, f.radius * f.u, f.extent * v)};
    case Kind::Plane: return {box(f.origin, f.extent * f.u, f.extent * v)};
    // A line is one open segment, 2·extent long along u.
    case Kind::Line: return {QPolygonF{xy(f.origin - f.extent * f.u), xy(f.origin + f.extent * f.u)}};
    case Kind::Point:
    // The cross arms lie along machine X and Y, 2.5 mm each way, whatever the feature's own axes.
    case Kind::RadialPoint: {
        // A small cross on the spot.
        const double s = 2.5;
        return {QPolygonF{xy(f.origin - s * Vector3d::UnitX()), xy(f.origin + s * Vector3d::UnitX())},
                QPolygonF{xy(f.origin - s * Vector3d::UnitY()), xy(f.origin + s * Vector3d::UnitY())}};
    }
    }
    // A kind not listed draws nothing and adds nothing to the block's bounds.
    return {};
}

} // namespace

WorkpieceView::WorkpieceView(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(240, 240);
    setAutoFillBackground(false);
    // Starting with the test block gives the view an extent before any caller sets one; toWidget
    // divides by the extent's size.
    setWorkpiece(sim::Workpiece::testBlock());
}

void WorkpieceView::setWorkpiece(sim::Workpiece workpiece)
{
    m_workpiece = std::move(workpiece);
    // The block: the rectangle, square to the block's own axes, that holds every feature's
    // outline, turned into its pose.
    const double turn = m_workpiece.poseDegrees() * std::numbers::pi / 180;
    const double c = std::cos(turn), s = std::sin(turn);
    double left = 0, right = 0, bottom = 0, top = 0;
    // `first` seeds the bounds from the first point. With no points, the rectangle stays a
    // zero-size one at the origin, and the margins alone make a 12 mm block inside a 36 mm table
    // area.
    bool first = true;
    for (const sim::WorkpieceFeature &f : m_workpiece.features())
        for (const QPolygonF &poly : outlines(f))
            for (const QPointF &q : poly) {
                // This rotates by −turn into the block's own axes. At 90°, c = 0 and s = 1, so the
                // point (10, 0) becomes (0, −10). The corners are turned back by +turn below.
                const double x = c * q.x() + s * q.y(), y = -s * q.x() + c * q.y();
                left = first ? x : std::min(left, x);
                right = first ? x : std::max(right, x);
                bottom = first ? y : std::min(bottom, y);
                top = first ? y : std::max(top, y);
                first = false;
            }
    QRectF own(QPointF(left, bottom), QPointF(right, top));
    own.adjust(-BlockMargin, -BlockMargin, BlockMargin, BlockMargin);
    m_block.clear();
    // The corners are taken in order round the rectangle, so drawPolygon gets its edges in
    // sequence.
    for (const QPointF &q : {own.topLeft(), own.topRight(), own.bottomRight(), own.bottomLeft()})
        m_block << QPointF(c * q.x() - s * q.y(), s * q.x() + c * q.y());
    // The turned block's bounding rectangle is axis-aligned in machine coordinates; Margin is
    // added on every side of it.
    m_extent = m_block.boundingRect().adjusted(-Margin, -Margin, Margin, Margin);
    update();
}

void WorkpieceView::setSelected(const QString &featureName)
{
    // The match is made case-insensitively when drawing; an empty name selects only a feature
    // whose name is empty.
    m_selected = featureName;
    update();
}

void WorkpieceView::setTouches(std::vector<Eigen::Vector3d> centres)
{
    m_touches = std::move(centres);
    update();
}

void WorkpieceView::setProbe(const Eigen::Vector3d &centre)
{
    m_probe = centre;
    update();
}

QRectF WorkpieceView::extent() const { return m_extent; }

QPointF WorkpieceView::toWidget(const Eigen::Vector3d &machine) const
{
    // One scale for both axes, the table area centred; Y grows upward as on the machine.
    const QRectF e = extent();
    // The smaller ratio fits the whole extent. A 300 by 200 pixel widget with a 100 by 100 mm
    // extent gives scale 2, leaving 50 pixels free at each side.
    const double scale = std::min(width() / e.width(), height() / e.height());
    const QPointF centre = e.center();
    // Y is subtracted so that a larger machine Y lands higher in the widget.
    return {width() / 2.0 + (machine.x() - centre.x()) * scale, height() / 2.0 - (machine.y() - centre.y()) * scale};
}

void WorkpieceView::drawFeature(QPainter &p, const sim::WorkpieceFeature &f) const
{
    const bool selected = f.name().compare(m_selected, Qt::CaseInsensitive) == 0;
    p.setPen(QPen(selected ? QColor(30, 90, 200) : QColor(90, 90, 90), selected ? 2.5 : 1.2));
    for (const QPolygonF &poly : outlines(f)) {
        QPolygonF shown;
        for (const QPointF &q : poly)
            shown << toWidget(Vector3d(q.x(), q.y(), 0));
        p.drawPolyline(shown);
    }
}

void WorkpieceView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The view paints its own background because auto-fill is turned off.
    p.fillRect(rect(), QColor(245, 245, 240));

    QPolygonF block;
    for (const QPointF &q : m_block)
        block << toWidget(Vector3d(q.x(), q.y(), 0));
    p.setPen(QPen(QColor(120, 130, 145), 1.5));
    p.setBrush(QColor(215, 220, 228));
    p.drawPolygon(block);
    p.setBrush(Qt::NoBrush);

    const QRectF e = extent();

    // The machine's axes through its origin.
    p.setPen(QPen(QColor(170, 170, 170), 1, Qt::DashLine));
    // Each axis line spans the extent; it falls outside the widget when the extent does not
    // include zero.
    p.drawLine(toWidget({e.left(), 0, 0}), toWidget({e.right(), 0, 0}));
    p.drawLine(toWidget({0, e.top(), 0}), toWidget({0, e.bottom(), 0}));

    for (const sim::WorkpieceFeature &f : m_workpiece.features())
        drawFeature(p, f);

    p.setPen(QPen(QColor(20, 140, 60), 1.5));
    const QPointF probe = toWidget(m_probe);
    // The probe mark is a fixed size in pixels and does not scale with the zoom.
    p.drawEllipse(probe, 6, 6);
    p.drawLine(probe - QPointF(9, 0), probe + QPointF(9, 0));
    p.drawLine(probe - QPointF(0, 9), probe + QPointF(0, 9));

    p.setPen(Qt::NoPen);
    p.setBrush(touchColour());
    // Touches are drawn last, on top of the probe and outlines, at a fixed pixel radius.
    for (const Vector3d &c : m_touches)
        p.drawEllipse(toWidget(c), TouchRadius, TouchRadius);
}

} // namespace quorvane::hostgui

/*
 * Implements the PartGraphic automation object, a schematic of a feature drawn on a host picture
 * control through DrawingSurface. setGraphicControl attaches the surface and reads back its pen,
 * size and centre. setGraphicType chooses a type and sizes the point array to that type's point
 * bounds. MeasuredPoint and setSelectedPoint change a point's marker state and redraw only that
 * marker. Most setters and drawing calls do nothing unless IsDrawable holds, and unusable
 * arguments are dropped rather than raised. Markers change the surface's pen and fill and
 * afterwards restore width and colour from the cached m_graphicWidth and m_graphicColor.
 */
#include "graphics/PartGraphic.h"

#include "automation/AutomationError.h"
#include "automation/BasicConversions.h"
#include "automation/Bind.h"
#include "graphics/SurfaceConstants.h"
#include "graphics/modGraphics.h"

#include <cmath>
#include <optional>

namespace quorvane {

namespace {
// The fewest and most touch points one feature type accepts.
struct Bounds {
    int16_t fewest;
    int16_t most;
};
// There is one entry per type number, from 0 to schematic::RadialPoint, in order, because
// fewestPoints and mostPoints index the table by type.
constexpr Bounds pointBounds[] = {
    {1, 1},                        // point
    {2, PartGraphic::NoLimit},     // line
    {3, PartGraphic::NoLimit},     // plane
    {3, PartGraphic::NoLimit},     // circle
    {5, PartGraphic::NoLimit},     // ellipse
    {5, PartGraphic::NoLimit},     // cylinder
    {4, PartGraphic::NoLimit},     // sphere
    {6, PartGraphic::NoLimit},     // cone
    {3, PartGraphic::NoLimit},     // width
    {3, 3},                        // offset plane
    {6, 6},                        // step cylinder
    {3, PartGraphic::NoLimit},     // circular plane
    {1, 1},                        // radial point
};
bool validType(int16_t type) { return type >= 0 && type <= schematic::RadialPoint; }
} // namespace

// An invalid type gives bounds of 0 and NoLimit, so setPoints then only lifts a negative count to
// 0.
int16_t PartGraphic::fewestPoints(int16_t type) { return validType(type) ? pointBounds[type].fewest : 0; }
int16_t PartGraphic::mostPoints(int16_t type) { return validType(type) ? pointBounds[type].most : NoLimit; }

const DispatchTable<PartGraphic> &PartGraphic::dispatchTable()
{
    using T = PartGraphic;
    // SelectedPoint has only a put, so it cannot be read back. GraphicControl is read through get
    // and assigned only by reference (Set).
    static const DispatchTable<T> table(QStringLiteral("_PartGraphic"), {
        Bind::property("OriginX", &T::OriginX, &T::setOriginX, "value"),
        Bind::property("OriginY", &T::OriginY, &T::setOriginY, "value"),
        Bind::property("Height", &T::Height, &T::setHeight, "value"),
        Bind::property("Width", &T::Width, &T::setWidth, "value"),
        Bind::property("CrossHair", &T::CrossHair, &T::setCrossHair, "value"),
        Bind::property("ShowPoints", &T::ShowPoints, &T::setShowPoints, "value"),
        Bind::property("ShowVector", &T::ShowVector, &T::setShowVector, "value"),
        Bind::property("ShowPlane", &T::ShowPlane, &T::setShowPlane, "value"),
        Bind::property("GraphicColor", &T::GraphicColor, &T::setGraphicColor, "value"),
        Bind::property("GraphicWidth", &T::GraphicWidth, &T::setGraphicWidth, "value"),
        Bind::put("SelectedPoint", &T::setSelectedPoint, {"value"}),
        Bind::property("Points", &T::Points, &T::setPoints, "value"),
        Bind::get("GraphicControl", &T::GraphicControl),
        Bind::putRef("GraphicControl", &T::setGraphicControl, {"value"}),
        Bind::property("GraphicType", &T::GraphicType, &T::setGraphicType, "value"),
        Bind::method("Reset", &T::Reset),
        Bind::method("MeasuredPoint", &T::MeasuredPoint, {"iPointIndex", "bSelection"}),
        Bind::method("GraphicDraw", &T::GraphicDraw),
        Bind::method("GraphicClear", &T::GraphicClear),
    });
    return table;
}

namespace {
// The number in a VARIANT argument; a value that is no number is ignored like any other value the
// object cannot use, since the object raises no errors of its own.
std::optional<double> numberOf(const Variant &value)
{
    try {
        return value.toDouble();
    } catch (const AutomationError &) {
        return std::nullopt;
    }
}
} // namespace

void PartGraphic::putWholeNumber(float &field, const Variant &value)
{
    if (!IsDrawable())
        return;
    // The value is floored, not rounded: 12.7 becomes 12 and -0.5 becomes -1.
    if (const auto number = numberOf(value))
        field = float(std::floor(*number));
}

void PartGraphic::putFlag(bool &field, bool value)
{
    if (IsDrawable())
        field = value;
}

void PartGraphic::setGraphicColor(int32_t colour)
{
    if (!IsDrawable())
        return;
    // The colour is cached before it is written, so DrawPointMarker can restore it after drawing
    // in black.
    m_graphicColor = colour;
    drawingSurface().setForeColor(colour);
}

void PartGraphic::setGraphicWidth(int16_t width)
{
    if (!IsDrawable())
        return;
    m_graphicWidth = width;
    drawingSurface().setDrawWidth(width);
}

void PartGraphic::setGraphicControl(DispatchPtr surface)
{
    m_surface = std::move(surface);
    // Releasing the surface (Set ... = Nothing) leaves nothing to read from.
    if (!m_surface)
        return;
    const DrawingSurface s = drawingSurface();
    m_graphicWidth = s.drawWidth();
    m_graphicColor = s.foreColor();
    m_height = s.height();
    m_width = s.width();
    // The origin is the control's centre in its container's units: left 100 and width 2000 give
    // 1100. The sum is done in double.
    m_originX = float(double(s.left()) + double(m_width) / 2);
    m_originY = float(double(s.top()) + double(m_height) / 2);
    // A transparent fill keeps later Circle calls from painting over what lies inside them.
    s.setFillStyle(surface::FillTransparent);
}

void PartGraphic::setGraphicType(int16_t type)
{
    // An invalid type becomes None, and the point count and array stay as they were.
    if (!validType(type)) {
        m_type = schematic::None;
        return;
    }
    m_type = type;
    // This is cleared first, so the setPoints below leaves m_projected alone.
    m_useProjected = false;
    // The current count is clamped to the new type's bounds: 2 points switching to a circle (3 or
    // more) become 3.
    setPoints(m_points);
    // assign discards every earlier position and state, whereas setPoints alone keeps existing
    // entries. Index 0 is never used; points are 1..m_points.
    m_pointArray.assign(std::size_t(m_points) + 1, GraphicPoint{});
}

void PartGraphic::setPoints(int16_t points)
{
    if (!IsDrawable())
        return;
    // For an offset plane with bounds {3, 3}, a request for 5 gives 3.
    m_points = std::min(std::max(points, fewestPoints(m_type)), mostPoints(m_type));
    m_pointArray.resize(std::size_t(m_points) + 1);
    if (m_useProjected)
        m_projected.resize(std::size_t(m_points) + 1);
}

void PartGraphic::Reset()
{
    m_crossHair = m_showPoints = m_showVector = false;
    m_showPlane = true;
    m_height = m_width = m_originX = m_originY = 0;
    m_surface.reset();
    m_type = schematic::None;
    m_points = 0;
    m_pointArray.clear();
    m_projected.clear();
    m_useProjected = false;
}

void PartGraphic::MeasuredPoint(int16_t pointIndex, bool selection)
{
    // Indices are 1-based; an index out of range, or hidden points, leave everything unchanged.
    if (!IsDrawable() || !m_showPoints || pointIndex < 1 || pointIndex > m_points)
        return;
    m_pointArray[std::size_t(pointIndex)].Measured = selection;
    redrawMarker(pointIndex);
}

void PartGraphic::setSelectedPoint(const Variant &point)
{
    if (!IsDrawable() || !m_showPoints)
        return;
    const auto number = numberOf(point);
    // The range is checked before rounding, so with 4 points 4.5 is ignored, while 2.5 passes and
    // rounds half-even to 2.
    if (!number || *number < 1 || *number > m_points)
        return;
    const auto index = int16_t(basic::roundHalfEven(*number));
    drawingSurface().setFillStyle(surface::FillTransparent);
    // Only markers that were selected are cleared and redrawn, so each call redraws at most the
    // old markers and the new one.
    for (int16_t i = 1; i <= m_points; ++i) {
        if (m_pointArray[std::size_t(i)].Selected) {
            m_pointArray[std::size_t(i)].Selected = false;
            redrawMarker(i);
        }
    }
    m_pointArray[std::size_t(index)].Selected = true;
    redrawMarker(index);
}

void PartGraphic::redrawMarker(int16_t index)
{
    const GraphicPoint &p = m_pointArray[std::size_t(index)];
    DrawPointMarker(p.X, p.Y, p.Selected, p.Measured);
    // A projected copy is drawn with the main point's state; the size check covers an m_projected
    // shorter than the point array.
    if (m_useProjected && std::size_t(index) < m_projected.size()) {
        const GraphicPoint &q = m_projected[std::size_t(index)];
        DrawPointMarker(q.X, q.Y, p.Selected, p.Measured);
    }
}

void PartGraphic::GraphicDraw()
{
    if (!IsDrawable())
        return;
    // Circle, circular plane and radial point share one drawing. None and any other value draw
    // nothing.
    switch (m_type) {
    case schematic::Point: DrawPointGraphic(); break;
    case schematic::Line: DrawLineGraphic(); break;
    case schematic::Plane: DrawPlaneGraphic(); break;
    case schematic::Circle:
    case schematic::CircularPlane:
    case schematic::RadialPoint: DrawCircleGraphic(); break;
    case schematic::Ellipse: DrawEllipseGraphic(); break;
    case schematic::Cylinder: DrawCylinderGraphic(); break;
    case schematic::Sphere: DrawSphereGraphic(); break;
    case schematic::Cone: DrawConeGraphic(); break;
    case schematic::Width: DrawWidthGraphic(); break;
    case schematic::OffsetPlane: DrawOffsetPlaneGraphic(); break;
    case schematic::StepCylinder: DrawStepCylinderGraphic(); break;
    default: break;
    }
}

void PartGraphic::GraphicClear()
{
    if (IsDrawable())
        drawingSurface().clear();
}

void PartGraphic::DrawPointMarker(float x, float y, bool selected, bool measured)
{
    const DrawingSurface s = drawingSurface();
    // Style, fill style and fill colour are saved from the surface; width and fore colour are
    // restored from the cached fields instead.
    const int16_t style = s.drawStyle();
    const int16_t fillStyle = s.fillStyle();
    const int32_t fillColour = s.fillColor();
    s.setDrawWidth(1);
    s.setFillStyle(surface::FillSolid);
    s.setForeColor(surface::Black);
    s.setFillColor(measured ? surface::Yellow : surface::White);
    // The outer disc has a radius of 60 twips, filled yellow once measured and white otherwise.
    modGraphics::DrawCircle(s, x, y, 60, surface::FillSolid);
    s.setDrawStyle(surface::Solid);
    s.setFillColor(surface::Black);
    // A selected point gets a black inner disc of radius 30 in place of the plus.
    if (selected) {
        modGraphics::DrawCircle(s, x, y, 30, surface::FillSolid);
    } else {
        // Each arm ends at +45: the surface leaves a line's last pixel off, so the plus comes
        // out even on the screen's pixel grid.
        modGraphics::DrawLine(s, x, y - 30, x, y + 45);
        modGraphics::DrawLine(s, x - 30, y, x + 45, y);
    }
    s.setDrawStyle(style);
    s.setFillStyle(fillStyle);
    s.setFillColor(fillColour);
    // The surface is reset to this object's own width and colour, not to what it held before the
    // marker.
    s.setDrawWidth(m_graphicWidth);
    s.setForeColor(m_graphicColor);
}

void PartGraphic::DrawVectorMark(float x, float y, float length)
{
    const DrawingSurface s = drawingSurface();
    // Only the fore colour is saved, because the arrow changes nothing else before it is drawn in
    // red.
    const int32_t colour = s.foreColor();
    s.setForeColor(surface::Red);
    modGraphics::DrawArrow(s, x, y, length);
    s.setForeColor(colour);
}

} // namespace quorvane

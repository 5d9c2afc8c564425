#pragma once

#include "automation/DispatchObject.h"
#include "graphics/DrawingSurface.h"
#include "graphics/GraphicPoint.h"

#include <vector>

namespace quorvane {

// The GraphicType codes of the schematics.
namespace schematic {
inline constexpr int16_t None = -1;
inline constexpr int16_t Point = 0;
inline constexpr int16_t Line = 1;
inline constexpr int16_t Plane = 2;
inline constexpr int16_t Circle = 3;
inline constexpr int16_t Ellipse = 4;
inline constexpr int16_t Cylinder = 5;
inline constexpr int16_t Sphere = 6;
inline constexpr int16_t Cone = 7;
inline constexpr int16_t Width = 8;
inline constexpr int16_t OffsetPlane = 9;
inline constexpr int16_t StepCylinder = 10;
inline constexpr int16_t CircularPlane = 11;
inline constexpr int16_t RadialPoint = 12;
} // namespace schematic

// The schematic picture of one feature with its touch points, drawn on a surface the client
// hands over ("Quorvane.PartGraphic"). The object keeps only the layout and the flags of the
// points; the picture lives on the surface, so every GraphicDraw rebuilds it from them.
// Until it has both a type and a surface the object is not drawable: reads give 0, False,
// Empty or Nothing and writes other than GraphicControl and GraphicType are ignored.
class PartGraphic : public DispatchObject<PartGraphic> {
public:
    static constexpr int16_t NoLimit = 0x7FFF;
    static int16_t fewestPoints(int16_t type);
    static int16_t mostPoints(int16_t type);

    PartGraphic() = default;

    static const DispatchTable<PartGraphic> &dispatchTable();
    QString errorSource() const override { return QStringLiteral("Quorvane.PartGraphic"); }

    // The interface members, in interface order.
    Variant OriginX() const { return singleOrEmpty(m_originX); }
    void setOriginX(const Variant &value) { putWholeNumber(m_originX, value); }
    Variant OriginY() const { return singleOrEmpty(m_originY); }
    void setOriginY(const Variant &value) { putWholeNumber(m_originY, value); }
    Variant Height() const { return singleOrEmpty(m_height); }
    void setHeight(const Variant &value) { putWholeNumber(m_height, value); }
    Variant Width() const { return singleOrEmpty(m_width); }
    void setWidth(const Variant &value) { putWholeNumber(m_width, value); }
    bool CrossHair() const { return IsDrawable() && m_crossHair; }
    void setCrossHair(bool value) { putFlag(m_crossHair, value); }
    bool ShowPoints() const { return IsDrawable() && m_showPoints; }
    void setShowPoints(bool value) { putFlag(m_showPoints, value); }
    bool ShowVector() const { return IsDrawable() && m_showVector; }
    void setShowVector(bool value) { putFlag(m_showVector, value); }
    bool ShowPlane() const { return IsDrawable() && m_showPlane; }
    void setShowPlane(bool value) { putFlag(m_showPlane, value); }
    int32_t GraphicColor() const { return IsDrawable() ? m_graphicColor : 0; }
    void setGraphicColor(int32_t colour);
    int16_t GraphicWidth() const { return IsDrawable() ? m_graphicWidth : 0; }
    void setGraphicWidth(int16_t width);
    void setSelectedPoint(const Variant &point);
    int16_t Points() const { return IsDrawable() ? m_points : 0; }
    void setPoints(int16_t points);
    DispatchPtr GraphicControl() const { return IsDrawable() ? m_surface : DispatchPtr(); }
    void setGraphicControl(DispatchPtr surface);
    int16_t GraphicType() const { return IsDrawable() ? m_type : 0; }
    void setGraphicType(int16_t type);
    void Reset();
    void MeasuredPoint(int16_t pointIndex, bool selection);
    void GraphicDraw();
    void GraphicClear();

    bool IsDrawable() const { return m_type != schematic::None && m_surface != nullptr; }

    // The stored state, whether or not the object is drawable (index 0 of the arrays is unused).
    int16_t storedType() const { return m_type; }
    int16_t storedPoints() const { return m_points; }
    int32_t storedGraphicColor() const { return m_graphicColor; }
    int16_t storedGraphicWidth() const { return m_graphicWidth; }
    const std::vector<GraphicPoint> &pointArray() const { return m_pointArray; }
    const std::vector<GraphicPoint> &projectedPoints() const { return m_projected; }
    bool useProjectedPoints() const { return m_useProjected; }

private:
    // The surface handed over by GraphicControl; only while the object is drawable.
    DrawingSurface drawingSurface() const { return *m_surface; }
    Variant singleOrEmpty(float value) const { return IsDrawable() ? Variant(value) : Variant(); }
    void putWholeNumber(float &field, const Variant &value);
    void putFlag(bool &field, bool value);

    // Markers.
    void DrawPointMarker(float x, float y, bool selected, bool measured);
    void DrawVectorMark(float x, float y, float length);
    void redrawMarker(int16_t index);
    // Stores point i and, where the schematic has a second view, its projection; draws both markers.
    void placePoint(int16_t index, double x, double y);
    void placePoint(int16_t index, double x, double y, double projectedX, double projectedY);
    void startProjectedPoints();

    // The schematics.
    void DrawPointGraphic();
    void DrawLineGraphic();
    void DrawPlaneGraphic();
    void DrawCircleGraphic();
    void DrawEllipseGraphic();
    void DrawCylinderGraphic();
    void DrawSphereGraphic();
    void DrawConeGraphic();
    void DrawWidthGraphic();
    void DrawOffsetPlaneGraphic();
    void DrawStepCylinderGraphic();
    void DrawReferencePlane();
    void DrawCentreLines(double x, double y);

    int16_t m_type = schematic::None;
    DispatchPtr m_surface;
    int32_t m_graphicColor = 0;
    int16_t m_graphicWidth = 0;
    bool m_crossHair = false;
    bool m_showPoints = false;
    bool m_showVector = false;
    bool m_showPlane = true;
    float m_originX = 0;
    float m_originY = 0;
    float m_width = 0;
    float m_height = 0;
    int16_t m_points = 0;
    std::vector<GraphicPoint> m_pointArray;
    std::vector<GraphicPoint> m_projected;
    bool m_useProjected = false;
};

} // namespace quorvane

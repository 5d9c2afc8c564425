// The schematic of each feature type: outline, point layout and markers. Every routine writes
// the position of every point, whether or not markers are shown, because SelectedPoint and
// MeasuredPoint later redraw single markers at the stored positions.
#include "graphics/PartGraphic.h"

#include "graphics/SurfaceConstants.h"
#include "graphics/modGraphics.h"

#include <cmath>

namespace quorvane {

using namespace modGraphics;

namespace {
// Angles pass through DegreesToRadians in single precision before the double cosine or sine, so 90
// and 270 degrees give a tiny nonzero cosine rather than 0.
double cosOf(double degrees) { return std::cos(double(DegreesToRadians(float(degrees)))); }
double sinOf(double degrees) { return std::sin(double(DegreesToRadians(float(degrees)))); }
// These split n points between two circles or lines, with the odd point going to the first: 5
// gives 3 and 2, and 6 gives 3 and 3.
int16_t halfUp(int16_t n) { return int16_t((n + 1) / 2); }
int16_t halfDown(int16_t n) { return int16_t(n / 2); }
} // namespace

// A type set before the surface keeps a point count below the type's fewest (the bounds apply
// only to a drawable object), so a layout may name points the array lacks; those are skipped.
void PartGraphic::placePoint(int16_t index, double x, double y)
{
    // A negative index also stops here, because its size_t conversion is far beyond any array
    // size.
    if (std::size_t(index) >= m_pointArray.size())
        return;
    GraphicPoint &p = m_pointArray[std::size_t(index)];
    p.X = float(x);
    p.Y = float(y);
    if (m_showPoints)
        DrawPointMarker(p.X, p.Y, p.Selected, p.Measured);
}

void PartGraphic::placePoint(int16_t index, double x, double y, double projectedX, double projectedY)
{
    if (std::size_t(index) >= m_pointArray.size() || std::size_t(index) >= m_projected.size())
        return;
    GraphicPoint &q = m_projected[std::size_t(index)];
    q.X = float(projectedX);
    q.Y = float(projectedY);
    // The main marker is drawn first; the projected marker then reuses the main point's Selected
    // and Measured flags, so both views mark a point alike.
    placePoint(index, x, y);
    if (m_showPoints) {
        const GraphicPoint &p = m_pointArray[std::size_t(index)];
        DrawPointMarker(q.X, q.Y, p.Selected, p.Measured);
    }
}

void PartGraphic::startProjectedPoints()
{
    m_useProjected = true;
    // The array is rebuilt on each draw at m_points + 1, so no projection from an earlier layout
    // survives; with m_points 0 it holds only index 0 and every projected placement is skipped.
    m_projected.assign(std::size_t(m_points) + 1, GraphicPoint{});
}

void PartGraphic::DrawCentreLines(double x, double y)
{
    DrawCrossHair(drawingSurface(), float(x), float(y), m_width, m_height);
}

void PartGraphic::DrawReferencePlane()
{
    const double OX = m_originX, OY = m_originY, W = m_width, H = m_height;
    const double top = OY - H / 2, bottom = OY + H / 2;
    // The four x values step by W/4 across the width W, and top and bottom lie H/2 either side of
    // OY; DrawPlaneGraphic places its points within this outline.
    DrawQuad(drawingSurface(), float(OX - W / 2), float(OX - W / 4), float(OX + W / 4), float(OX + W / 2), float(top),
             float(bottom));
}

void PartGraphic::DrawPointGraphic()
{
    const double OX = m_originX, OY = m_originY, H = m_height;
    if (m_crossHair)
        DrawCentreLines(OX, OY);
    // The width is set only after the centre lines, so those lines keep whatever width the surface
    // already had.
    drawingSurface().setDrawWidth(2);
    if (m_showPlane)
        DrawReferencePlane();
    placePoint(1, OX, OY);
    if (m_showVector)
        DrawVectorMark(float(OX), float(OY), float(0.75 * H));
}

void PartGraphic::DrawLineGraphic()
{
    const double OX = m_originX, OY = m_originY, W = m_width, H = m_height;
    const double top = OY - H / 2, bottom = OY + H / 2, xl = OX - W / 4, xr = OX + W / 4;
    const int16_t n = m_points;
    if (m_crossHair)
        DrawCentreLines(OX, OY);
    drawingSurface().setDrawWidth(2);
    if (m_showPlane)
        DrawReferencePlane();
    DrawLine(drawingSurface(), float(xl), float(bottom - 180), float(xr), float(top + 180));
    // The n >= 2 test keeps n - 1 from being 0. Example W = 4000, H = 2000, origin (2000, 1000), n
    // = 3: the points are (1000, 1820), (2000, 1000) and (3000, 180), which are the drawn line's
    // two ends and its middle.
    for (int16_t i = 1; n >= 2 && i <= n; ++i)
        placePoint(i, xl + (i - 1) * (xr - xl) / (n - 1), bottom - 180 - (i - 1) * (bottom - top - 360) / (n - 1));
    if (m_showVector)
        DrawVectorMark(float(xl), float(top), float(0.75 * H));
}

void PartGraphic::DrawPlaneGraphic()
{
    const double OX = m_originX, OY = m_originY, W = m_width, H = m_height;
    const double bottom = OY + H / 2;
    const int n = m_points;
    if (m_crossHair)
        DrawCentreLines(OX, OY);
    drawingSurface().setDrawWidth(2);
    // The reference plane is drawn whatever ShowPlane says, unlike in the point and line
    // schematics.
    DrawReferencePlane();
    // Rows across the parallelogram, up one column and down the next; where the last row is
    // short, a column's last point moves to its far edge so the points still span the plane.
    const int k = n == 3 ? 3 : 4;
    // With one row the row step is H, so the odd columns land on the top edge: n = 4 gives (OX -
    // W/2, bottom), (OX, top), (OX, bottom) and (OX + W/2, top).
    const int rows = (n + k - 1) / k;
    const double rowStep = rows == 1 ? H : H / (rows - 1);
    const double shift = rows == 1 ? W / 4 : (W / 4) / (rows - 1);
    const double colStep = (3 * W / 4) / (k - 1);
    for (int i = 1; i <= n; ++i) {
        const int col = (i - 1) % k;
        const int q = (i - 1) / k;
        int row;
        // Example n = 10: k = 4 and rows = 3. Columns 2 and 3 get only two points each, so the i +
        // k > n tests send point 7 to row 2 and point 8 to row 0 instead of both to row 1.
        if (col % 2 == 0) {
            row = q;
            if (row > 0 && row + 1 < rows && i + k > n)
                row = row + 1;
        } else if (n == k) {
            row = rows - q;
        } else {
            row = rows - q - 1;
            if (row > 0 && row + 1 != rows && i + k > n)
                row = 0;
        }
        placePoint(int16_t(i), (OX - W / 2) + colStep * col + shift * row, bottom - rowStep * row);
    }
    if (m_showVector)
        DrawVectorMark(float(OX), float(OY), float(0.75 * H));
}

void PartGraphic::DrawCircleGraphic()
{
    const DrawingSurface s = drawingSurface();
    const double OX = m_originX, OY = m_originY, W = m_width, H = m_height;
    const int16_t n = m_points;
    const int16_t fillStyle = s.fillStyle();
    // The circle fits the smaller of width and height. Points start right of the centre and Y
    // grows with the sine, so n = 4 gives (OX + R, OY), (OX, OY + R), (OX - R, OY) and (OX, OY -
    // R).
    const double R = H > W ? W / 2 : H / 2;
    s.setDrawWidth(2);
    s.setFillStyle(surface::FillTransparent);
    s.setForeColor(surface::Blue);
    if (m_crossHair)
        DrawCentreLines(OX, OY);
    DeviceCircle(s, float(OX), float(OY), float(R));
    for (int16_t i = 1; i <= n; ++i) {
        const double a = (i - 1) * 360.0 / n;
        placePoint(i, OX + R * cosOf(a), OY + R * sinOf(a));
    }
    s.setFillStyle(fillStyle);
}

void PartGraphic::DrawEllipseGraphic()
{
    const double OX = m_originX, OY = m_originY, W = m_width, H = m_height;
    const int16_t n = m_points;
    if (m_crossHair)
        DrawCentreLines(OX, OY);
    drawingSurface().setDrawWidth(2);
    const double R = H > W ? W / 2 : H / 2;
    DeviceEllipse(drawingSurface(), float(OX), float(OY), float(R), 0.5f);
    for (int16_t i = 1; i <= n; ++i) {
        const double a = (i - 1) * 360.0 / n;
        placePoint(i, OX + R * cosOf(a), OY - 0.5 * R * sinOf(a));
    }
}

void PartGraphic::DrawCylinderGraphic()
{
    const double OX = m_originX, OY = m_originY, W = m_width, H = m_height;
    const int16_t n = m_points;
    startProjectedPoints();
    drawingSurface().setDrawWidth(2);
    // Example W = 6000, H = 3000, OX = 3000: R = 1200, cx = 5000, xL = 0 and L = 3620, so the side
    // view ends 180 short of the end view's circle.
    const double R = H > W / 5 ? W / 5 : H;
    const double cx = OX + W / 3, xL = OX - W / 2, L = cx - R - 180 - xL;
    if (m_crossHair)
        DrawCentreLines(cx, OY);
    DeviceCircle(drawingSurface(), float(cx), float(OY), float(R));
    DrawRectangle(drawingSurface(), float(xL), float(OY + R), float(xL + L), float(OY - R));
    for (int16_t i = 1; i <= n; ++i) {
        const double a = (i - 1) * 360.0 / n;
        // Compared as stored: at 90 and 270 degrees the cosine is a rounding error away from 0,
        // and the single-precision X is exactly the centre, which belongs to the left end.
        const float X = float(cx + R * cosOf(a));
        const double Y = OY + R * sinOf(a);
        // Points on or left of the centre project to the side view's left end and the rest to its
        // right end, keeping their Y; with n = 4 only point 1 goes right.
        placePoint(i, X, Y, X <= float(cx) ? xL : xL + L, Y);
    }
}

void PartGraphic::DrawSphereGraphic()
{
    const double OX = m_originX, OY = m_originY, W = m_width, H = m_height;
    const int16_t n = m_points;
    startProjectedPoints();
    drawingSurface().setDrawWidth(2);
    const double R = H > W / 4 ? W / 4 : H;
    const double c1 = OX + W / 4, c2 = OX - W / 4 - 360;
    if (m_crossHair) {
        DrawCentreLines(c1, OY);
        DrawCentreLines(c2, OY);
    }
    DeviceCircle(drawingSurface(), float(c1), float(OY), float(R));
    DrawArc(drawingSurface(), float(c2), float(OY), float(R), 270, 90);
    // Point 1 is the circle's centre, projected to (c2 + R, OY). The other n - 1 points go evenly
    // round the circle and project onto x = c2. With n = 1 the loop never runs, so n - 1 = 0 never
    // divides.
    placePoint(1, c1, OY, c2 + R, OY);
    for (int16_t j = 1; j <= n - 1; ++j) {
        const double a = (j - 1) * 360.0 / (n - 1);
        const double Y = OY + R * sinOf(a);
        placePoint(int16_t(j + 1), c1 + R * cosOf(a), Y, c2, Y);
    }
}

void PartGraphic::DrawConeGraphic()
{
    const double OX = m_originX, OY = m_originY, W = m_width, H = m_height;
    drawingSurface().setDrawWidth(2);
    // The cone schematic has room for exactly three points on each circle.
    setPoints(6);
    // The count is read after setPoints(6) and before startProjectedPoints, so the layout and the
    // projected array use the same count.
    const int16_t n = m_points;
    startProjectedPoints();
    const double R1 = H > W / 5 ? W / 5 : H;
    const double R2 = R1 / 1.75;
    const double cx = OX + W / 3, xL = OX - W / 2, L = cx - R1 - 180 - xL;
    if (m_crossHair)
        DrawCentreLines(cx, OY);
    DeviceCircle(drawingSurface(), float(cx), float(OY), float(R1));
    DeviceCircle(drawingSurface(), float(cx), float(OY), float(R2));
    DrawLine(drawingSurface(), float(xL), float(OY + R1), float(xL), float(OY - R1));
    DrawLine(drawingSurface(), Continue, 0, float(xL + L), float(OY - R2));
    DrawLine(drawingSurface(), Continue, 0, float(xL + L), float(OY + R2));
    DrawLine(drawingSurface(), Continue, 0, float(xL), float(OY + R1));
    // Small-circle points use -cos and -sin, so they start half a turn round at 9 o'clock. They
    // project to the narrow end xL + L, where their Y stays within ±R2, like the outline there.
    const int16_t c = halfUp(n), m = halfDown(n);
    for (int16_t i = 1; i <= c; ++i) {
        const double a = (i - 1) * 360.0 / c;
        const double Y = OY + R1 * sinOf(a);
        placePoint(i, cx + R1 * cosOf(a), Y, xL, Y);
    }
    for (int16_t j = 1; j <= m; ++j) {
        const double a = (j - 1) * 360.0 / m;
        const double Y = OY - R2 * sinOf(a);
        placePoint(int16_t(c + j), cx - R2 * cosOf(a), Y, xL + L, Y);
    }
}

void PartGraphic::DrawWidthGraphic()
{
    const DrawingSurface s = drawingSurface();
    const double OX = m_originX, OY = m_originY, W = m_width, H = m_height;
    const int16_t n = m_points;
    if (m_crossHair) {
        const int16_t style = s.drawStyle();
        s.setDrawStyle(surface::DashDotDot);
        s.setDrawWidth(1);
        s.setForeColor(surface::Black);
        DrawLine(s, float(OX - W / 2), float(OY), float(OX + W / 2), float(OY));
        s.setDrawStyle(style);
        // After the dash-dot-dot line the pen is set to the object's own width and colour, not to
        // what the surface had before.
        s.setDrawWidth(m_graphicWidth);
        s.setForeColor(m_graphicColor);
    }
    s.setDrawWidth(2);
    const double a = W - 360, x0 = OX - a / 2, y1 = OY - H / 3, y2 = OY + H / 3;
    DrawLine(s, float(x0), float(y1), float(x0 + a), float(y1));
    DrawLine(s, float(x0), float(y2), float(x0 + a), float(y2));
    const int16_t c = halfUp(n), m = halfDown(n);
    // Spacing is the floor of the line length over count + 1: W = 4360 and n = 5 give a = 4000,
    // upper points at 1000, 2000 and 3000 from x0, and lower points at 1333 and 2666.
    const double d1 = std::floor(a / (c + 1)), d2 = std::floor(a / (m + 1));
    for (int16_t i = 1; i <= c; ++i)
        placePoint(i, x0 + i * d1, y1);
    for (int16_t j = 1; j <= m; ++j)
        placePoint(int16_t(c + j), x0 + j * d2, y2);
}

void PartGraphic::DrawOffsetPlaneGraphic()
{
    const DrawingSurface s = drawingSurface();
    const double OX = m_originX, OY = m_originY, W = m_width, H = m_height;
    s.setDrawWidth(2);
    // Planes 1..3 (index 0 unused): upper edge, lower edge, left corner.
    const double yU[] = {0, OY + H / 6, OY, OY - H / 2};
    const double yL[] = {0, OY + H / 2, OY + H / 3, OY - H / 6};
    const double xS[] = {0, OX - W / 8, OX - W / 2, OX};
    // Each plane takes the x values xS, xS + W/8, xS + 3W/8 and xS + W/2, which is half the steps
    // DrawReferencePlane uses.
    const double m = W / 8, t = 3 * W / 8;
    for (int k = 1; k <= 3; ++k)
        DrawQuad(s, float(xS[k]), float(xS[k] + m), float(xS[k] + t), float(xS[k] + m + t), float(yU[k]),
                 float(yL[k]));
    DrawLine(s, float(xS[2] + t), float(yL[2]), float(xS[1]), float(yL[1]));
    DrawLine(s, float(xS[3]), float(yL[3]), float(xS[1] + m), float(yU[1]));
    DrawLine(s, float(xS[3] + t), float(yL[3]), float(xS[1] + m + t), float(yU[1]));

    // The points' positions are fixed; their markers come after the dimension marks.
    const double px[] = {0, OX + W / 8, OX - W / 4, OX + W / 4};
    const double py[] = {0, OY + H / 3, OY + H / 6, OY - H / 3};
    for (std::size_t i = 1; i <= 3 && i < m_pointArray.size(); ++i) {
        m_pointArray[i].X = float(px[i]);
        m_pointArray[i].Y = float(py[i]);
    }

    const int32_t colour = s.foreColor();
    const int16_t width = s.drawWidth();
    s.setForeColor(surface::Black);
    s.setDrawWidth(1);
    // The first dimension spans the lower edges of planes 1 and 2, H/6 apart; the second spans
    // yL[3] to yU[1], H/3 apart.
    DrawLine(s, float(xS[1] - 60), float(yL[1]), float(xS[2] - 240), float(yL[1]));
    DrawLine(s, float(xS[2] - 60), float(yL[2]), float(xS[2] - 240), float(yL[2]));
    DrawLine(s, float(xS[2] - 150), float(yL[1]), float(xS[2] - 150), float(yL[2]));
    const double e = m + t + 60;
    DrawLine(s, float(xS[1] + e), float(yL[3]), float(xS[3] + e), float(yL[3]));
    DrawLine(s, float(xS[1] + e), float(yU[1]), float(xS[3] + e), float(yU[1]));
    const double xMark = xS[1] + e + (xS[3] - xS[1]) / 2;
    DrawLine(s, float(xMark), float(yL[3]), float(xMark), float(yU[1]));
    s.setForeColor(colour);
    s.setDrawWidth(width);

    if (m_showPoints)
        for (std::size_t i = 1; i <= 3 && i < m_pointArray.size(); ++i)
            DrawPointMarker(m_pointArray[i].X, m_pointArray[i].Y, m_pointArray[i].Selected, m_pointArray[i].Measured);
    if (m_showVector)
        DrawVectorMark(float(OX), float(OY + H / 6), float(4 * H / 6));
}

void PartGraphic::DrawStepCylinderGraphic()
{
    const double OX = m_originX, OY = m_originY, W = m_width, H = m_height;
    const int16_t n = m_points;
    startProjectedPoints();
    drawingSurface().setDrawWidth(2);
    const double R1 = H > W / 5 ? W / 5 : H;
    const double R2 = R1 / 1.75;
    const double cx = OX + W / 3, xL = OX - W / 2, s = W / 6, xM = xL + s, d = W / 3;
    if (m_crossHair)
        DrawCentreLines(cx, OY);
    DeviceCircle(drawingSurface(), float(cx), float(OY), float(R1));
    DeviceCircle(drawingSurface(), float(cx), float(OY), float(R2));
    DrawRectangle(drawingSurface(), float(xL), float(OY + R1), float(xL + s), float(OY - R1));
    DrawRectangle(drawingSurface(), float(xM), float(OY + R2), float(xM + d), float(OY - R2));
    const int16_t c = halfUp(n), m = halfDown(n);
    // The steps are whole degrees from integer division, and zero for an empty circle so nothing
    // is divided by zero: c = 3 gives 120, while c = 7 gives 51 and leaves a 54-degree last gap.
    const int g1 = c > 0 ? 360 / c : 0, g2 = m > 0 ? 360 / m : 0;
    for (int16_t i = 1; i <= c; ++i) {
        const double a = (i - 1) * g1;
        const double Y = OY + R1 * sinOf(a);
        placePoint(i, cx + R1 * cosOf(a), Y, xL, Y);
    }
    for (int16_t j = 1; j <= m; ++j) {
        const double a = (j - 1) * g2;
        const double Y = OY - R2 * sinOf(a);
        placePoint(int16_t(c + j), cx - R2 * cosOf(a), Y, xM + d, Y);
    }
}

} // namespace quorvane

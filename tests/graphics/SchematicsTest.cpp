/*
 * Drives PartGraphic through its named properties and calls on a RecordingSurface, then checks the
 * logged drawing calls and the computed point positions for each schematic type. The Wizard
 * fixture fixes one box, so every expected coordinate follows from origin (3000, 2000), width 3000
 * and height 2000. Parameterised suites compare whole call logs for outlines, the 1-based point
 * arrays, and, for the round types, the second array of projected points shown in a side view. The
 * remaining tests cover point-count resizing, marker order and colours, the pen state left after
 * drawing, and drawing when the type was set before any surface.
 */
#include "automation/BasicConversions.h"
#include "graphics/PartGraphic.h"
#include "graphics/RecordingSurface.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>

namespace quorvane {
namespace {

// The wizard's settings on a 6000 x 4000 twip box: origin at the centre, half the box as extent.
struct Wizard {
    // Shared with the PartGraphic through putRef, so the test can read back the log of every call
    // the graphic makes on it.
    std::shared_ptr<RecordingSurface> surface = std::make_shared<RecordingSurface>(6000, 4000);
    PartGraphic pg;

    // The surface is attached before the type, unlike in TypeBeforeSurface, and Points is put
    // last, after the type and the box it applies to.
    Wizard(int16_t type, int16_t points, bool showPoints = true)
    {
        pg.putRef(u"GraphicControl", surface);
        pg.call(u"GraphicClear");
        pg.put(u"GraphicType", type);
        pg.put(u"ShowPoints", showPoints);
        pg.put(u"OriginX", 3000);
        pg.put(u"OriginY", 2000);
        pg.put(u"Width", 3000);
        pg.put(u"Height", 2000);
        pg.put(u"Points", points);
        // Drops any calls logged by the clear and the puts, so drawing() holds only the calls of
        // the next draw().
        surface->clearLog();
    }
    void draw() { pg.call(u"GraphicDraw"); }
    // Points are 1-based: the arrays hold one more entry than the point count, and the tests never
    // read index 0.
    const GraphicPoint &point(int i) const { return pg.pointArray()[std::size_t(i)]; }
    // The twin of point i in the side view, filled by draws of the types that use projected
    // points.
    const GraphicPoint &projected(int i) const { return pg.projectedPoints()[std::size_t(i)]; }
};

// Every outline, with centre lines and direction arrow switched on and the markers off, call by
// call: the order, the pen changes and every coordinate.
struct OutlineCase {
    int16_t type;
    // The expected log of one draw, entry by entry, in the surface's own text form.
    std::vector<const char *> calls;
};
class Outline : public ::testing::TestWithParam<OutlineCase> {};
TEST_P(Outline, ExactCalls)
{
    // No points and no markers, so the log holds only the outline, centre lines and arrow.
    // CrossHair adds the dashed centre lines (DrawStyle = 2), and ShowVector adds the arrow where
    // the type draws one.
    Wizard w(GetParam().type, 0, false);
    w.pg.put(u"CrossHair", true);
    w.pg.put(u"ShowVector", true);
    w.draw();
    QStringList expected;
    for (const char *c : GetParam().calls)
        expected << QString::fromUtf8(c);
    // On a mismatch the whole log is printed one call per line, so the first differing entry can
    // be found by eye.
    EXPECT_EQ(w.surface->drawing(), expected) << w.surface->drawing().join(QLatin1Char('\n')).toStdString();
}
// For the plane-based types the quad runs (1500, 3000), (2250, 1000), (4500, 1000), (3750, 3000):
// a full first segment, then three entries giving only their end corners, back to the start. The
// Line case adds its diagonal from (2250, 2820) to (3750, 1180). The arrow shaft starts at the
// origin for Point and Plane and at (2250, 1000) for Line. Cylinder, Sphere, Cone and StepCylinder
// move the centre lines to their own centres: x 4000, or 3750 and 1890 for the sphere's two views.
INSTANTIATE_TEST_SUITE_P(Schematics, Outline, ::testing::Values(
    OutlineCase{schematic::Point, {
        "DrawStyle = 2", "DrawWidth = 1", "Line(4, 1260, 2000, 4740, 2000, 0)",
        "Line(4, 3000, 640, 3000, 3360, 0)", "DrawStyle = 0", "DrawWidth = 1", "ForeColor = 0", "DrawWidth = 2",
        "Line(4, 1500, 3000, 2250, 1000, 0)", "Line(0, 0, 0, 4500, 1000, 0)", "Line(0, 0, 0, 3750, 3000, 0)",
        "Line(0, 0, 0, 1500, 3000, 0)", "ForeColor = 255", "DrawStyle = 0", "DrawWidth = 3",
        "Line(4, 3000, 2000, 3000, 620, 0)", "DrawWidth = 1", "Line(4, 3000, 2000, 3000, 440, 0)", "DrawWidth = 2",
        "Line(4, 2965, 590, 3050, 590, 0)", "Line(4, 2965, 590, 3000, 500, 0)", "Line(4, 3050, 590, 3000, 500, 0)",
        "DrawWidth = 1", "Line(4, 2955, 590, 3060, 590, 0)", "Line(4, 2955, 590, 3000, 440, 0)",
        "Line(4, 3060, 590, 3000, 440, 0)", "DrawStyle = 0", "DrawWidth = 2", "ForeColor = 255", "ForeColor = 0",
    }},
    OutlineCase{schematic::Line, {
        "DrawStyle = 2", "DrawWidth = 1", "Line(4, 1260, 2000, 4740, 2000, 0)",
        "Line(4, 3000, 640, 3000, 3360, 0)", "DrawStyle = 0", "DrawWidth = 1", "ForeColor = 0", "DrawWidth = 2",
        "Line(4, 1500, 3000, 2250, 1000, 0)", "Line(0, 0, 0, 4500, 1000, 0)", "Line(0, 0, 0, 3750, 3000, 0)",
        "Line(0, 0, 0, 1500, 3000, 0)", "Line(4, 2250, 2820, 3750, 1180, 0)", "ForeColor = 255", "DrawStyle = 0",
        "DrawWidth = 3", "Line(4, 2250, 1000, 2250, -380, 0)", "DrawWidth = 1",
        "Line(4, 2250, 1000, 2250, -560, 0)", "DrawWidth = 2", "Line(4, 2215, -410, 2300, -410, 0)",
        "Line(4, 2215, -410, 2250, -500, 0)", "Line(4, 2300, -410, 2250, -500, 0)", "DrawWidth = 1",
        "Line(4, 2205, -410, 2310, -410, 0)", "Line(4, 2205, -410, 2250, -560, 0)",
        "Line(4, 2310, -410, 2250, -560, 0)", "DrawStyle = 0", "DrawWidth = 2", "ForeColor = 255", "ForeColor = 0",
    }},
    OutlineCase{schematic::Plane, {
        "DrawStyle = 2", "DrawWidth = 1", "Line(4, 1260, 2000, 4740, 2000, 0)",
        "Line(4, 3000, 640, 3000, 3360, 0)", "DrawStyle = 0", "DrawWidth = 1", "ForeColor = 0", "DrawWidth = 2",
        "Line(4, 1500, 3000, 2250, 1000, 0)", "Line(0, 0, 0, 4500, 1000, 0)", "Line(0, 0, 0, 3750, 3000, 0)",
        "Line(0, 0, 0, 1500, 3000, 0)", "ForeColor = 255", "DrawStyle = 0", "DrawWidth = 3",
        "Line(4, 3000, 2000, 3000, 620, 0)", "DrawWidth = 1", "Line(4, 3000, 2000, 3000, 440, 0)", "DrawWidth = 2",
        "Line(4, 2965, 590, 3050, 590, 0)", "Line(4, 2965, 590, 3000, 500, 0)", "Line(4, 3050, 590, 3000, 500, 0)",
        "DrawWidth = 1", "Line(4, 2955, 590, 3060, 590, 0)", "Line(4, 2955, 590, 3000, 440, 0)",
        "Line(4, 3060, 590, 3000, 440, 0)", "DrawStyle = 0", "DrawWidth = 2", "ForeColor = 255", "ForeColor = 0",
    }},
    OutlineCase{schematic::Circle, {
        "DrawWidth = 2", "FillStyle = 1", "ForeColor = 16711680", "DrawStyle = 2", "DrawWidth = 1",
        "Line(4, 1260, 2000, 4740, 2000, 0)", "Line(4, 3000, 640, 3000, 3360, 0)", "DrawStyle = 0",
        "DrawWidth = 2", "ForeColor = 16711680", "hdc.Arc(133, 200, 267, 67, 133, 0, 133, 0)", "FillStyle = 1",
    }},
    OutlineCase{schematic::Ellipse, {
        "DrawStyle = 2", "DrawWidth = 1", "Line(4, 1260, 2000, 4740, 2000, 0)",
        "Line(4, 3000, 640, 3000, 3360, 0)", "DrawStyle = 0", "DrawWidth = 1", "ForeColor = 0", "DrawWidth = 2",
        "hdc.Arc(133, 167, 267, 100, 133, 0, 133, 0)",
    }},
    OutlineCase{schematic::Cylinder, {
        "DrawWidth = 2", "DrawStyle = 2", "DrawWidth = 1", "Line(4, 2260, 2000, 5740, 2000, 0)",
        "Line(4, 4000, 640, 4000, 3360, 0)", "DrawStyle = 0", "DrawWidth = 2", "ForeColor = 0",
        "hdc.Arc(227, 173, 307, 93, 227, 0, 227, 0)", "Line(4, 1500, 2600, 3220, 2600, 0)",
        "Line(4, 3220, 2600, 3220, 1400, 0)", "Line(4, 1500, 2600, 1500, 1400, 0)",
        "Line(4, 1500, 1400, 3220, 1400, 0)",
    }},
    OutlineCase{schematic::Sphere, {
        "DrawWidth = 2", "DrawStyle = 2", "DrawWidth = 1", "Line(4, 2010, 2000, 5490, 2000, 0)",
        "Line(4, 3750, 640, 3750, 3360, 0)", "DrawStyle = 0", "DrawWidth = 2", "ForeColor = 0", "DrawStyle = 2",
        "DrawWidth = 1", "Line(4, 150, 2000, 3630, 2000, 0)", "Line(4, 1890, 640, 1890, 3360, 0)", "DrawStyle = 0",
        "DrawWidth = 2", "ForeColor = 0", "hdc.Arc(200, 183, 300, 83, 200, 0, 200, 0)",
        "Circle(192, 1890, 2000, 750, 0, 4.712389, 1.570796, 0)",
    }},
    OutlineCase{schematic::Cone, {
        "DrawWidth = 2", "DrawStyle = 2", "DrawWidth = 1", "Line(4, 2260, 2000, 5740, 2000, 0)",
        "Line(4, 4000, 640, 4000, 3360, 0)", "DrawStyle = 0", "DrawWidth = 2", "ForeColor = 0",
        "hdc.Arc(227, 173, 307, 93, 227, 0, 227, 0)", "hdc.Arc(244, 156, 290, 110, 244, 0, 244, 0)",
        "Line(4, 1500, 2600, 1500, 1400, 0)", "Line(0, 0, 0, 3220, 1657.143, 0)",
        "Line(0, 0, 0, 3220, 2342.857, 0)", "Line(0, 0, 0, 1500, 2600, 0)",
    }},
    OutlineCase{schematic::Width, {
        "DrawStyle = 4", "DrawWidth = 1", "ForeColor = 0", "Line(4, 1500, 2000, 4500, 2000, 0)", "DrawStyle = 0",
        "DrawWidth = 1", "ForeColor = 0", "DrawWidth = 2", "Line(4, 1680, 1333.333, 4320, 1333.333, 0)",
        "Line(4, 1680, 2666.667, 4320, 2666.667, 0)",
    }},
    OutlineCase{schematic::OffsetPlane, {
        "DrawWidth = 2", "Line(4, 2625, 3000, 3000, 2333.333, 0)", "Line(0, 0, 0, 4125, 2333.333, 0)",
        "Line(0, 0, 0, 3750, 3000, 0)", "Line(0, 0, 0, 2625, 3000, 0)", "Line(4, 1500, 2666.667, 1875, 2000, 0)",
        "Line(0, 0, 0, 3000, 2000, 0)", "Line(0, 0, 0, 2625, 2666.667, 0)", "Line(0, 0, 0, 1500, 2666.667, 0)",
        "Line(4, 3000, 1666.667, 3375, 1000, 0)", "Line(0, 0, 0, 4500, 1000, 0)",
        "Line(0, 0, 0, 4125, 1666.667, 0)", "Line(0, 0, 0, 3000, 1666.667, 0)",
        "Line(4, 2625, 2666.667, 2625, 3000, 0)", "Line(4, 3000, 1666.667, 3000, 2333.333, 0)",
        "Line(4, 4125, 1666.667, 4125, 2333.333, 0)", "ForeColor = 0", "DrawWidth = 1",
        "Line(4, 2565, 3000, 1260, 3000, 0)", "Line(4, 1440, 2666.667, 1260, 2666.667, 0)",
        "Line(4, 1350, 3000, 1350, 2666.667, 0)", "Line(4, 4185, 1666.667, 4560, 1666.667, 0)",
        "Line(4, 4185, 2333.333, 4560, 2333.333, 0)", "Line(4, 4372.5, 1666.667, 4372.5, 2333.333, 0)",
        "ForeColor = 0", "DrawWidth = 2", "ForeColor = 255", "DrawStyle = 0", "DrawWidth = 3",
        "Line(4, 3000, 2333.333, 3000, 1120, 0)", "DrawWidth = 1", "Line(4, 3000, 2333.333, 3000, 939.9999, 0)",
        "DrawWidth = 2", "Line(4, 2965, 1090, 3050, 1090, 0)", "Line(4, 2965, 1090, 3000, 999.9999, 0)",
        "Line(4, 3050, 1090, 3000, 999.9999, 0)", "DrawWidth = 1", "Line(4, 2955, 1090, 3060, 1090, 0)",
        "Line(4, 2955, 1090, 3000, 939.9999, 0)", "Line(4, 3060, 1090, 3000, 939.9999, 0)", "DrawStyle = 0",
        "DrawWidth = 2", "ForeColor = 255", "ForeColor = 0",
    }},
    OutlineCase{schematic::StepCylinder, {
        "DrawWidth = 2", "DrawStyle = 2", "DrawWidth = 1", "Line(4, 2260, 2000, 5740, 2000, 0)",
        "Line(4, 4000, 640, 4000, 3360, 0)", "DrawStyle = 0", "DrawWidth = 2", "ForeColor = 0",
        "hdc.Arc(227, 173, 307, 93, 227, 0, 227, 0)", "hdc.Arc(244, 156, 290, 110, 244, 0, 244, 0)",
        "Line(4, 1500, 2600, 2000, 2600, 0)", "Line(4, 2000, 2600, 2000, 1400, 0)",
        "Line(4, 1500, 2600, 1500, 1400, 0)", "Line(4, 1500, 1400, 2000, 1400, 0)",
        "Line(4, 2000, 2342.857, 3000, 2342.857, 0)", "Line(4, 3000, 2342.857, 3000, 1657.143, 0)",
        "Line(4, 2000, 2342.857, 2000, 1657.143, 0)", "Line(4, 2000, 1657.143, 3000, 1657.143, 0)",
    }}));

// The circle codes share one schematic; the radial point always has its single point.
TEST(Outline, CircleCodesShareTheCircle)
{
    // Neither code has a case of its own in the Outline table. Without CrossHair the dashed centre
    // lines drop out of the log, but the pen colour 16711680 and the arc match those of
    // schematic::Circle.
    for (int16_t type : {schematic::CircularPlane, schematic::RadialPoint}) {
        Wizard w(type, 0, false);
        w.draw();
        EXPECT_EQ(w.surface->drawing(), QStringList({"DrawWidth = 2", "FillStyle = 1", "ForeColor = 16711680",
                                                     "hdc.Arc(133, 200, 267, 67, 133, 0, 133, 0)", "FillStyle = 1"}));
    }
}

TEST(Outline, PlaneOptionOnlyWhereHonoured)
{
    // Turning ShowPlane off must remove the quad for Point and Line but not for Plane.
    for (int16_t type : {schematic::Point, schematic::Line, schematic::Plane}) {
        Wizard w(type, 0, false);
        w.pg.put(u"ShowPlane", false);
        w.draw();
        // The segment ending at (4500, 1000) appears only in the quad, so its presence stands for
        // the whole quad.
        const bool quad = w.surface->drawing().contains("Line(0, 0, 0, 4500, 1000, 0)");
        EXPECT_EQ(quad, type == schematic::Plane) << type; // the plane schematic always draws it
    }
}

// One row of the position table: a type, the point count put before drawing, and the expected
// coordinates of points 1 to n.
struct Layout {
    int16_t type;
    int16_t points;
    std::vector<std::pair<float, float>> expected; // points 1..n
};
class PointLayout : public ::testing::TestWithParam<Layout> {};
TEST_P(PointLayout, Positions)
{
    const Layout &c = GetParam();
    Wizard w(c.type, c.points, false);
    w.draw();
    // The array holds one entry more than the points, so a wrong count fails here before any index
    // is read.
    ASSERT_EQ(w.pg.pointArray().size(), c.expected.size() + 1);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        // Worked from the table: for five Line points the step from (2250, 2820) to (3750, 1180)
        // is (1500/4, -1640/4) = (375, -410), giving (2625, 2410) for point 2. For eight Ellipse
        // points, point 2 at 45 degrees sits at 3000 + 1000 x 0.7071 = 3707.107 and 2000 - 500 x
        // 0.7071 = 1646.447. For six Width points each edge gets steps of a/4 = 660 from 1680, so
        // 2340, 3000, 3660.
        EXPECT_NEAR(w.point(int(i + 1)).X, c.expected[i].first, 0.01) << "point " << i + 1;
        EXPECT_NEAR(w.point(int(i + 1)).Y, c.expected[i].second, 0.01) << "point " << i + 1;
    }
}
// OX 3000, OY 2000, W 3000, H 2000: top 1000, bottom 3000, xl 2250, xr 3750.
INSTANTIATE_TEST_SUITE_P(
    Table, PointLayout,
    ::testing::Values(
        Layout{schematic::Point, 1, {{3000, 2000}}},
        // A line's end points sit on the ends of the drawn line; the others are evenly spaced.
        Layout{schematic::Line, 2, {{2250, 2820}, {3750, 1180}}},
        Layout{schematic::Line, 5, {{2250, 2820}, {2625, 2410}, {3000, 2000}, {3375, 1590}, {3750, 1180}}},
        Layout{schematic::Plane, 3, {{1500, 3000}, {3375, 1000}, {3750, 3000}}},
        Layout{schematic::Plane, 4, {{1500, 3000}, {3000, 1000}, {3000, 3000}, {4500, 1000}}},
        Layout{schematic::Plane, 5, {{1500, 3000}, {3000, 1000}, {3000, 3000}, {4500, 1000}, {2250, 1000}}},
        // 4 x 3 grid, rows 0, 2, 0, 2 / 1, 1, 1, 1 / 2, 0, 2, 0; each row up shifts W/8 right.
        Layout{schematic::Plane, 12, {{1500, 3000}, {3000, 1000}, {3000, 3000}, {4500, 1000},
                                      {1875, 2000}, {2625, 2000}, {3375, 2000}, {4125, 2000},
                                      {2250, 1000}, {2250, 3000}, {3750, 1000}, {3750, 3000}}},
        // Short last row: the column's last point goes to its far edge.
        Layout{schematic::Plane, 6, {{1500, 3000}, {3000, 1000}, {3000, 3000}, {4500, 1000}, {2250, 1000},
                                     {2250, 3000}}},
        // Rows 0, 2, 0, 2 / 1, 1, 2, 0 / 2, 0: the third row is short, so points 7 and 8 end
        // their columns on the far edge.
        Layout{schematic::Plane, 10, {{1500, 3000}, {3000, 1000}, {3000, 3000}, {4500, 1000}, {1875, 2000},
                                      {2625, 2000}, {3750, 1000}, {3750, 3000}, {2250, 1000}, {2250, 3000}}},
        Layout{schematic::Circle, 4, {{4000, 2000}, {3000, 3000}, {2000, 2000}, {3000, 1000}}},
        Layout{schematic::RadialPoint, 1, {{4000, 2000}}},
        // Counter-clockwise from 3 o'clock, half as high.
        Layout{schematic::Ellipse, 8, {{4000, 2000}, {3707.107f, 1646.447f}, {3000, 1500}, {2292.893f, 1646.447f},
                                       {2000, 2000}, {2292.893f, 2353.553f}, {3000, 2500}, {3707.107f, 2353.553f}}},
        // a = 2640 from x0 = 1680: upper edge at a/3 steps (880), lower at a/2 (1320); none on an end.
        Layout{schematic::Width, 3, {{2560, 1333.333f}, {3440, 1333.333f}, {3000, 2666.667f}}},
        Layout{schematic::Width, 6, {{2340, 1333.333f}, {3000, 1333.333f}, {3660, 1333.333f},
                                     {2340, 2666.667f}, {3000, 2666.667f}, {3660, 2666.667f}}},
        Layout{schematic::OffsetPlane, 3, {{3375, 2666.667f}, {2250, 2333.333f}, {3750, 1333.333f}}}));

// Expected coordinates of points 1 to n in the main view and, in the same order, those of their
// twins in the projected side view.
struct Projection {
    int16_t type;
    int16_t points;
    std::vector<std::pair<float, float>> main, projected;
};
class ProjectedLayout : public ::testing::TestWithParam<Projection> {};
TEST_P(ProjectedLayout, BothViews)
{
    const Projection &c = GetParam();
    Wizard w(c.type, c.points, false);
    w.draw();
    // Stops the test before the twin checks if the draw did not switch to projected points.
    ASSERT_TRUE(w.pg.useProjectedPoints());
    // The projected array matches the main one: one spare slot plus one twin per point.
    ASSERT_EQ(w.pg.projectedPoints().size(), c.main.size() + 1);
    for (std::size_t i = 0; i < c.main.size(); ++i) {
        const int n = int(i + 1);
        EXPECT_NEAR(w.point(n).X, c.main[i].first, 0.01) << "point " << n;
        EXPECT_NEAR(w.point(n).Y, c.main[i].second, 0.01) << "point " << n;
        // Worked from the Cone row: point 2 sits 120 degrees round the large circle, at 4000 + 600
        // x cos 120 = 3700 and 2000 + 600 x sin 120 = 2519.615. Its twin keeps that height at x
        // 1500 in the side view.
        EXPECT_NEAR(w.projected(n).X, c.projected[i].first, 0.01) << "projected " << n;
        EXPECT_NEAR(w.projected(n).Y, c.projected[i].second, 0.01) << "projected " << n;
    }
}
// Cone and StepCylinder share every main position. Their twins differ only on the small circle's
// side: 3220 for the cone and 3000 for the step cylinder, matching where each outline's side view
// ends.
INSTANTIATE_TEST_SUITE_P(
    Table, ProjectedLayout,
    ::testing::Values(
        // R = 600 at cx = 4000; the side view runs from 1500 to 3220. Straight above and below
        // the centre (90 and 270 degrees) project to the left end.
        Projection{schematic::Cylinder, 8,
                   {{4600, 2000}, {4424.264f, 2424.264f}, {4000, 2600}, {3575.736f, 2424.264f}, {3400, 2000},
                    {3575.736f, 1575.736f}, {4000, 1400}, {4424.264f, 1575.736f}},
                   {{3220, 2000}, {3220, 2424.264f}, {1500, 2600}, {1500, 2424.264f}, {1500, 2000},
                    {1500, 1575.736f}, {1500, 1400}, {3220, 1575.736f}}},
        // Pole at the full circle's centre, shown at the top of the dome; the rest on the flat side.
        Projection{schematic::Sphere, 5,
                   {{3750, 2000}, {4500, 2000}, {3750, 2750}, {3000, 2000}, {3750, 1250}},
                   {{2640, 2000}, {1890, 2000}, {1890, 2750}, {1890, 2000}, {1890, 1250}}},
        // Three on the large circle from 3 o'clock, three on the small one from 9 o'clock.
        Projection{schematic::Cone, 6,
                   {{4600, 2000}, {3700, 2519.615f}, {3700, 1480.385f}, {3657.143f, 2000}, {4171.429f, 1703.085f},
                    {4171.429f, 2296.915f}},
                   {{1500, 2000}, {1500, 2519.615f}, {1500, 1480.385f}, {3220, 2000}, {3220, 1703.085f},
                    {3220, 2296.915f}}},
        Projection{schematic::StepCylinder, 6,
                   {{4600, 2000}, {3700, 2519.615f}, {3700, 1480.385f}, {3657.143f, 2000}, {4171.429f, 1703.085f},
                    {4171.429f, 2296.915f}},
                   {{1500, 2000}, {1500, 2519.615f}, {1500, 1480.385f}, {3000, 2000}, {3000, 1703.085f},
                    {3000, 2296.915f}}}));

// Setting the type before the surface leaves the point count unbounded (0 here); drawing must
// then draw the outline and only the points there are.
class TypeBeforeSurface : public ::testing::TestWithParam<int16_t> {};
// Built without the Wizard: GraphicType is put before any surface exists, the surface has its
// default size, and Points is never put.
TEST_P(TypeBeforeSurface, DrawsWithoutPoints)
{
    PartGraphic pg;
    pg.put(u"GraphicType", GetParam());
    auto surface = std::make_shared<RecordingSurface>();
    pg.putRef(u"GraphicControl", surface);
    pg.put(u"ShowPoints", true);
    pg.call(u"GraphicDraw");
    // The outline must show up as at least one Line or Arc call, whatever the type.
    EXPECT_FALSE(surface->drawing().filter("Line(").isEmpty() && surface->drawing().filter("Arc(").isEmpty());
    // Marker discs are logged with radius 60 and trailing zeros, so no entry with that tail means
    // no markers were drawn.
    if (GetParam() == schematic::Cone) // the cone sets its own six points while drawable
        EXPECT_EQ(pg.get(u"Points"), Variant(int16_t(6)));
    else
        EXPECT_TRUE(surface->drawing().filter(", 60, 0, 0, 0, 0)").isEmpty()) << "no markers";
}
// The range is half-open, so types 0 to 12 are drawn, and the name generator labels each instance
// with its type number.
INSTANTIATE_TEST_SUITE_P(AllTypes, TypeBeforeSurface, ::testing::Range(int16_t(0), int16_t(13)),
                         [](const auto &info) { return std::to_string(info.param); });

TEST(Schematics, WizardBoxRadii)
{
    // The radius is read off point 1, which lies on the horizontal through the centre: 4000 - 3000
    // = 1000 for the circle, and 4600 - 4000 = 600 for the cylinder centred at 4000.
    Wizard circle(schematic::Circle, 3, false);
    circle.draw();
    EXPECT_EQ(circle.point(1).X, 4000.0f); // radius 1000
    Wizard cylinder(schematic::Cylinder, 5, false);
    cylinder.draw();
    EXPECT_EQ(cylinder.point(1).X, 4600.0f); // radius 600
}

TEST(Schematics, ConeAlwaysDrawsSixPoints)
{
    Wizard w(schematic::Cone, 8);
    // Before drawing, Points keeps the value put. The draw rewrites it to 6 and sizes both arrays
    // to 7: six points plus the spare index 0. Markers are on here, so the discs are counted too,
    // one in the main view and one for each twin.
    EXPECT_EQ(w.pg.get(u"Points"), Variant(int16_t(8)));
    w.draw();
    EXPECT_EQ(w.pg.get(u"Points"), Variant(int16_t(6)));
    EXPECT_EQ(w.pg.pointArray().size(), 7u);
    EXPECT_EQ(w.pg.projectedPoints().size(), 7u);
    EXPECT_EQ(w.surface->drawing().filter("Circle(0").size(), 12); // two markers per point
}

TEST(Schematics, ProjectedPointsAreMadeAnewOnEveryDraw)
{
    Wizard w(schematic::Cylinder, 5);
    w.draw();
    // Putting Points resizes the projected array at once, because the cylinder's draw left
    // projections on; the next draw refills it at the same size.
    w.pg.put(u"Points", int16_t(7)); // resized with the main array while projections are in use
    EXPECT_EQ(w.pg.projectedPoints().size(), 8u);
    w.draw();
    EXPECT_EQ(w.pg.projectedPoints().size(), 8u);
    // Like points 1, 2 and 8 of the eight-point cylinder, point 7 of 7 lies right of the centre,
    // and its twin lands on the right end of the side view at 3220.
    EXPECT_EQ(w.projected(7).X, 3220.0f);
    // A new type forgets the projections until its own schematic makes them.
    w.pg.put(u"GraphicType", schematic::Plane);
    EXPECT_FALSE(w.pg.useProjectedPoints());
}

TEST(Schematics, MarkersFollowEachPointThenItsTwin)
{
    Wizard w(schematic::Sphere, 4);
    w.pg.put(u"SelectedPoint", 2);
    w.pg.call(u"MeasuredPoint", int16_t(1), true);
    // Clearing after the setup leaves only calls from the draw in the log.
    w.surface->clearLog();
    w.draw();
    // Picks only marker discs: Circle calls with first argument 0 and radius 60 (every point) or
    // 30 (the selected one). This skips the sphere's outline Circle call, which starts with 192.
    const QStringList discs = w.surface->drawing().filter(QRegularExpression("^Circle\\(0, .*, (60|30),"));
    // Formats the expected coordinates, such as 1890 or 2666.667, in the same general-decimal form
    // the log text uses.
    auto num = [](float v) { return basic::generalDecimal(v); };
    QStringList expected;
    for (int i = 1; i <= 4; ++i) {
        // The order is point i, then its twin, for i = 1 to 4. The selected point 2 adds a
        // radius-30 disc right after each of its two radius-60 discs.
        for (const GraphicPoint *p : {&w.point(i), &w.projected(i)}) {
            expected << QStringLiteral("Circle(0, %1, %2, 60, 0, 0, 0, 0)").arg(num(p->X), num(p->Y));
            if (i == 2)
                expected << QStringLiteral("Circle(0, %1, %2, 30, 0, 0, 0, 0)").arg(num(p->X), num(p->Y));
        }
    }
    EXPECT_EQ(discs, expected);
    // Point 1 is measured: yellow twice; the rest white.
    EXPECT_EQ(w.surface->drawing().filter("FillColor = 65535").size(), 2);
    // The six white fills are the three unmeasured points in both views.
    EXPECT_EQ(w.surface->drawing().filter("FillColor = 16777215").size(), 6);
}

TEST(Schematics, PositionsAreKeptWithoutMarkers)
{
    Wizard w(schematic::Circle, 3, false);
    w.draw();
    // With ShowPoints off no Circle call is logged at all, yet point 1 still gets its position at
    // 4000.
    EXPECT_TRUE(w.surface->drawing().filter("Circle(").isEmpty());
    EXPECT_EQ(w.point(1).X, 4000.0f);
}

TEST(Schematics, CirclePenStaysBlueUntilAMarker)
{
    Wizard w(schematic::Circle, 3);
    w.pg.put(u"GraphicColor", int32_t(0x00FF00));
    w.surface->clearLog();
    w.draw();
    // With markers the draw ends on the graphic's colour 0x00FF00. Without them, the circle
    // outline pen 0xFF0000, logged as ForeColor = 16711680, is left on the surface.
    EXPECT_EQ(w.surface->foreColor(), 0x00FF00); // the last marker put the graphic's colour back
    Wizard bare(schematic::Circle, 3, false);
    bare.draw();
    EXPECT_EQ(bare.surface->foreColor(), 0xFF0000);
}

TEST(Schematics, OffsetPlaneArrowStandsOnTheLowerPlane)
{
    // Point 1 of the offset plane is (3375, 2666.667), so its marker is the first disc. The shaft
    // starts at (3000, 2333.333), a corner of the first quad in the OffsetPlane outline.
    Wizard w(schematic::OffsetPlane, 3);
    w.pg.put(u"ShowVector", true);
    w.draw();
    const QStringList drawn = w.surface->drawing();
    // The markers come after the dimension marks and before the arrow.
    const int lastDimension = int(drawn.indexOf("Line(4, 4372.5, 1666.667, 4372.5, 2333.333, 0)"));
    const int firstMarker = int(drawn.indexOf("Circle(0, 3375, 2666.667, 60, 0, 0, 0, 0)"));
    const int shaft = int(drawn.indexOf("Line(4, 3000, 2333.333, 3000, 1120, 0)"));
    // indexOf gives -1 for a missing entry. The EXPECT_GE catches that for the dimension mark, and
    // the two ordering checks catch it for the marker and the shaft.
    EXPECT_GE(lastDimension, 0);
    EXPECT_LT(lastDimension, firstMarker);
    EXPECT_LT(firstMarker, shaft);
}

} // namespace
} // namespace quorvane

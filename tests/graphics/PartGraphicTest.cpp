/*
 * These tests drive a PartGraphic through its late-bound Dispatch interface (put, putRef, get,
 * call) against a RecordingSurface, whose log lists each property read as "Name?", each write as
 * "Name = value" and each method call with its arguments. The graphic becomes drawable only once a
 * surface is bound through GraphicControl and a valid GraphicType is stored. Until then, reads
 * return neutral values and puts, draws and marker calls are dropped. Binding reads the surface's
 * pen and geometry, Points is clamped to bounds set by the type, and point markers save the
 * surface pen, draw and put it back. Errors raised by the surface reach the caller unchanged.
 */
#include "automation/AutomationError.h"
#include "automation/BasicConversions.h"
#include "automation/ClassRegistry.h"
#include "automation/NumberLocale.h"
#include "graphics/GraphicsClasses.h"
#include "graphics/PartGraphic.h"
#include "graphics/RecordingSurface.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Builds an expected log from UTF-8 literals, so a whole call sequence compares in one EXPECT_EQ.
QStringList lines(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out << QString::fromUtf8(s);
    return out;
}

// Narrows to float and formats with basic::generalDecimal, so that expected Line and Circle
// strings print coordinates exactly as the surface logs them.
QString num(double v) { return basic::generalDecimal(float(v)); }

// A part graphic bound to a recording surface, driven late-bound as a client would.
struct Bound {
    // The surface is 6000 by 4000 at left and top 0, so binding reads the origin at its centre,
    // (3000, 2000).
    std::shared_ptr<RecordingSurface> surface = std::make_shared<RecordingSurface>(6000, 4000);
    std::shared_ptr<PartGraphic> graphic = std::make_shared<PartGraphic>();
    // Every test calls through this Dispatch reference by name, as a late-bound client would,
    // rather than through PartGraphic's own members.
    Dispatch &g = *graphic;

    explicit Bound(int16_t type = schematic::Circle, int16_t points = 0)
    {
        // The surface must come first: puts made while the graphic is not drawable are dropped
        // (see PutsIgnoredWhileNotDrawable). Points is set last so the type's bounds apply to it.
        g.putRef(u"GraphicControl", surface);
        g.put(u"GraphicType", type);
        if (points)
            g.put(u"Points", points);
        // Drops the reads made while binding, so each test's log starts with its own calls.
        surface->clearLog();
    }
};

TEST(PartGraphic, CreatableByName)
{
    // Registration has to run before createObject can find the class by that name.
    registerGraphicsClasses();
    const DispatchPtr object = createObject(u"quorvane.partgraphic");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->typeName(), "_PartGraphic");
}

TEST(PartGraphic, NotDrawableReadsAsNothing)
{
    PartGraphic pg;
    Dispatch &g = pg;
    // -1 is the stored "no type" value, while the GraphicType property reports 0 for it.
    EXPECT_EQ(pg.storedType(), -1);
    EXPECT_FALSE(pg.IsDrawable());
    EXPECT_EQ(g.get(u"GraphicType"), Variant(int16_t(0)));
    // While unbound, geometry reads return an Empty variant rather than zero.
    EXPECT_TRUE(g.get(u"OriginX").isEmpty());
    EXPECT_TRUE(g.get(u"Width").isEmpty());
    EXPECT_EQ(g.get(u"ShowPlane"), Variant(false)); // true inside, but not drawable
    EXPECT_EQ(g.get(u"Points"), Variant(int16_t(0)));
    EXPECT_FALSE(g.get(u"GraphicControl").toObject());
    // Nothing that draws does anything, and nothing raises.
    g.put(u"SelectedPoint", 1);
    // None of these calls draws anything. The test passes only if none of them throws.
    g.call(u"MeasuredPoint", int16_t(1), true);
    g.call(u"GraphicDraw");
    g.call(u"GraphicClear");
}

// Parameterised over values that are not graphic types, including -1, the stored "no type" value
// itself.
class InvalidType : public ::testing::TestWithParam<int16_t> {};
TEST_P(InvalidType, StoresNoneAndStopsBeingDrawable)
{
    Bound b(schematic::Plane);
    b.g.put(u"ShowPoints", true);
    // An invalid type stores -1 and also drops the binding: GraphicControl reads as null
    // afterwards, although a surface was bound before.
    b.g.put(u"GraphicType", GetParam());
    EXPECT_EQ(b.graphic->storedType(), -1);
    EXPECT_EQ(b.g.get(u"GraphicType"), Variant(int16_t(0)));
    EXPECT_EQ(b.g.get(u"ShowPoints"), Variant(false));
    // Once not drawable, GraphicColor reads 0 and ShowPoints reads false, even though ShowPoints
    // was set true just before.
    EXPECT_EQ(b.g.get(u"GraphicColor"), Variant(int32_t(0)));
    EXPECT_FALSE(b.g.get(u"GraphicControl").toObject());
    b.g.call(u"GraphicDraw");
    // An empty log shows that GraphicDraw made no surface call at all.
    EXPECT_TRUE(b.surface->log().isEmpty());
}
INSTANTIATE_TEST_SUITE_P(Codes, InvalidType, ::testing::Values(int16_t(13), int16_t(-5), int16_t(-1)));

TEST(PartGraphic, GraphicControlReadsTheSurface)
{
    // Positioned at left 300 and top 150, so the origin is the position plus half the size: 300 +
    // 6000/2 = 3300 and 150 + 4000/2 = 2150.
    auto surface = std::make_shared<RecordingSurface>(6000, 4000, 300, 150);
    surface->put(u"DrawWidth", int16_t(3));
    surface->put(u"ForeColor", int32_t(0xFF0000));
    surface->put(u"FillStyle", int16_t(0));
    surface->clearLog();
    PartGraphic pg;
    pg.putRef(u"GraphicControl", surface);
    // Binding alone reads the pen and then the geometry, in this order, and writes FillStyle 1 to
    // the surface.
    EXPECT_EQ(surface->log(), lines({"DrawWidth?", "ForeColor?", "Height?", "Width?", "Left?", "Top?",
                                     "FillStyle = 1"}));
    // These reads need a drawable graphic, so a type is stored after binding.
    pg.put(u"GraphicType", schematic::Point);
    EXPECT_EQ(pg.get(u"GraphicControl").toObject(), surface);
    EXPECT_EQ(pg.get(u"GraphicWidth"), Variant(int16_t(3)));
    EXPECT_EQ(pg.get(u"GraphicColor"), Variant(int32_t(0xFF0000)));
    EXPECT_EQ(pg.get(u"Width"), Variant(6000.0f));
    EXPECT_EQ(pg.get(u"Height"), Variant(4000.0f));
    EXPECT_EQ(pg.get(u"OriginX"), Variant(3300.0f));
    EXPECT_EQ(pg.get(u"OriginY"), Variant(2150.0f));
}

TEST(PartGraphic, ReleasingTheSurfaceMakesItNotDrawable)
{
    Bound b;
    // Unbinding with null makes no call on the old surface, so its log stays empty.
    b.g.putRef(u"GraphicControl", nullptr);
    EXPECT_FALSE(b.graphic->IsDrawable());
    EXPECT_TRUE(b.surface->log().isEmpty());
}

TEST(PartGraphic, ColourAndWidthGoToTheSurface)
{
    Bound b;
    // Each put is passed straight to the surface's ForeColor or DrawWidth, with one write apiece,
    // and the graphic reads back the value it stored.
    b.g.put(u"GraphicColor", int32_t(255));
    b.g.put(u"GraphicWidth", int16_t(2));
    EXPECT_EQ(b.surface->log(), lines({"ForeColor = 255", "DrawWidth = 2"}));
    EXPECT_EQ(b.g.get(u"GraphicColor"), Variant(int32_t(255)));
    EXPECT_EQ(b.g.get(u"GraphicWidth"), Variant(int16_t(2)));
}

struct RoundCase {
    // The variant put into each geometry property.
    Variant value;
    // The Single that reading the property back must give.
    float stored;
};
class OriginRounding : public ::testing::TestWithParam<RoundCase> {};
TEST_P(OriginRounding, RoundedDownToSingle)
{
    // Fixes "." as the decimal separator, so the string case converts the same way under any
    // system locale.
    const NumberLocale::Scope pointDecimal(NumberLocale(u'.', u',')); // text reads with "." as separator
    Bound b;
    // The four geometry properties share one conversion: the value is rounded toward negative
    // infinity and stored as Single. For example 100.7 gives 100, -0.5 gives -1 and 2999.999 gives
    // 2999.
    for (const char16_t *name : {u"OriginX", u"OriginY", u"Width", u"Height"}) {
        b.g.put(name, GetParam().value);
        const Variant v = b.g.get(name);
        EXPECT_EQ(v.type(), VarType::Single) << QString::fromUtf16(name).toStdString();
        EXPECT_EQ(v.toSingle(), GetParam().stored) << QString::fromUtf16(name).toStdString();
    }
}
// Non-float inputs follow the same rule: an integer is kept, "250.9" reads as 250, true converts
// to -1 and Empty to 0.
INSTANTIATE_TEST_SUITE_P(Table, OriginRounding,
                         ::testing::Values(RoundCase{100.7, 100}, RoundCase{-0.5, -1}, RoundCase{2999.999, 2999},
                                           RoundCase{int32_t(1500), 1500}, RoundCase{"250.9", 250},
                                           RoundCase{true, -1}, RoundCase{Variant(), 0}));

TEST(PartGraphic, NonNumericOriginIsIgnored)
{
    Bound b;
    b.g.put(u"OriginX", 1234);
    // A string that does not convert leaves the earlier value in place, here 1234.
    b.g.put(u"OriginX", "left");
    EXPECT_EQ(b.g.get(u"OriginX"), Variant(1234.0f));
}

TEST(PartGraphic, PutsIgnoredWhileNotDrawable)
{
    PartGraphic pg;
    // With no surface bound, this put and the three after it are dropped, so storedPoints stays 0.
    pg.put(u"GraphicType", schematic::Circle); // no surface yet
    pg.put(u"Points", int16_t(12));
    pg.put(u"ShowPoints", true);
    pg.put(u"CrossHair", true);
    EXPECT_EQ(pg.storedPoints(), 0);
    auto surface = std::make_shared<RecordingSurface>();
    pg.putRef(u"GraphicControl", surface);
    EXPECT_EQ(pg.get(u"ShowPoints"), Variant(false));
    EXPECT_EQ(pg.get(u"CrossHair"), Variant(false));
    // The type was set before the surface, so its fewest-points bound has not been applied yet.
    EXPECT_EQ(pg.get(u"Points"), Variant(int16_t(0)));
    // Putting the same type again once bound applies the circle's minimum of 3 points.
    pg.put(u"GraphicType", schematic::Circle);
    EXPECT_EQ(pg.get(u"Points"), Variant(int16_t(3)));
}

struct BoundsCase {
    // The graphic type under test.
    int16_t type;
    // The Points value requested.
    int16_t asked;
    // The count expected after clamping.
    int16_t stored;
};
class PointBounds : public ::testing::TestWithParam<BoundsCase> {};
TEST_P(PointBounds, HeldToTheType)
{
    const BoundsCase c = GetParam();
    Bound b(c.type);
    b.g.put(u"Points", c.asked);
    EXPECT_EQ(b.g.get(u"Points"), Variant(c.stored));
    // pointArray holds Points + 1 entries, so points are addressed from 1 to Points.
    EXPECT_EQ(b.graphic->pointArray().size(), std::size_t(c.stored) + 1);
}
// Bounds read from the table: Point and RadialPoint hold exactly 1, StepCylinder exactly 6,
// OffsetPlane is capped at 3, and Line has a minimum of 2. Plane, Width and CircularPlane have a
// minimum of 3, Sphere 4, Ellipse and Cylinder 5, and Cone 6. Larger counts are kept where no cap
// applies, such as 40 for a circle, and a negative request takes the minimum.
INSTANTIATE_TEST_SUITE_P(
    Table, PointBounds,
    ::testing::Values(BoundsCase{schematic::OffsetPlane, 10, 3}, BoundsCase{schematic::Circle, 0, 3},
                      BoundsCase{schematic::Circle, 40, 40}, BoundsCase{schematic::StepCylinder, 4, 6},
                      BoundsCase{schematic::StepCylinder, 9, 6}, BoundsCase{schematic::Point, 5, 1},
                      BoundsCase{schematic::RadialPoint, 0, 1}, BoundsCase{schematic::Line, 1, 2},
                      BoundsCase{schematic::Plane, -4, 3}, BoundsCase{schematic::Ellipse, 4, 5},
                      BoundsCase{schematic::Cylinder, 4, 5}, BoundsCase{schematic::Sphere, 3, 4},
                      BoundsCase{schematic::Cone, 5, 6}, BoundsCase{schematic::Cone, 8, 8},
                      BoundsCase{schematic::Width, 2, 3}, BoundsCase{schematic::CircularPlane, 2, 3},
                      BoundsCase{schematic::Width, 25, 25}));

TEST(PartGraphic, TypeChangeClearsFlagsPointsChangeKeepsThem)
{
    Bound b(schematic::Circle, 5);
    b.g.put(u"ShowPoints", true);
    b.g.call(u"MeasuredPoint", int16_t(2), true);
    b.g.put(u"SelectedPoint", 3);
    // Shrinking from 5 to 4 points keeps the flags of the points that remain. The array holds 4 +
    // 1 entries.
    b.g.put(u"Points", int16_t(4));
    const auto &kept = b.graphic->pointArray();
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_TRUE(kept[2].Measured);
    EXPECT_TRUE(kept[3].Selected);
    // Growing to 8 keeps the earlier flags and adds default GraphicPoint entries.
    b.g.put(u"Points", int16_t(8));
    EXPECT_TRUE(b.graphic->pointArray()[2].Measured);
    EXPECT_EQ(b.graphic->pointArray()[8], GraphicPoint{});

    // A type change clears Measured and Selected on every point but keeps the count, 8, which
    // Plane's bounds allow.
    b.g.put(u"GraphicType", schematic::Plane);
    EXPECT_EQ(b.g.get(u"Points"), Variant(int16_t(8)));
    for (const GraphicPoint &p : b.graphic->pointArray()) {
        EXPECT_FALSE(p.Measured);
        EXPECT_FALSE(p.Selected);
    }
}

TEST(PartGraphic, ResetKeepsColourAndWidthOnly)
{
    Bound b(schematic::Cylinder, 8);
    b.g.put(u"GraphicColor", int32_t(0xFF));
    b.g.put(u"GraphicWidth", int16_t(3));
    b.g.put(u"ShowPoints", true);
    b.g.put(u"ShowVector", true);
    b.g.put(u"ShowPlane", false);
    b.g.put(u"CrossHair", true);
    b.g.call(u"GraphicDraw");
    // Drawing a cylinder switches on projected points, which Reset must switch off again.
    ASSERT_TRUE(b.graphic->useProjectedPoints());
    // Reset keeps only the stored colour and width. It clears the type, the points, both point
    // arrays, the projected-point switch and the surface binding.
    b.g.call(u"Reset");
    const PartGraphic &pg = *b.graphic;
    EXPECT_EQ(pg.storedGraphicColor(), 0xFF);
    EXPECT_EQ(pg.storedGraphicWidth(), 3);
    EXPECT_EQ(pg.storedType(), -1);
    EXPECT_EQ(pg.storedPoints(), 0);
    EXPECT_TRUE(pg.pointArray().empty());
    EXPECT_TRUE(pg.projectedPoints().empty());
    EXPECT_FALSE(pg.useProjectedPoints());
    EXPECT_FALSE(b.g.get(u"GraphicControl").toObject());
    // The flags show again once the object is bound anew.
    b.g.putRef(u"GraphicControl", b.surface);
    b.g.put(u"GraphicType", schematic::Point);
    EXPECT_EQ(b.g.get(u"ShowPlane"), Variant(true));
    EXPECT_EQ(b.g.get(u"ShowPoints"), Variant(false));
    EXPECT_EQ(b.g.get(u"ShowVector"), Variant(false));
    EXPECT_EQ(b.g.get(u"CrossHair"), Variant(false));
    EXPECT_EQ(b.g.get(u"OriginX"), Variant(3000.0f)); // read from the surface again
}

TEST(PartGraphic, MarkerSavesDrawsAndPutsBackThePen)
{
    Bound b(schematic::Point);
    b.g.put(u"ShowPoints", true);
    b.g.put(u"GraphicColor", int32_t(0xFF0000));
    b.g.put(u"GraphicWidth", int16_t(2));
    b.surface->put(u"DrawStyle", int16_t(2));
    b.surface->put(u"FillColor", int32_t(0x00FF00));
    b.surface->clearLog();
    // The marker reads DrawStyle, FillStyle and FillColor to save them. With width 1, a black pen
    // and a white fill (16777215 is 0xFFFFFF), it draws a radius-60 disc at the origin, because
    // nothing has been drawn yet. It then draws a solid plus from -30 to +45 about the point.
    // Finally it writes back the saved DrawStyle 2, FillStyle 1 (set by binding) and FillColor
    // 0x00FF00, then the graphic's own width 2 and colour 0xFF0000.
    b.g.call(u"MeasuredPoint", int16_t(1), false); // a pending point: white disc, plus
    EXPECT_EQ(b.surface->log(),
              lines({"DrawStyle?", "FillStyle?", "FillColor?", "DrawWidth = 1", "FillStyle = 0", "ForeColor = 0",
                     "FillColor = 16777215", "FillStyle = 0", "Circle(0, 0, 0, 60, 0, 0, 0, 0)", "DrawStyle = 0",
                     "FillColor = 0", "Line(4, 0, -30, 0, 45, 0)", "Line(4, -30, 0, 45, 0, 0)", "DrawStyle = 2",
                     "FillStyle = 1", "FillColor = 65280", "DrawWidth = 2", "ForeColor = 16711680"}));
}

TEST(PartGraphic, MeasuredPointOnlyInRangeAndWithPointsShown)
{
    Bound b(schematic::Circle, 4);
    b.g.call(u"GraphicDraw");
    b.surface->clearLog();
    // With ShowPoints off, MeasuredPoint changes nothing and draws nothing.
    b.g.call(u"MeasuredPoint", int16_t(1), true); // ShowPoints is off
    EXPECT_TRUE(b.surface->log().isEmpty());
    b.g.put(u"ShowPoints", true);
    // Index 0 and index 5 lie outside 1 to Points (4), so both calls are ignored.
    b.g.call(u"MeasuredPoint", int16_t(0), true);
    b.g.call(u"MeasuredPoint", int16_t(5), true);
    EXPECT_TRUE(b.surface->log().isEmpty());
    EXPECT_FALSE(b.graphic->pointArray()[1].Measured);

    // Of four points on the circle around (3000, 2000) with radius 2000, point 2 sits at (3000,
    // 4000). Only its marker is redrawn.
    b.g.call(u"MeasuredPoint", int16_t(2), true);
    EXPECT_TRUE(b.graphic->pointArray()[2].Measured);
    // Only the marker of point 2 (at 6 o'clock of the circle) is redrawn, with a yellow disc.
    EXPECT_TRUE(b.surface->drawing().contains("FillColor = 65535"));
    EXPECT_TRUE(b.surface->drawing().contains("Circle(0, 3000, 4000, 60, 0, 0, 0, 0)"));
    EXPECT_EQ(b.surface->drawing().filter("Circle(").size(), 1);
}

TEST(PartGraphic, SelectedPointLeavesExactlyOneSelected)
{
    Bound b(schematic::Line, 4);
    b.g.put(u"ShowPoints", true);
    b.g.call(u"GraphicDraw");
    // Selecting point 2 first gives the next selection a previous point to clear and redraw.
    b.g.put(u"SelectedPoint", 2);
    b.surface->clearLog();
    b.g.put(u"SelectedPoint", 3);
    const auto &p = b.graphic->pointArray();
    EXPECT_FALSE(p[2].Selected);
    EXPECT_TRUE(p[3].Selected);
    for (int i : {1, 4})
        EXPECT_FALSE(p[std::size_t(i)].Selected);
    // Point 2 is redrawn with a plus, then point 3 with a dot.
    const QStringList drawn = b.surface->drawing();
    EXPECT_EQ(drawn.first(), "FillStyle = 1");
    // The plus of an unselected point spans Y - 30 to Y + 45, the same shape as in
    // MarkerSavesDrawsAndPutsBackThePen.
    const QString plus = QStringLiteral("Line(4, %1, %2, %1, %3, 0)")
                             .arg(num(p[2].X), num(p[2].Y - 30), num(p[2].Y + 45));
    // A selected point gets a disc of radius 30 over its plus.
    const QString dot = QStringLiteral("Circle(0, %1, %2, 30, 0, 0, 0, 0)").arg(num(p[3].X), num(p[3].Y));
    EXPECT_TRUE(drawn.contains(plus)) << drawn.join('\n').toStdString();
    // The old point is redrawn before the new one gets its dot.
    EXPECT_LT(drawn.indexOf(plus), drawn.indexOf(dot));

    // Out of range, not a number, or with points hidden, nothing changes.
    b.g.put(u"SelectedPoint", 0);
    // 0.9 does not select point 1 (point 1 is checked to be unselected below), and 4.2 and the
    // string are ignored as well.
    b.g.put(u"SelectedPoint", 0.9);
    b.g.put(u"SelectedPoint", 4.2);
    b.g.put(u"SelectedPoint", "next");
    b.g.put(u"ShowPoints", false);
    // With points hidden, even a valid index leaves the selection unchanged.
    b.g.put(u"SelectedPoint", 1);
    EXPECT_TRUE(b.graphic->pointArray()[3].Selected);
    EXPECT_FALSE(b.graphic->pointArray()[1].Selected);
}

TEST(PartGraphic, MarkerBeforeTheFirstDrawSitsAtTheOrigin)
{
    Bound b(schematic::Plane, 3);
    b.g.put(u"ShowPoints", true);
    b.g.put(u"SelectedPoint", 1);
    // Before the first GraphicDraw, the points have no position yet, so the selection dot is drawn
    // at (0, 0).
    EXPECT_TRUE(b.surface->drawing().contains("Circle(0, 0, 0, 30, 0, 0, 0, 0)"));
}

TEST(PartGraphic, ProjectedTwinIsRedrawnWithTheSameFlags)
{
    Bound b(schematic::Cylinder, 5);
    b.g.put(u"ShowPoints", true);
    b.g.call(u"GraphicDraw");
    b.surface->clearLog();
    // For a cylinder, marking point 1 also redraws its projected twin. The second disc sits at
    // projectedPoints()[1], and both use the same yellow fill.
    b.g.call(u"MeasuredPoint", int16_t(1), true);
    const auto &q = b.graphic->projectedPoints()[1];
    const QStringList discs = b.surface->drawing().filter("Circle(0");
    ASSERT_EQ(discs.size(), 2);
    EXPECT_EQ(discs[1], QStringLiteral("Circle(0, %1, %2, 60, 0, 0, 0, 0)").arg(num(q.X), num(q.Y)));
    EXPECT_EQ(b.surface->drawing().filter("FillColor = 65535").size(), 2);
}

TEST(PartGraphic, ClearCallsCls)
{
    Bound b;
    b.g.call(u"GraphicClear");
    // GraphicClear becomes exactly one Cls call on the surface.
    EXPECT_EQ(b.surface->log(), lines({"Cls()"}));
}

TEST(PartGraphic, SurfaceErrorsReachTheCaller)
{
    Bound b(schematic::Line, 2);
    // The surface raises error 480 on Line calls. The graphic passes it on with the surface's
    // number and source unchanged.
    b.surface->failOn("Line", 480);
    try {
        b.g.call(u"GraphicDraw");
        FAIL() << "no error";
    } catch (const AutomationError &e) {
        EXPECT_EQ(e.number(), 480);
        EXPECT_EQ(e.source(), "RecordingSurface");
    }
}

} // namespace
} // namespace quorvane

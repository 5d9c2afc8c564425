/*
 * Checks how command lists are built from a measured feature. It covers the definition line for
 * each feature type, side token and active plane, and the formatting of linear values. It also
 * covers the complete record sequence for by-hand, automatic and taught measurement, and the
 * failure codes when no list can be made. Each record is compared as its flags and text joined by
 * a bar, as recordLines gives them.
 */
#include "RecordLines.h"

#include "featurelib/CommandListMaker.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::recordLines;
using Lines = std::vector<std::string>;

// The feature type numbers passed to newFeature, from Point = 1 up to Width = 13.
enum Type : int16_t {
    Point = 1, Circle, CircularPlane, Cone, Cylinder, Ellipse, Line, OffsetPlane, Plane, RadialPoint, Sphere,
    StepCylinder, Width
};

// The token is the compensation side or move text and the plane is the active plane; by default
// the token is "off" and there is no plane.
MeasuredFeature featureOf(int16_t type, const char *token = "off", const char *plane = "")
{
    MeasuredFeature f;
    f.newFeature(type);
    f.probeCompType = QString::fromUtf8(token);
    f.activePlane = QString::fromUtf8(plane);
    return f;
}

struct DefinitionCase {
    int16_t type;
    const char *token;
    const char *plane;
    const char *expected;
};
// Names each case by its expected text in test output.
void PrintTo(const DefinitionCase &c, std::ostream *os) { *os << c.expected; }
class Definitions : public ::testing::TestWithParam<DefinitionCase> {};
TEST_P(Definitions, FollowTheFeatureCodeSideAndNormal)
{
    const DefinitionCase &c = GetParam();
    EXPECT_EQ(CommandListMaker::definitionText(featureOf(c.type, c.token, c.plane)).toStdString(), c.expected);
}
// The side token is matched without regard to case ("INT" gives the same code as "int"). The plane
// sets the normal: XY gives 0,0,1, zx gives 0,1,0, YZ gives 1,0,0, and AUTO leaves it empty, as in
// "6,,10". A circle's code is 4 outside, 5 off and 6 inside; a sphere's is 7 outside and 9 inside.
INSTANTIATE_TEST_SUITE_P(Catalogue, Definitions, ::testing::Values(
    DefinitionCase{Point, "pr,0,0", "XY", "ST 0,0,0"},
    DefinitionCase{RadialPoint, "rpr", "", "ST 0,0,0"},
    DefinitionCase{Plane, "ext", "", "ST 0,0,0,2,0,0,1"},
    DefinitionCase{CircularPlane, "int", "", "ST 0,0,0,2,0,0,1"},
    DefinitionCase{OffsetPlane, "-y", "", "ST 0,0,0,2,0,0,1"},
    DefinitionCase{Line, "+x", "YZ", "ST 0,0,0,3,1,1,1"},
    DefinitionCase{Circle, "ext", "XY", "ST 0,0,0,4,0,0,1,10"},
    DefinitionCase{Circle, "off", "zx", "ST 0,0,0,5,0,1,0,10"},
    DefinitionCase{Circle, "INT", "YZ", "ST 0,0,0,6,1,0,0,10"},
    DefinitionCase{Circle, "int", "AUTO", "ST 0,0,0,6,,10"},
    DefinitionCase{Sphere, "ext", "", "ST 0,0,0,7,0,0,0,10"},
    DefinitionCase{Sphere, "int", "", "ST 0,0,0,9,0,0,0,10"},
    DefinitionCase{Cylinder, "off", "", "ST 0,0,0,11,0,0,1,10"},
    DefinitionCase{StepCylinder, "ext", "", "ST 0,0,0,10,0,0,1,10"},
    DefinitionCase{Cone, "int", "", "ST 0,0,0,15,0,0,1,10"},
    DefinitionCase{Ellipse, "off", "XY", "ST 0,0,0,17,0,0,1,10,14,15"},
    DefinitionCase{Ellipse, "ext", "", "ST 0,0,0,16,,10,14,15"},
    DefinitionCase{Width, "int", "XY", "ST 0,0,0,22,1,0,0,10"}));

TEST(CommandListMaker, TheStepCylinderDefinesBothSteps)
{
    // The second argument asks for the second step, which carries 5 where the first step of an
    // inside step cylinder carries 10.
    EXPECT_EQ(CommandListMaker::definitionText(featureOf(StepCylinder, "int"), true), "ST 0,0,0,12,0,0,1,5");
}

TEST(CommandListMaker, LinearValuesUseAPointAndNoNegativeZero)
{
    // Rounds to the given number of decimals with a point as separator: 1.23456 at 3 decimals
    // gives 1.235.
    EXPECT_EQ(CommandListMaker::linear(1.23456, 3), "1.235");
    // A value that rounds to zero loses its sign, so -0.0001 prints 0.000 and not -0.000.
    EXPECT_EQ(CommandListMaker::linear(-0.0001, 3), "0.000");
    EXPECT_EQ(CommandListMaker::linear(-2.5, 0), "-3"); // halves away from zero, as number formats do
    EXPECT_EQ(CommandListMaker::linear(-12.5, 1), "-12.5");
}

struct ListCase {
    const char *name;
    std::function<MeasuredFeature()> feature;
    int32_t points;
    Lines expected;
};
void PrintTo(const ListCase &c, std::ostream *os) { *os << c.name; }
class Lists : public ::testing::TestWithParam<ListCase> {};
TEST_P(Lists, HoldDefinitionTouchesInsertionPointAndBuild)
{
    const ListCase &c = GetParam();
    MeasuredFeature f = c.feature();
    // make refuses features that are not computed, so every listed case is marked computed here.
    f.computed = true;
    CommandList list;
    ASSERT_EQ(CommandListMaker::make(f, c.points, list), CommandListMaker::Made);
    EXPECT_EQ(recordLines(list.records()), c.expected);
}
// By hand, the list holds one QQ prompt record per requested point, QQ $CRQI when the point is not
// qualified. Moving automatically, it holds one SU record per held touch, with coordinates printed
// to linearResolution decimals. Taught features list no touches, since they are inserted before
// the empty 256 record later. The active plane and the compensation side come after that record.
INSTANTIATE_TEST_SUITE_P(Modes, Lists, ::testing::Values(
    ListCase{"circle by hand, prompted, compensated outside",
             [] {
                 MeasuredFeature f = featureOf(Circle, "ext", "XY");
                 f.probeCompState = true;
                 // A prompt adds a G$ record carrying its text between the MN record and the
                 // touches.
                 f.prompt = "Touch the bore";
                 return f;
             },
             3,
             {"4|Circle", "1|ST 0,0,0,4,0,0,1,10", "1|CB INTERNAL", "1|MN", "1|G$ @DPR@,@Touch the bore@",
              "65|QQ $CRI", "65|QQ $CRI", "65|QQ $CRI", "256|", "1|XY", "1|CM ext", "1|BC INTERNAL"}},
    ListCase{"circle by hand in automatic plane, not qualified, compensation off",
             [] {
                 MeasuredFeature f = featureOf(Circle, "int", "AUTO");
                 f.qualifyPoint = false;
                 return f;
             },
             3,
             {"4|Circle", "1|ST 0,0,0,6,,10", "1|CB INTERNAL", "1|MN", "65|QQ $CRQI", "65|QQ $CRQI", "65|QQ $CRQI",
              "256|", "1|CM OFF", "1|BC INTERNAL,AP"}},
    ListCase{"point moving automatically, compensated",
             [] {
                 MeasuredFeature f = featureOf(Point, "npr,0,0");
                 f.autoMode = true;
                 f.probeCompState = true;
                 // With the default resolution of 3 decimals these print as X1.235, Y0.000 and
                 // Z10.000.
                 f.points = {{1.23456, -0.0001, 10}};
                 return f;
             },
             1,
             {"4|Point", "1|ST 0,0,0", "1|CB INTERNAL", "1|MN", "67|SU INTERNAL,X1.235,Y0.000,Z10.000", "256|",
              "1|RB 1,INTERNAL", "1|MV npr,0,0"}},
    ListCase{"line moving automatically takes every held touch",
             [] {
                 MeasuredFeature f = featureOf(Line, "+y", "YZ");
                 f.autoMode = true;
                 // One decimal, so 2.25 prints as 2.3, rounding the half away from zero.
                 f.linearResolution = 1;
                 // Three touches are held but only two points are requested, and all three are
                 // listed.
                 f.points = {{0, 1, 2}, {0, 3, 2}, {0, 5, 2.25}};
                 return f;
             },
             2,
             {"4|Line", "1|ST 0,0,0,3,1,1,1", "1|CB INTERNAL", "1|MN", "67|SU INTERNAL,X0.0,Y1.0,Z2.0",
              "67|SU INTERNAL,X0.0,Y3.0,Z2.0", "67|SU INTERNAL,X0.0,Y5.0,Z2.3", "256|", "1|YZ", "1|B2 INTERNAL"}},
    ListCase{"plane taught: the touches come at the insertion point",
             [] {
                 MeasuredFeature f = featureOf(Plane, "-z");
                 f.autoMode = true;
                 f.teachMode = true;
                 f.probeCompState = true;
                 f.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
                 return f;
             },
             3, {"4|Plane", "1|ST 0,0,0,2,0,0,1", "1|CB INTERNAL", "1|MN", "256|", "1|BP INTERNAL, -z"}},
    ListCase{"offset plane without compensation",
             [] {
                 MeasuredFeature f = featureOf(OffsetPlane, "-y");
                 f.offset = 2.5;
                 return f;
             },
             3,
             {"4|OffsetPlane", "1|ST 0,0,0,2,0,0,1", "1|CB INTERNAL", "1|MN", "65|QQ $CRI", "65|QQ $CRI",
              "65|QQ $CRI", "256|", "1|OP INTERNAL,off,0,2.5,0,-y"}},
    ListCase{"step cylinder taught, compensated inside",
             [] {
                 MeasuredFeature f = featureOf(StepCylinder, "int");
                 // A taught step cylinder lists both step definitions and no touches.
                 f.autoMode = f.teachMode = f.probeCompState = true;
                 return f;
             },
             6,
             {"4|StepCylinder", "1|ST 0,0,0,12,0,0,1,10", "1|ST 0,0,0,12,0,0,1,5", "1|CB INTERNAL", "1|MN",
              "256|", "1|CM int", "1|SC INTERNAL"}},
    ListCase{"sphere whose side is known but compensation is off",
             [] {
                 MeasuredFeature f = featureOf(Sphere, "ext");
                 // Teaching without compensation still lists CM OFF, and no touches.
                 f.teachMode = true;
                 return f;
             },
             4, {"4|Sphere", "1|ST 0,0,0,7,0,0,0,10", "1|CB INTERNAL", "1|MN", "256|", "1|CM OFF", "1|BS INTERNAL"}}));

struct FailureCase {
    const char *name;
    std::function<MeasuredFeature()> feature;
    int32_t points;
    CommandListMaker::Result expected;
};
void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }
class Failures : public ::testing::TestWithParam<FailureCase> {};
TEST_P(Failures, ReturnTheirCodeAndLeaveNoList)
{
    const FailureCase &c = GetParam();
    CommandList list;
    // The list starts non-empty, so the test shows that a failed make empties it.
    list.append(1, "left over");
    EXPECT_EQ(CommandListMaker::make(c.feature(), c.points, list), c.expected);
    EXPECT_TRUE(list.isEmpty());
}
MeasuredFeature computed(MeasuredFeature f)
{
    f.computed = true;
    return f;
}
// The point count is checked per type: two are too few for a circle, five are too few for a cone,
// none are too few for a point, and a negative count is too few for any type. Moving automatically
// with fewer held touches than requested points gives TouchesMissing.
INSTANTIATE_TEST_SUITE_P(Codes, Failures, ::testing::Values(
    FailureCase{"no feature", [] { return computed(MeasuredFeature()); }, 3, CommandListMaker::NoFeature},
    FailureCase{"circle from two points", [] { return computed(featureOf(Circle)); }, 2, CommandListMaker::TooFewPoints},
    FailureCase{"cone from five points", [] { return computed(featureOf(Cone)); }, 5, CommandListMaker::TooFewPoints},
    FailureCase{"point from none", [] { return computed(featureOf(Point)); }, 0, CommandListMaker::TooFewPoints},
    FailureCase{"negative count", [] { return computed(featureOf(Line)); }, -3, CommandListMaker::TooFewPoints},
    FailureCase{"not computed", [] { return featureOf(Circle); }, 3, CommandListMaker::NotComputed},
    FailureCase{"moving with a touch missing",
                [] {
                    MeasuredFeature f = computed(featureOf(Circle));
                    f.autoMode = true;
                    f.points = {{0, 0, 0}, {1, 0, 0}};
                    return f;
                },
                3, CommandListMaker::TouchesMissing},
    FailureCase{"more points than a program takes", [] { return computed(featureOf(Plane)); },
                CommandListMaker::MaximumPoints + 1, CommandListMaker::TooManyPoints}));

} // namespace
} // namespace quorvane

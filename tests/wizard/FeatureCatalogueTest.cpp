/*
 * Checks the feature catalogue: keyword lookup, the flags derived from a feature type, the rule
 * for the automatic plane and the axis normal to a working plane. LookupFeature ignores case but
 * otherwise matches exactly, and any other text selects the point entry; the keyword table is
 * checked against it both ways. The flag functions are compared with one row per type.
 * AutoPlaneAllowed and ClearDirection are also tested for when they call their callbacks, and
 * ClearDirection for how it writes the resolved plane back.
 */
#include "wizard/FeatureCatalogue.h"

#include <gtest/gtest.h>

#include <set>

using namespace quorvane;

namespace {

// One keyword and the catalogue entry fields it must select.
struct KeywordCase {
    const char *keyword;
    int16_t type;
    const char *key;
    int32_t title;
    int32_t defaultPoints;
    bool fixedPoints;
};

// Makes gtest name a failing row by its keyword instead of dumping the struct's bytes.
void PrintTo(const KeywordCase &c, std::ostream *os) { *os << '"' << c.keyword << '"'; }

class KeywordTable : public testing::TestWithParam<KeywordCase> {};

TEST_P(KeywordTable, SelectsTheFeature)
{
    const KeywordCase &c = GetParam();
    // LookupFeature returns a reference into the catalogue, which the identity check in the next
    // test depends on.
    const FeatureEntry &f = LookupFeature(QString::fromUtf8(c.keyword));
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.key, QString::fromUtf8(c.key));
    EXPECT_EQ(f.titleMessage, c.title);
    EXPECT_EQ(f.defaultPoints, c.defaultPoints);
    EXPECT_EQ(f.fixedPoints, c.fixedPoints);
}

INSTANTIATE_TEST_SUITE_P(FeatureCatalogue, KeywordTable, testing::Values(
    KeywordCase{"POINT", 1, "Point", 41030, 1, true},
    KeywordCase{"AXIALPOINT", 1, "Point", 41030, 1, true},
    KeywordCase{"AXIAL_POINT", 1, "Point", 41030, 1, true},
    KeywordCase{"RADIALPOINT", 10, "RadialPoint", 41031, 1, true},
    KeywordCase{"RADIAL_POINT", 10, "RadialPoint", 41031, 1, true},
    KeywordCase{"LINE", 7, "Line", 41032, 2, false},
    KeywordCase{"CIRCLE", 2, "Circle", 41033, 3, false},
    KeywordCase{"PLANE", 9, "Plane", 41034, 3, false},
    KeywordCase{"ELLIPSE", 6, "Ellipse", 41035, 5, false},
    KeywordCase{"CYLINDER", 5, "Cylinder", 41036, 5, false},
    KeywordCase{"STEPCYLINDER", 12, "StepCylinder", 41037, 6, true},
    KeywordCase{"STEP_CYLINDER", 12, "StepCylinder", 41037, 6, true},
    KeywordCase{"SPHERE", 11, "Sphere", 41038, 4, false},
    KeywordCase{"CONE", 4, "Cone", 41039, 6, false},
    KeywordCase{"OFFSETPLANE", 8, "OffsetPlane", 41040, 3, true},
    KeywordCase{"OFFSET_PLANE", 8, "OffsetPlane", 41040, 3, true},
    KeywordCase{"CIRCULARPLANE", 3, "Plane", 41041, 3, false},
    KeywordCase{"CIRCULAR_PLANE", 3, "Plane", 41041, 3, false},
    KeywordCase{"WIDTH", 13, "Width", 41042, 3, false},
    // Case does not matter, anything else is the point.
    KeywordCase{"circle", 2, "Circle", 41033, 3, false},
    KeywordCase{"Circular_Plane", 3, "Plane", 41041, 3, false},
    KeywordCase{"circles", 1, "Point", 41030, 1, true},
    KeywordCase{"", 1, "Point", 41030, 1, true},
    KeywordCase{" CIRCLE", 1, "Point", 41030, 1, true},
    KeywordCase{"CIRCULAR PLANE", 1, "Point", 41030, 1, true},
    KeywordCase{"RADIAL-POINT", 1, "Point", 41030, 1, true}));

TEST(FeatureCatalogue, EveryTypeAndTitleHasItsKeyword)
{
    std::set<int16_t> types;
    std::set<int32_t> titles;
    for (const FeatureKeyword &k : FeatureKeywords()) {
        // Each stored keyword is already upper case and looks up the very entry it points to, not
        // merely an equal one.
        EXPECT_EQ(k.keyword, k.keyword.toString().toUpper());
        EXPECT_EQ(&LookupFeature(k.keyword.toString()), k.feature);
        types.insert(k.feature->type);
        titles.insert(k.feature->titleMessage);
    }
    // 19 keywords name 13 types and 13 titles. The sets span 1 to 13 and 41030 to 41042 with 13
    // members each, so neither has a gap.
    EXPECT_EQ(FeatureKeywords().size(), 19u);
    EXPECT_EQ(types.size(), 13u);
    EXPECT_EQ(*types.begin(), 1);
    EXPECT_EQ(*types.rbegin(), 13);
    EXPECT_EQ(titles.size(), 13u);
    EXPECT_EQ(*titles.begin(), 41030);
    EXPECT_EQ(*titles.rbegin(), 41042);
}

struct FlagRow {
    int16_t type;
    bool feature2D, intExt, stepPlane, alwaysTeach, morePoints, autoPlane;
};

void PrintTo(const FlagRow &r, std::ostream *os) { *os << "type " << r.type; }

class FlagTable : public testing::TestWithParam<FlagRow> {};

TEST_P(FlagTable, FollowFromTheType)
{
    const FlagRow &r = GetParam();
    EXPECT_EQ(Feature2D(r.type), r.feature2D);
    EXPECT_EQ(FeatureIntExt(r.type), r.intExt);
    EXPECT_EQ(IsStepPlane(r.type), r.stepPlane);
    // ExtrasNeeded must agree with IsStepPlane for every type, so it has no column of its own.
    EXPECT_EQ(ExtrasNeeded(r.type), r.stepPlane);
    EXPECT_EQ(AlwaysTeach(r.type), r.alwaysTeach);
    EXPECT_EQ(AllowMorePoints(r.type), r.morePoints);
    // Mode 0 with a machine that answers yes leaves only the type to decide.
    EXPECT_EQ(AutoPlaneAllowed(r.type, 0, [] { return true; }), r.autoPlane);
}

//                         type  2D     IntExt step   teach  more   auto
INSTANTIATE_TEST_SUITE_P(FeatureCatalogue, FlagTable, testing::Values(
    FlagRow{featuretypes::Point,         false, false, false, false, false, false},
    FlagRow{featuretypes::Circle,        true,  true,  false, false, true,  true},
    FlagRow{featuretypes::CircularPlane, false, false, false, false, true,  false},
    FlagRow{featuretypes::Cone,          false, true,  false, false, true,  false},
    FlagRow{featuretypes::Cylinder,      false, true,  false, false, true,  false},
    FlagRow{featuretypes::Ellipse,       true,  true,  false, false, true,  true},
    FlagRow{featuretypes::Line,          true,  false, false, false, true,  false},
    FlagRow{featuretypes::OffsetPlane,   false, false, true,  true,  false, false},
    FlagRow{featuretypes::Plane,         false, false, false, true,  true,  false},
    FlagRow{featuretypes::RadialPoint,   true,  true,  false, false, false, false},
    FlagRow{featuretypes::Sphere,        false, true,  false, false, true,  false},
    FlagRow{featuretypes::StepCylinder,  false, true,  false, false, false, false},
    FlagRow{featuretypes::Width,         true,  true,  false, true,  true,  true}));

TEST(FeatureCatalogue, AutoPlaneNeedsTheMachineOnlineAndMeasuring)
{
    int asked = 0;
    // Each callback counts its calls, to show which checks consult the machine.
    const auto online = [&] { ++asked; return true; };
    const auto offline = [&] { ++asked; return false; };
    EXPECT_TRUE(AutoPlaneAllowed(featuretypes::Circle, 0, online));
    EXPECT_FALSE(AutoPlaneAllowed(featuretypes::Circle, 1, online)) << "teach";
    EXPECT_FALSE(AutoPlaneAllowed(featuretypes::Circle, 2, online)) << "skip";
    EXPECT_FALSE(AutoPlaneAllowed(featuretypes::Width, 0, offline));
    // Four calls give four questions: for a circle or a width the machine is asked even when mode
    // 1 or 2 refuses anyway.
    EXPECT_EQ(asked, 4);
    // Other features never ask the machine (the core-data object may not exist yet).
    EXPECT_FALSE(AutoPlaneAllowed(featuretypes::Plane, 0, online));
    EXPECT_EQ(asked, 4);
}

TEST(FeatureCatalogue, FeatureInternal)
{
    // Matching ignores case but nothing else: a trailing space or a longer token does not count.
    for (const char *inside : {"int", "INT", "Int", "rpr", "RPR"})
        EXPECT_TRUE(FeatureInternal(QString::fromUtf8(inside))) << inside;
    for (const char *other : {"ext", "rnpr", "off", "+x", "", "int ", "npr,0,0"})
        EXPECT_FALSE(FeatureInternal(QString::fromUtf8(other))) << other;
}

struct DirectionCase {
    const char *plane;
    const char *direction;
};

class ClearDirectionTable : public testing::TestWithParam<DirectionCase> {};

TEST_P(ClearDirectionTable, IsTheAxisNormalToThePlane)
{
    QString plane = QString::fromUtf8(GetParam().plane);
    const QString before = plane;
    // Only "AUTO" is resolved through the callback. Any other plane is neither asked about nor
    // changed, and only the three exact upper-case names give a direction.
    bool asked = false;
    EXPECT_EQ(ClearDirection(plane, [&] { asked = true; return QStringLiteral("XY"); }),
              QString::fromUtf8(GetParam().direction));
    EXPECT_FALSE(asked);
    EXPECT_EQ(plane, before);
}

// Lower-case "auto" is not the automatic plane: it gives no direction and asks nothing.
INSTANTIATE_TEST_SUITE_P(FeatureCatalogue, ClearDirectionTable, testing::Values(
    DirectionCase{"XY", "Z"}, DirectionCase{"YZ", "X"}, DirectionCase{"ZX", "Y"},
    DirectionCase{"", ""}, DirectionCase{"xy", ""}, DirectionCase{"XZ", ""},
    DirectionCase{"auto", ""}));

TEST(FeatureCatalogue, ClearDirectionResolvesAnAutomaticPlaneOnce)
{
    QString plane = QStringLiteral("AUTO");
    int asked = 0;
    const auto library = [&] { ++asked; return QStringLiteral("XY"); };
    // The first call stores the callback's "XY" in the plane, so the second call finds a plane and
    // asks no more.
    EXPECT_EQ(ClearDirection(plane, library), "Z");
    EXPECT_EQ(plane, "XY");
    EXPECT_EQ(ClearDirection(plane, library), "Z");
    EXPECT_EQ(asked, 1);

    plane = QStringLiteral("AUTO");
    // A callback answering nothing gives no direction.
    EXPECT_EQ(ClearDirection(plane, [] { return QString(); }), "");
    EXPECT_EQ(plane, "") << "the library's answer is stored even when it names no plane";
}

} // namespace

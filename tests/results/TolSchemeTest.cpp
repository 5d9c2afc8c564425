/*
 * Checks the tolerance scheme both through its automation surface (put, get and call by name) and
 * through its direct methods. Tests that use the registry give each test a store of its own
 * through TempRegistry, and LoadedScheme writes one scheme under CurrentSchemeKey and loads it
 * before each test. A feature's level picks its tolerance: 1, 2 and 3 give the low, mid and high
 * tolerance, and anything else gives 0. GetNominalGuess widens the actual value by TolRange times
 * that tolerance. The leading-number cases fix how tolerance text is read, whatever the locale.
 */
#include "AutomationTesting.h"
#include "results/TolScheme.h"

#include "TempRegistry.h"

#include "automation/AutomationError.h"
#include "automation/NumberLocale.h"
#include "platform/RegEntry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace quorvane {
namespace {

using test::errorOf;


// Writes string values into a key below the registry root (an empty value is not written).
void writeKey(const QString &key, std::initializer_list<std::pair<const char *, const char *>> values)
{
    RegEntry entry;
    // The key is created before the loop, so each SetString below writes under it; names and
    // values arrive as UTF-8 C strings and are converted one pair at a time.
    entry.CreateKey(key);
    for (const auto &[name, value] : values)
        entry.SetString(QString::fromUtf8(name), QString::fromUtf8(value));
}

// Initialize must clear only Name, the current feature and TolRange (back to 1, as a single); the
// four tolerances set by SetTolerances stay as they were.
TEST(TolSchemeAutomation, InitializeResetsNameFeatureAndRangeOnly)
{
    auto scheme = std::make_shared<TolScheme>();
    scheme->put(u"Name", "Fine");
    scheme->put(u"TolRange", 2.5);
    // The arguments are low, mid, high and angle, in that order, as the getters below confirm.
    scheme->call(u"SetTolerances", 0.1, 0.01, 0.001, 0.5);
    // Type 2 maps to Circle, so the current feature is not empty before Initialize clears it.
    scheme->call(u"SetCurrentFeature", 2);

    EXPECT_EQ(scheme->call(u"Initialize"), Variant(true));
    EXPECT_EQ(scheme->get(u"Name"), Variant(QString()));
    EXPECT_EQ(scheme->CurrentFeature(), QString());
    EXPECT_EQ(scheme->get(u"TolRange"), Variant(1.0f));
    EXPECT_EQ(scheme->get(u"LowTolerance"), Variant(0.1));
    EXPECT_EQ(scheme->get(u"MidTolerance"), Variant(0.01));
    EXPECT_EQ(scheme->get(u"HighTolerance"), Variant(0.001));
    EXPECT_EQ(scheme->get(u"AngleTolerance"), Variant(0.5));
}

// TolRange is stored as a float. The double 0.1 comes back as 0.1f, which widened to a double is
// 0.100000001490116, so it no longer equals 0.1.
TEST(TolSchemeAutomation, TolRangeIsSinglePrecision)
{
    auto scheme = std::make_shared<TolScheme>();
    scheme->put(u"TolRange", 0.1);
    EXPECT_EQ(scheme->get(u"TolRange"), Variant(0.1f));
    EXPECT_NE(double(scheme->TolRange()), 0.1);
}

// One row of the table that maps feature types to keys; the operator<< below lets gtest print the
// row when it fails.
struct FeatureCase {
    int32_t type;
    const char *key;
};
std::ostream &operator<<(std::ostream &out, const FeatureCase &c) { return out << c.type << " " << c.key; }

class SetCurrentFeatureTest : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(SetCurrentFeatureTest, MapsTheFeatureTypeToItsKey)
{
    TolScheme scheme;
    scheme.SetCurrentFeature(GetParam().type);
    EXPECT_EQ(scheme.CurrentFeature(), QString::fromUtf8(GetParam().key));
}

// The mapping is many-to-one: 0, 1, 10 and 16 give Point, 3 and 9 give Plane, and 7 and 14 give
// Line. The value -1 lies outside the listed types and also gives Point.
INSTANTIATE_TEST_SUITE_P(AllTypes, SetCurrentFeatureTest,
                         ::testing::Values(FeatureCase{0, "Point"}, FeatureCase{1, "Point"}, FeatureCase{2, "Circle"},
                                           FeatureCase{3, "Plane"}, FeatureCase{4, "Cone"}, FeatureCase{5, "Cylinder"},
                                           FeatureCase{6, "Ellipse"}, FeatureCase{7, "Line"},
                                           FeatureCase{8, "StepPlane"}, FeatureCase{9, "Plane"},
                                           FeatureCase{10, "Point"}, FeatureCase{11, "Sphere"},
                                           FeatureCase{12, "StepCylinder"}, FeatureCase{13, "Width"},
                                           FeatureCase{14, "Line"}, FeatureCase{15, "BoltCircle"},
                                           FeatureCase{16, "Point"}, FeatureCase{-1, "Point"}));

// A scheme in a registry of its own: tolerances 0.1 / 0.01 / 0.001, one feature per level kind.
class LoadedScheme : public ::testing::Test {
protected:
    // The level values include a level out of range (Plane "4"), a level with a leading space
    // (Line " 2") and a value that is not a number (Sphere "x"); LevelSelectsTheTolerance expects
    // each of them to count as no level.
    void SetUp() override
    {
        writeKey(TolScheme::CurrentSchemeKey(), {{"Name", "Workshop"},
                                                 {".x", "0.1"},
                                                 {".xx", "0.01"},
                                                 {".xxx", "0.001"},
                                                 {"Angle", "0.5"},
                                                 {"Point", "1"},
                                                 {"Circle", "2"},
                                                 {"Cone", "3"},
                                                 {"Plane", "4"},
                                                 {"Line", " 2"},
                                                 {"Sphere", "x"}});
        // Initialize resets the scheme first, so Load fills a scheme with no name, no feature and
        // a TolRange of 1.
        scheme->Initialize();
        scheme->Load(TolScheme::CurrentSchemeKey());
    }

    // The helper changes the scheme's current feature as a side effect, so a later step in the
    // same test sees the last type passed here.
    double toleranceOf(int32_t featureType)
    {
        scheme->SetCurrentFeature(featureType);
        return scheme->GetCurrentTolerance();
    }

    // Declared before scheme, so the environment already points at the temporary store when the
    // scheme is built, and it is restored only after the scheme is destroyed.
    test::TempRegistry registry;
    std::shared_ptr<TolScheme> scheme = std::make_shared<TolScheme>();
};

// The four values come from the ".x", ".xx", ".xxx" and "Angle" strings written in SetUp.
TEST_F(LoadedScheme, ReadsNameAndTolerances)
{
    EXPECT_EQ(scheme->Name(), "Workshop");
    EXPECT_EQ(scheme->LowTolerance(), 0.1);
    EXPECT_EQ(scheme->MidTolerance(), 0.01);
    EXPECT_EQ(scheme->HighTolerance(), 0.001);
    EXPECT_EQ(scheme->AngleTolerance(), 0.5);
}

TEST_F(LoadedScheme, LevelSelectsTheTolerance)
{
    struct Case {
        int32_t type;
        double tolerance;
        const char *why;
    };
    // Type 4 is Cone, whose level 3 gives the high 0.001, while type 3 is Plane, whose 4 gives 0.
    // Types 5 (Cylinder) and 15 (BoltCircle) have no value in the key.
    const Case cases[] = {
        {1, 0.1, "level 1: low"},
        {2, 0.01, "level 2: mid"},
        {4, 0.001, "level 3: high"},
        {3, 0, "level 4 is no level"},
        {7, 0, "\" 2\" is no level"},
        {11, 0, "text is no level"},
        {5, 0, "missing value: no level"},
        {15, 0, "missing value: no level"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toleranceOf(c.type), c.tolerance) << c.why;
}

TEST_F(LoadedScheme, SetFeatureLevelReplacesTheLevel)
{
    // Loaded values such as Plane's "4" give tolerance 0, but SetFeatureLevel stores any value
    // other than a level as "1". Here 9 becomes 1, so Cone takes the low tolerance 0.1.
    scheme->SetFeatureLevel(QStringLiteral("Cone"), QStringLiteral("9")); // not a level: "1"
    EXPECT_EQ(*scheme->FeatureLevel(QStringLiteral("Cone")), "1");
    EXPECT_EQ(toleranceOf(4), 0.1);

    // This is the same setter reached by name; Circle at level 3 takes the high tolerance 0.001.
    scheme->call(u"SetFeatureLevel", "Circle", "3");
    EXPECT_EQ(toleranceOf(2), 0.001);
    // The lowercase key still reaches Circle, and the empty value falls back to "1" as well.
    scheme->SetFeatureLevel(QStringLiteral("circle"), QStringLiteral("")); // keys ignore case
    EXPECT_EQ(*scheme->FeatureLevel(QStringLiteral("Circle")), "1");
    // BoltCircle had no value in the key, yet the setter accepts it; level 2 then gives the mid
    // tolerance 0.01.
    scheme->SetFeatureLevel(QStringLiteral("BoltCircle"), QStringLiteral("2")); // held though empty
    EXPECT_EQ(toleranceOf(15), 0.01);
}

// The scheme holds neither Torus nor an empty name, so each of these calls raises InvalidCall.
TEST_F(LoadedScheme, KeysTheSchemeDoesNotHoldRaise)
{
    EXPECT_EQ(errorOf([&] { scheme->SetFeatureLevel(QStringLiteral("Torus"), QStringLiteral("1")); }),
              errors::InvalidCall);
    EXPECT_EQ(errorOf([&] { scheme->SetFeatureLevel(QString(), QStringLiteral("1")); }), errors::InvalidCall);
}

TEST_F(LoadedScheme, MissingKeyDropsTheLevelsButKeepsNameAndTolerances)
{
    // A key that does not exist drops every level but keeps the earlier name and tolerances.
    // LoadReadsTheKeyItIsGiven shows the other case: a key that exists but lacks a value resets
    // that value to 0.
    scheme->Load(QStringLiteral("Orlenda\\TolSchemes\\Nowhere"));
    EXPECT_EQ(scheme->Name(), "Workshop");
    EXPECT_EQ(scheme->MidTolerance(), 0.01);
    EXPECT_EQ(scheme->FeatureLevel(QStringLiteral("Circle")), nullptr);
    scheme->SetCurrentFeature(2);
    // With no levels held, GetCurrentTolerance, GetNominalGuess and SetFeatureLevel all raise
    // InvalidCall.
    EXPECT_EQ(errorOf([&] { scheme->GetCurrentTolerance(); }), errors::InvalidCall);
    EXPECT_EQ(errorOf([&] { scheme->GetNominalGuess(25.03); }), errors::InvalidCall);
    EXPECT_EQ(errorOf([&] { scheme->SetFeatureLevel(QStringLiteral("Circle"), QStringLiteral("1")); }),
              errors::InvalidCall);
}

TEST_F(LoadedScheme, LoadReadsTheKeyItIsGiven)
{
    // This key names only Circle, yet Point still has an entry with no level, so its tolerance is
    // 0 rather than an error.
    writeKey(QStringLiteral("Orlenda\\TolSchemes\\Fine"), {{"Name", "Fine"}, {".xx", "0.002"}, {"Circle", "2"}});
    scheme->Load(QStringLiteral("Orlenda\\TolSchemes\\Fine"));
    EXPECT_EQ(scheme->Name(), "Fine");
    EXPECT_EQ(scheme->LowTolerance(), 0) << "a missing value is 0, not the earlier scheme's";
    EXPECT_EQ(toleranceOf(2), 0.002);
    EXPECT_EQ(toleranceOf(1), 0) << "Point is held, with no level";
}

// The window is the actual value plus or minus TolRange times the current tolerance: 25.03 ± 2 ×
// 0.1 gives 24.83 .. 25.23. The guess is a value on a grid that falls inside that window, here 25
// on a grid of 0.25.
TEST_F(LoadedScheme, GuessesThroughTheCurrentTolerance)
{
    scheme->put(u"TolRange", 2);
    // This replaces the loaded 0.1, 0.01 and 0.001, so level 1 now gives 0.5, level 2 gives 0.1
    // and level 3 gives 0.005.
    scheme->SetTolerances(0.5, 0.1, 0.005, 0);
    struct Case {
        int32_t type;
        double actual;
        double expected;
    };
    const Case cases[] = {
        {2, 25.03, 25},       // level 2, 0.1: window 24.83 .. 25.23, grid 0.25
        {1, 100.3, 100},      // level 1, 0.5: grid 1
        {1, -100.3, -100},    // the sign is put back
        {4, 12.00003, 12.00003}, // level 3, 0.005: on the grid within 0.0001
        {3, 25.03, 25.03},    // no level: tolerance 0, the actual itself
    };
    for (const Case &c : cases) {
        // The feature is set before each guess, because the guess uses the current feature's
        // level.
        scheme->SetCurrentFeature(c.type);
        EXPECT_EQ(scheme->call(u"GetNominalGuess", c.actual), Variant(c.expected)) << c.type << " " << c.actual;
    }
}

TEST_F(LoadedScheme, TheGuessWidensTheSinglePrecisionRange)
{
    // 0.1 as a single is 0.100000001490116: with tolerance 5 the window is just over 1 wide and
    // takes grid 1; the double 0.1 would leave it under 1 and take grid 0.5.
    scheme->SetTolerances(5, 5, 5, 0);
    // put stores the value as a single, as TolRangeIsSinglePrecision shows.
    scheme->put(u"TolRange", 0.1);
    scheme->SetCurrentFeature(1);
    // 5 × 0.100000001490116 is about 0.5000000075, so the window is 0.0129999925 .. 1.0130000075,
    // just over 1 wide. That takes grid 1, and 1 is the grid value inside it.
    EXPECT_EQ(scheme->GetNominalGuess(0.513), 1);
}

// Initialize alone loads no levels, so the Circle feature has none. The error raised inside
// reaches the caller of call() as an AutomationError carrying both the number and the scheme's
// source name.
TEST(TolSchemeUnloaded, GetCurrentToleranceRaisesToTheCaller)
{
    auto scheme = std::make_shared<TolScheme>();
    scheme->Initialize();
    scheme->SetCurrentFeature(2);
    try {
        scheme->call(u"GetCurrentTolerance");
        FAIL() << "expected an error";
    } catch (const AutomationError &e) {
        EXPECT_EQ(e.number(), errors::InvalidCall);
        EXPECT_EQ(e.source(), "Quorvane.TolScheme");
    }
}

// One tolerance text and the value Load is expected to read from it.
struct NumberCase {
    const char *text;
    double value;
};
std::ostream &operator<<(std::ostream &out, const NumberCase &c) { return out << '"' << c.text << '"'; }

class LeadingNumberTest : public ::testing::TestWithParam<NumberCase> {};

// The tolerances are read by their leading decimal number with "." as the point, whatever the
// locale (the comma-decimal locale below must not change a thing).
TEST_P(LeadingNumberTest, ToleranceText)
{
    test::TempRegistry registry;
    // A comma is the decimal point inside this scope. The expected values show the reader still
    // ignores it: "1,5" reads as 1.
    NumberLocale::Scope comma(NumberLocale(QChar(u','), QChar(u'.')));
    writeKey(TolScheme::CurrentSchemeKey(), {{".x", GetParam().text}});
    TolScheme scheme;
    // Tolerances start at 9, so the checks show that Load overwrote them: Low with the parsed text
    // and Mid, which the key lacks, with 0.
    scheme.SetTolerances(9, 9, 9, 9);
    scheme.Load(TolScheme::CurrentSchemeKey());
    EXPECT_EQ(scheme.LowTolerance(), GetParam().value);
    EXPECT_EQ(scheme.MidTolerance(), 0) << "missing value";
}

// Spaces inside a number are skipped (" 0 . 0 5 mm" is 0.05, "- .25" is -0.25). Reading stops at
// the first character that cannot continue the number ("1.2.3" is 1.2, "1e3" is 1, "0x1A" is 0),
// and text with no leading digit reads as 0.
INSTANTIATE_TEST_SUITE_P(Texts, LeadingNumberTest,
                         ::testing::Values(NumberCase{"0.01", 0.01}, NumberCase{".5", 0.5},
                                           NumberCase{" 0 . 0 5 mm", 0.05}, NumberCase{"0.02mm", 0.02},
                                           NumberCase{"1,5", 1}, NumberCase{"-0.2", -0.2}, NumberCase{"mm", 0},
                                           NumberCase{"", 0}, NumberCase{"12", 12},
                                           // No exponents, no radix prefixes, and nothing raises.
                                           NumberCase{"1e3", 1}, NumberCase{"2.5E-2", 2.5}, NumberCase{"1D2", 1},
                                           NumberCase{"&H10", 0}, NumberCase{"&O7", 0}, NumberCase{"1e400", 1},
                                           NumberCase{"+3", 3}, NumberCase{"- .25", -0.25},
                                           NumberCase{"1.2.3", 1.2}, NumberCase{".", 0}, NumberCase{"-", 0},
                                           NumberCase{"--1", 0}, NumberCase{"0x1A", 0}));

// A number too large for a Double is no usable tolerance: it reads as 0 and the load goes on.
TEST(TolSchemeLoad, ANumberNoDoubleHoldsReadsZero)
{
    test::TempRegistry registry;
    // This is "1" followed by 400 zeros, which lies beyond the double range. "1e400" above reads
    // as 1 instead, because reading stops at the e.
    const std::string huge = "1" + std::string(400, '0');
    writeKey(TolScheme::CurrentSchemeKey(), {{".x", huge.c_str()}, {".xx", "0.5"}});
    TolScheme scheme;
    ASSERT_NO_THROW(scheme.Load(TolScheme::CurrentSchemeKey()));
    EXPECT_EQ(scheme.LowTolerance(), 0);
    EXPECT_EQ(scheme.MidTolerance(), 0.5);
}

} // namespace
} // namespace quorvane

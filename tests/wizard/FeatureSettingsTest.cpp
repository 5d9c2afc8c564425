/*
 * Tests how a measuring-wizard feature is chosen from a keyword, where its point counts come from,
 * and how its remembered settings are loaded and saved. A fake host context answers the user key
 * and the information-file path and counts each read. The fixture writes a localized strings file
 * into a temporary directory, makes that the program directory, and puts the information file in
 * the same directory. Tests seed the registry under the user key's InspectionDefaults and the
 * MeasureWizard section of the file. They then call SelectFeature, LoadFeatureSettings or
 * SaveFeatureSettings and check the resulting state or the file text.
 */
#include "wizard/FeatureSettings.h"

#include "TempRegistry.h"

#include "automation/AutomationError.h"
#include "automation/Bind.h"
#include "automation/NumberLocale.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/RegEntry.h"
#include "platform/ResStrings.h"
#include "wizard/FeatureCatalogue.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace quorvane;

namespace {

// The two context properties the feature selection reads, counting the reads.
class FakeContext : public DispatchObject<FakeContext> {
public:
    // The table is built once per process; each getter bumps its counter before returning the
    // value, so tests can check how often selection asks for each property.
    static const DispatchTable<FakeContext> &dispatchTable()
    {
        static const DispatchTable<FakeContext> table(QStringLiteral("_Context"), {
            Bind::get("UserKey", [](FakeContext &c) {
                ++c.userKeyReads;
                return c.userKey;
            }),
            Bind::get("ProgramInformationFile", [](FakeContext &c) {
                ++c.fileReads;
                return c.informationFile;
            }),
        });
        return table;
    }

    // Matches the key used by setMinPoints and by the GetMinPoints tests, so seeded registry
    // values are found.
    QString userKey = QStringLiteral("Users\\Ann");
    // Empty until SetUp points it at part.ini; a test clears it again to act as a context without
    // a file.
    QString informationFile;
    int userKeyReads = 0;
    int fileReads = 0;
};

// A fresh registry and information file per test, the localized titles of a small table, and a
// context pointing at both.
class FeatureSettingsTest : public testing::Test {
protected:
    // The strings file must exist and the program directory must point at it before
    // InitResStrings, so titles resolve during selection.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());

        QFile strings(dir.filePath("ENU41000.strings"));
        ASSERT_TRUE(strings.open(QIODevice::WriteOnly));
        // 41000 is a fallback template whose %0% takes the missing id; 41033 and 41041 are the
        // titles the tests expect.
        strings.write("41000 = \"missing %0%\"\n41033 = \"Circle\"\n41041 = \"Circular plane\"\n");
        strings.close();
        previousProgramDirectory = ProgramDirectory();
        SetProgramDirectory(dir.path());
        InitResStrings();
        SetResLanguage(1033);

        context->informationFile = dir.filePath("part.ini");
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order, so later tests see the previous program directory.
        ShutdownResStrings();
        SetProgramDirectory(previousProgramDirectory);
    }

    // Stores the value as text under <userKey>\InspectionDefaults\<featureKey>, so tests can also
    // store blanks, padding and non-numbers.
    void setMinPoints(const QString &featureKey, const QString &value)
    {
        RegEntry registry;
        registry.CreateKey(context->userKey + "\\InspectionDefaults\\" + featureKey);
        registry.SetString("MinPoints", value);
    }
    void remember(const QString &key, const QString &value)
    {
        // WriteIniString must return 1, or the test stops before selecting.
        ASSERT_EQ(WriteIniString(context->informationFile, "MeasureWizard", key, value), 1);
    }
    FeatureState select(const QString &keyword)
    {
        FeatureState state;
        // Starts from a default FeatureState, so every field checked afterwards comes from
        // selection and loading.
        SelectFeature(state, keyword, HostContext(context));
        return state;
    }
    QString fileText() const
    {
        QFile file(context->informationFile);
        // Returns an empty string when the file can't be opened.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
    test::TempRegistry registry;
    QString previousProgramDirectory;
    // Shared so HostContext(context) and the fixture see one object; tests change informationFile
    // and read the counters after construction.
    std::shared_ptr<FakeContext> context = std::make_shared<FakeContext>();
    // Stored text is read as the agent reads numbers, with its number setting: "4.5" is 4.5 here.
    NumberLocale::Scope pointDecimal{NumberLocale(u'.', u',')};
};

// Returns the number of a thrown AutomationError, or 0 when nothing is thrown; other exceptions
// pass through.
int32_t errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AutomationError &e) {
        return e.number();
    }
    return 0;
}

TEST_F(FeatureSettingsTest, SelectionSetsTypeKeyTitleAndCounts)
{
    const FeatureState circle = select("circle");
    EXPECT_EQ(circle.featureType, 2);
    EXPECT_EQ(circle.featureKey, "Circle");
    EXPECT_EQ(circle.title, "Circle");
    EXPECT_EQ(circle.pointsNeeded, 3);
    EXPECT_EQ(circle.defaultPoints, 3);
    EXPECT_EQ(circle.pointsTaken, 0);
    EXPECT_TRUE(circle.probeComp) << "no remembered value: compensation on";

    // An unknown keyword such as "circles" falls back to the point type with one point.
    const FeatureState point = select("circles");
    EXPECT_EQ(point.featureType, 1);
    EXPECT_EQ(point.pointsNeeded, 1);
    // No string 41030 exists, so the 41000 template is used with the id substituted.
    EXPECT_EQ(point.title, "missing 41030");
}

struct CountCase {
    const char *keyword;
    const char *minPoints;  // under the feature's key; nullptr: no key
    const char *remembered; // nullptr: nothing remembered
    int32_t needed;
    int32_t defaultPoints;
};

void PrintTo(const CountCase &c, std::ostream *os)
{
    *os << c.keyword << " min " << (c.minPoints ? c.minPoints : "-") << " remembered "
        << (c.remembered ? c.remembered : "-");
}

class PointCounts : public FeatureSettingsTest, public testing::WithParamInterface<CountCase> {};

TEST_P(PointCounts, ComeFromDefaultMinimumAndMemory)
{
    const CountCase &c = GetParam();
    // LookupFeature gives the key that both the registry and the file use, so "CIRCLE" seeds and
    // reads "Circle".
    const QString key = LookupFeature(c.keyword).key.toString();
    if (c.minPoints)
        setMinPoints(key, c.minPoints);
    if (c.remembered)
        remember(key, c.remembered);
    const FeatureState state = select(c.keyword);
    EXPECT_EQ(state.pointsNeeded, c.needed);
    EXPECT_EQ(state.defaultPoints, c.defaultPoints);
}

// The needed count starts at the feature default. A MinPoints value replaces it, even when it is
// lower; blank text keeps the default, and " 8 " still counts as 8. A remembered count is taken
// only when it is higher: with min 7, remembered 9 gives 9 and remembered 5 gives 7. defaultPoints
// always stays the feature default.
INSTANTIATE_TEST_SUITE_P(FeatureSettings, PointCounts, testing::Values(
    CountCase{"CIRCLE", nullptr, nullptr, 3, 3},
    CountCase{"CIRCLE", "7", nullptr, 7, 3},
    CountCase{"CIRCLE", "7", "9", 9, 3},
    CountCase{"CIRCLE", "7", "5", 7, 3},
    CountCase{"CIRCLE", "", nullptr, 3, 3},
    CountCase{"CIRCLE", " 8 ", nullptr, 8, 3},
    CountCase{"CIRCLE", "2", nullptr, 2, 3},    // the minimum may lower the default
    CountCase{"CIRCLE", nullptr, "0", 3, 3},
    CountCase{"CIRCLE", nullptr, "-4", 3, 3},
    CountCase{"CIRCLE", nullptr, "4.5", 4, 3},  // rounded half to even
    CountCase{"CIRCLE", nullptr, "", 3, 3},
    CountCase{"LINE", "4", nullptr, 4, 2},
    CountCase{"CONE", nullptr, "12", 12, 6},
    CountCase{"WIDTH", nullptr, nullptr, 3, 3},
    // Fixed counts don't read the registry; a remembered count still raises them.
    CountCase{"STEPCYLINDER", "9", nullptr, 6, 6},
    CountCase{"OFFSET_PLANE", "9", nullptr, 3, 3},
    CountCase{"POINT", "9", nullptr, 1, 1},
    CountCase{"STEPCYLINDER", nullptr, "8", 8, 6}));

TEST_F(FeatureSettingsTest, FixedCountsNeverAskForTheUserKey)
{
    // Includes an unknown keyword, which also must not ask for the user key.
    for (const char *keyword : {"POINT", "RADIALPOINT", "STEPCYLINDER", "OFFSETPLANE", "nothing"})
        select(keyword);
    EXPECT_EQ(context->userKeyReads, 0);
    // A registry-backed feature reads the user key exactly once.
    select("PLANE");
    EXPECT_EQ(context->userKeyReads, 1);
}

TEST_F(FeatureSettingsTest, PlaneAndCircularPlaneShareTheirSettings)
{
    setMinPoints("Plane", "4");
    FeatureState plane = select("PLANE");
    EXPECT_EQ(plane.pointsNeeded, 4);
    plane.pointsNeeded = 10;
    // Saving under the plane's key is what the circular plane reads back below.
    ASSERT_TRUE(SaveFeatureSettings(plane, plane.featureKey, HostContext(context)));

    // Circular plane keeps its own type and title but gets the plane's remembered count of 10.
    const FeatureState circular = select("CIRCULARPLANE");
    EXPECT_EQ(circular.featureType, 3);
    EXPECT_EQ(circular.title, "Circular plane");
    EXPECT_EQ(circular.pointsNeeded, 10);
}

TEST_F(FeatureSettingsTest, CountsThatAreNotNumbersRaise)
{
    setMinPoints("Circle", "seven");
    // Unlike blank text, unparsable or too-large text raises instead of falling back.
    EXPECT_EQ(errorOf([&] { select("CIRCLE"); }), errors::TypeMismatch);
    setMinPoints("Circle", "40000");
    EXPECT_EQ(errorOf([&] { select("CIRCLE"); }), errors::Overflow);
    setMinPoints("Circle", "7");
    // The minimum is valid again, so this error comes from the remembered value.
    remember("Circle", "9x");
    EXPECT_EQ(errorOf([&] { select("CIRCLE"); }), errors::TypeMismatch);
}

TEST_F(FeatureSettingsTest, MinPointsWithoutUserKeyOrValueIsTheDefault)
{
    // Without a stored value, the count defaults to 1 when no default is passed.
    EXPECT_EQ(GetMinPoints("Users\\Ann", "Circle"), 1);
    EXPECT_EQ(GetMinPoints("Users\\Ann", "Circle", 3), 3);
    setMinPoints("Circle", "7");
    EXPECT_EQ(GetMinPoints("Users\\Ann", "Circle", 3), 7);
    EXPECT_EQ(GetMinPoints("users\\ANN", "CIRCLE", 3), 7) << "registry names compare without case";
    EXPECT_EQ(GetMinPoints("Users\\Bob", "Circle", 3), 3);
    // An empty user key returns the default.
    EXPECT_EQ(GetMinPoints("", "Circle", 3), 3);
}

struct StoredCase {
    const char *key;
    const char *value; // nullptr: absent
    int16_t mode, process;
    bool probeComp;
};

void PrintTo(const StoredCase &c, std::ostream *os) { *os << c.key << '=' << (c.value ? c.value : "(absent)"); }

class StoredModes : public FeatureSettingsTest, public testing::WithParamInterface<StoredCase> {};

TEST_P(StoredModes, AreTakenWhenValid)
{
    const StoredCase &c = GetParam();
    if (c.value)
        remember(c.key, c.value);
    FeatureState state;
    // Non-default starting values show that loading resets absent or rejected entries to mode 0,
    // process 0 and compensation on.
    state.mode = 1;
    state.process = 1;
    state.probeComp = false;
    LoadFeatureSettings(state, "Circle", HostContext(context));
    EXPECT_EQ(state.mode, c.mode);
    EXPECT_EQ(state.process, c.process);
    EXPECT_EQ(state.probeComp, c.probeComp);
}

// Mode is taken only as exactly "0" or "1", so "01" is rejected. Process is first compared as text
// between "0" and "2", then converted and rounded half to even: "1.5" gives 2 and "0.5" gives 0.
// ProbeComp is true only for "true" in any case.
INSTANTIATE_TEST_SUITE_P(FeatureSettings, StoredModes, testing::Values(
    StoredCase{"Mode", nullptr, 0, 0, true},
    StoredCase{"Mode", "1", 1, 0, true},
    StoredCase{"Mode", "0", 0, 0, true},
    StoredCase{"Mode", "2", 0, 0, true},
    StoredCase{"Mode", "01", 0, 0, true},
    StoredCase{"Process", "1", 0, 1, true},
    StoredCase{"Process", "2", 0, 2, true},
    StoredCase{"Process", "3", 0, 0, true},
    StoredCase{"Process", "20", 0, 0, true},    // sorts after "2"
    StoredCase{"Process", "-1", 0, 0, true},    // sorts before "0"
    StoredCase{"Process", "1.5", 0, 2, true},   // between as text, rounded as a number
    StoredCase{"Process", "0.5", 0, 0, true},
    StoredCase{"ProbeComp", "False", 0, 0, false},
    StoredCase{"ProbeComp", "true", 0, 0, true},
    StoredCase{"ProbeComp", "TRUE", 0, 0, true},
    StoredCase{"ProbeComp", "yes", 0, 0, false},
    StoredCase{"ProbeComp", "1", 0, 0, false}));

TEST_F(FeatureSettingsTest, ProcessBetweenZeroAndTwoThatIsNoNumberRaises)
{
    // "1x" passes the text range check but fails conversion.
    remember("Process", "1x");
    FeatureState state;
    EXPECT_EQ(errorOf([&] { LoadFeatureSettings(state, "Circle", HostContext(context)); }), errors::TypeMismatch);
}

// With no context, loading changes nothing and saving still reports success.
TEST_F(FeatureSettingsTest, WithoutContextNothingChangesWithoutFileOnlyCompensation)
{
    remember("Circle", "9");
    remember("Mode", "1");
    FeatureState state;
    state.pointsNeeded = 3;
    state.probeComp = false;
    state.mode = 1;
    LoadFeatureSettings(state, "Circle", HostContext());
    EXPECT_EQ(state.pointsNeeded, 3);
    EXPECT_FALSE(state.probeComp);
    EXPECT_TRUE(SaveFeatureSettings(state, "Circle", HostContext()));

    context->informationFile.clear();
    // With a context but no file path, only compensation is reset to on.
    LoadFeatureSettings(state, "Circle", HostContext(context));
    EXPECT_EQ(state.pointsNeeded, 3);
    EXPECT_EQ(state.mode, 1);
    EXPECT_TRUE(state.probeComp);
    EXPECT_TRUE(SaveFeatureSettings(state, "Circle", HostContext(context)));
}

TEST_F(FeatureSettingsTest, MissingFileLeavesTheSelection)
{
    // A missing file acts like a file with nothing remembered.
    context->informationFile = dir.filePath("no-such.ini");
    const FeatureState state = select("CIRCLE");
    EXPECT_EQ(state.pointsNeeded, 3);
    EXPECT_EQ(state.mode, 0);
    EXPECT_TRUE(state.probeComp);
}

TEST_F(FeatureSettingsTest, SaveWritesFourKeysInOrderAndLoadsBack)
{
    FeatureState state = select("CYLINDER");
    state.pointsNeeded = 8;
    state.mode = 1;
    state.process = 2;
    state.probeComp = false;
    ASSERT_TRUE(SaveFeatureSettings(state, state.featureKey, HostContext(context)));
    // The count key comes first, then Mode, Process and ProbeComp; booleans are written as True or
    // False.
    EXPECT_EQ(fileText(), "[MeasureWizard]\nCylinder=8\nMode=1\nProcess=2\nProbeComp=False\n");

    const FeatureState loaded = select("cylinder");
    EXPECT_EQ(loaded.pointsNeeded, 8);
    EXPECT_EQ(loaded.mode, 1);
    EXPECT_EQ(loaded.process, 2);
    EXPECT_FALSE(loaded.probeComp);

    state.probeComp = true;
    state.pointsNeeded = 6;
    // Saving again replaces the values in place.
    ASSERT_TRUE(SaveFeatureSettings(state, state.featureKey, HostContext(context)));
    EXPECT_EQ(ReadIniString(context->informationFile, "MeasureWizard", "Cylinder"), "6");
    EXPECT_EQ(ReadIniString(context->informationFile, "MeasureWizard", "ProbeComp"), "True");
}

TEST_F(FeatureSettingsTest, SaveReportsAFileThatCannotBeWritten)
{
    FeatureState state = select("CIRCLE");
    // The file is named directly here, and its directory doesn't exist, so writing fails and save
    // returns false.
    EXPECT_FALSE(SaveFeatureSettings(state, state.featureKey, dir.filePath("missing-dir/part.ini")));
}

} // namespace

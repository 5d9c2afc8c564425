// The report: its layout from the user's settings, the nominals it takes or guesses, the
// specification it gives the host, and the records that carry the operator's decisions back.
#include "AgentFixture.h"

#include "automation/NumberLocale.h"
#include "automation/VariantArray.h"
#include "featurelib/FeatureLibraryObject.h"
#include "platform/IniFile.h"
#include "platform/RegEntry.h"
#include "results/FeatureNames.h"
#include "results/Report.h"
#include "wizard/FeatureSettings.h"

#include <QFileInfo>

namespace quorvane::test {
namespace {

// The name prefix for this code is asserted through MakeFeatureName in the tests below.
constexpr int16_t CircleCode = 5; // a circle measured without compensation
// The cone code used by the automatic-mode test, whose rows are read from the Cone settings
// folder.
constexpr int16_t ConeCode = 14;

// Each test starts with a circle feature whose information file lies in the fixture directory and
// a report layout of columns N,P,M,D and rows X,Y,Z,PS.
class ReportTest : public AgentFixture {
protected:
    void SetUp() override
    {
        AgentFixture::SetUp();
        // Only the path is set here. Several tests check that nothing is written to it.
        ini = dir.filePath(QStringLiteral("part.prg.ini"));
        host.setProgramInformationFile(ini);
        // The layout is written before start so that the started agent already finds the settings.
        // Tests that call layout again do it before building a report.
        layout(QStringLiteral("N,P,M,D"), QStringLiteral("X,Y,Z,PS"));
        ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
        ASSERT_TRUE(agent->get(u"XOB").toObject());
        // Set after start, so the report reads the circle code rather than whatever start left in
        // the host.
        host.coreData().featureCode = CircleCode;
    }

    // The user's report settings: every heading on but the identification data, these columns
    // and these rows for circles.
    void layout(const QString &columns, const QString &rows, const QString &folder = QStringLiteral("Circle"))
    {
        // All report settings live under the host's user key. SaveSettings writes back to the same
        // Headings key.
        const QString base = host.userKey() + QStringLiteral("\\InspectionDefaults");
        RegEntry key;
        key.CreateKey(base + QStringLiteral("\\Headings"));
        for (const char *name : {"FeatureName", "FeatureType", "SeqNum", "DisplayValues", "ColumnTitles", "FeatureGraph"})
            key.SetString(QString::fromLatin1(name), QStringLiteral("true"));
        key.SetString(QStringLiteral("IDData"), QStringLiteral("false"));
        RegEntry columnKey;
        columnKey.CreateKey(base + QStringLiteral("\\Columns"));
        columnKey.SetString(QStringLiteral("Bilateral"), columns);
        // The limit-mode column list is always P,M. The bilateral list is the one the tests vary.
        columnKey.SetString(QStringLiteral("Limit"), QStringLiteral("P,M"));
        RegEntry rowKey;
        // Rows are kept per feature kind, so the cone test passes "Cone" here.
        rowKey.CreateKey(base + u'\\' + folder);
        rowKey.SetString(QStringLiteral("Rows"), rows);
    }

    // A report set up as the finish step sets it up.
    std::shared_ptr<Report> report(bool actualsOnly = false)
    {
        // Initialize binds the report to the agent, and InternalSetup reads the layout, so the
        // flags set afterwards override what was read.
        auto r = std::make_shared<Report>();
        EXPECT_TRUE(r->Initialize(0, agent));
        r->InternalSetup();
        r->IncludeFeatureName = r->IncludeFeatureType = r->IncludeSequence = true;
        r->IncludeIDData = false;
        r->IncludeValues = r->IncludeColHeadings = true;
        // The graph is left off when only actuals are reported.
        r->IncludeGraph = !actualsOnly;
        r->ActualsOnly = actualsOnly;
        return r;
    }

    // The texts the report appended to the library's command list.
    QStringList appended()
    {
        QStringList texts;
        // Reads every record on the library's command list, including records not added by the
        // report.
        for (const CommandRecord &r : library()->commandList().records())
            texts << r.text;
        return texts;
    }

    QString ini;
};

struct SpecCase {
    const char *name;
    const char *columns;
    const char *rows;
    // Plane 2 keeps X,Y,Z. Planes 3 and 4 turn the axis numbers 1,2,3 into Y,Z,X and Z,X,Y.
    int16_t plane; // the host's s1
    bool actualsOnly;
    const char *spec;
};
void PrintTo(const SpecCase &c, std::ostream *os) { *os << c.name; }
class Specification : public ReportTest, public ::testing::WithParamInterface<SpecCase> {};

// The specification is "%?#", then "!" and the column letters (or "A" when only actuals are
// reported), then ":" and the row mnemonics.
TEST_P(Specification, ListsFlagsColumnsAndRowsInDisplayOrder)
{
    const SpecCase &c = GetParam();
    layout(QString::fromLatin1(c.columns), QString::fromLatin1(c.rows));
    host.coreData().plane = c.plane;
    EXPECT_EQ(report(c.actualsOnly)->CreateRptCmd(), QString::fromLatin1(c.spec));
}

// PS is written as TP. Unknown column letters are kept, but unknown rows are dropped. Blanks are
// trimmed but a tab is not: column "\tP" keeps its tab, while row "\tY " is not recognised and
// vanishes.
INSTANTIATE_TEST_SUITE_P(Layouts, Specification, ::testing::Values(
    SpecCase{"position as true position", "N,P,M,D", "X,Y,Z,PS", 2, false, "%?#!NPMD:X,Y,Z,TP"},
    SpecCase{"actuals only ignores the columns", "N,P,M,D", "X,Y", 2, true, "%?#A:X,Y"},
    SpecCase{"no row selected", "N,P,M,D", "", 2, false, "%?#!NPMD:"},
    SpecCase{"last item read although one character", "N, P ,M", "DI", 2, false, "%?#!NPM:DI"},
    SpecCase{"a one-character list", "A", "DI", 2, false, "%?#!A:DI"},
    SpecCase{"plane axes in YZ", "N", "1,2,DI", 3, false, "%?#!N:Y,Z,DI"},
    SpecCase{"plane axes in ZX", "N", "1,2,3", 4, false, "%?#!N:Z,X,Y"},
    SpecCase{"unknown mnemonics select nothing", "N,Q", "X,QQ,Y", 2, false, "%?#!NQ:X,Y"},
    SpecCase{"only blanks are trimmed: a tab stays", "N, \tP", "X,\tY ", 2, false, "%?#!N\tP:X"}),
    [](const auto &info) { return std::string("case") + std::to_string(info.index); });

TEST_F(ReportTest, LayoutErrorsEndTheSetUp)
{
    // Seven columns do not fit the six slots, so setting up raises error 9.
    layout(QStringLiteral("A,N,P,M,D,O,A"), QStringLiteral("X"));
    EXPECT_EQ(errorOf([&] { report(); }), 9); // seven columns for six slots
    // Without any column settings the setup still fails, with some nonzero error.
    RegEntry().DeleteKey(host.userKey() + QStringLiteral("\\InspectionDefaults\\Columns"));
    EXPECT_NE(errorOf([&] { report(); }), 0);
}

TEST_F(ReportTest, NothingChangedEmitsTheNameAndTheSpecificationAndCountsTheName)
{
    auto r = report();
    const QString name = r->FeatureName;
    // The proposed name is the first of the circle count, since the file holds no count yet.
    EXPECT_EQ(name, MakeFeatureName(CircleCode, 1));
    Variant copy(VariantArray{});
    r->FinishProcessing(copy);
    // With nothing changed, only the feature name and the specification are emitted.
    EXPECT_EQ(appended(), QStringList({"SF " + name, "RP %?#!NPMD:X,Y,Z,TP"}));
    // Only the RP record is copied back to the caller, not SF.
    EXPECT_EQ(copy.array().size(), 1);
    EXPECT_EQ(copy.array().at(0).toString(), "RP %?#!NPMD:X,Y,Z,TP");
    // The name that was used is counted: the stored count becomes 1.
    EXPECT_EQ(ReadIniString(ini, LastSeqUsedSection, FeatureSequenceKey(CircleCode)), "1");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ReportTest, ChangedNominalsAndTolerancesComeFirstInGeneralForm)
{
    // The host holds 0.01 here. The report value set to 0.02 below differs from it, so a DV record
    // is due.
    host.coreData().cell(5, 2) = 0.01;
    auto r = report();
    r->setS(5, 2, 0.02);
    // Set after row 5, yet row 2's record comes first, so the DV records are ordered by row, not
    // by the order of changes.
    r->setS(2, 1, -12.5);
    Variant none = Variant::missing();
    r->FinishProcessing(none);
    const QStringList records = appended();
    // Two DV records, then SF and RP.
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[0], "DV 2,1,-12.5");
    EXPECT_EQ(records[1], "DV 5,2,0.02");
}

TEST_F(ReportTest, ARefusedRecordIsReportedAndTheRestStillEmitted)
{
    host.coreData().cell(5, 2) = 0.01;
    auto r = report();
    r->setS(5, 2, 0.02);
    // Every record append now fails, which tests the error path for each record type.
    library()->commandList().finish(); // a finished list takes no record
    Variant copy(VariantArray{});
    r->FinishProcessing(copy);
    ASSERT_EQ(messages.messages().size(), 3u);
    // Each refused record gives its own message, text 41060, in the order DV, SF, RP. The SF
    // record's text starts with an apostrophe.
    EXPECT_EQ(messages.messages()[0].text, "text 41060 [DV 5,2,0.02|%1%]");
    EXPECT_EQ(messages.messages()[1].text, "text 41060 ['SF " + r->FeatureName + "|%1%]");
    EXPECT_EQ(messages.messages()[2].text, "text 41060 [RP %?#!NPMD:X,Y,Z,TP|%1%]");
    EXPECT_EQ(messages.messages()[2].title, "text 40071 [%0%|%1%]");
    // The refused SF record is not copied, but DV and RP are.
    EXPECT_EQ(copy.array().size(), 2); // the DV and RP records still reach the caller
}

TEST_F(ReportTest, ARenamedFeatureLeavesTheSequenceCounter)
{
    WriteIniString(ini, LastSeqUsedSection, FeatureSequenceKey(CircleCode), QStringLiteral("6"));
    auto r = report();
    // Stored 6, so the proposed name is 7.
    EXPECT_EQ(r->FeatureName, MakeFeatureName(CircleCode, 7));
    // Once the proposed name is replaced, finishing must not advance the count.
    r->FeatureName = QStringLiteral("BORE_A");
    Variant none = Variant::missing();
    r->FinishProcessing(none);
    EXPECT_EQ(appended().value(0), "SF BORE_A");
    EXPECT_EQ(ReadIniString(ini, LastSeqUsedSection, FeatureSequenceKey(CircleCode)), "6");
}

// The report proposes the name a measurement without report would get, from any stored text,
// and keeps the count by the same rule.
struct CounterCase { const char *stored; const char *name; const char *kept; };
void PrintTo(const CounterCase &c, std::ostream *os) { *os << '"' << c.stored << '"'; }
// Runs the same stored texts through the report and through NextFeatureName, which must agree on
// both the name and the stored count.
class SequenceCounter : public ReportTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(SequenceCounter, ProposesTheNameOfTheNamePathAndKeepsItsNumber)
{
    const CounterCase &c = GetParam();
    const QString key = FeatureSequenceKey(CircleCode);
    // The stored text is written raw, as any text may be found in the file.
    WriteIniString(ini, LastSeqUsedSection, key, QString::fromLatin1(c.stored));
    auto r = report();
    EXPECT_EQ(r->FeatureName, QString::fromLatin1(c.name));
    Variant none = Variant::missing();
    r->FinishProcessing(none);
    EXPECT_EQ(ReadIniString(ini, LastSeqUsedSection, key), QString::fromLatin1(c.kept));
    EXPECT_TRUE(messages.messages().empty());
    // The report already advanced the count, so the stored text is restored before NextFeatureName
    // is asked.
    WriteIniString(ini, LastSeqUsedSection, key, QString::fromLatin1(c.stored));
    EXPECT_EQ(NextFeatureName(ini, CircleCode), QString::fromLatin1(c.name));
}

// Counts go past 16 bits (32767, 40000) and past 64 bits without wrapping. Text with no number
// starts at 1.
INSTANTIATE_TEST_SUITE_P(StoredTexts, SequenceCounter, ::testing::Values(
    CounterCase{"6", "_CIRC7", "7"},
    CounterCase{"32767", "_CIRC32768", "32768"},
    CounterCase{"40000", "_CIRC40001", "40001"},
    CounterCase{"abc", "_CIRC1", "1"},
    CounterCase{"12abc", "_CIRC13", "13"},
    CounterCase{"99999999999999999999", "_CIRC100000000000000000000", "100000000000000000000"}));

// A code the information file keeps no count for is named 1 and leaves the file alone.
TEST_F(ReportTest, ACodeWithoutASequenceKeyWritesNothing)
{
    // Code 24 keeps no sequence key, so no name count can be stored for it.
    host.coreData().featureCode = 24;
    layout(QStringLiteral("N"), QStringLiteral("X"));
    auto r = report();
    EXPECT_EQ(r->FeatureName, "1");
    Variant none = Variant::missing();
    r->FinishProcessing(none);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_FALSE(QFileInfo::exists(ini));
}

TEST_F(ReportTest, AutomaticModeTakesTheConesNominalsFromTheLibrary)
{
    layout(QStringLiteral("N"), QStringLiteral("X"), QStringLiteral("Cone"));
    host.coreData().featureCode = ConeCode;
    MeasuredFeature &f = library()->feature();
    // Automatic mode, not teach mode, is the case in which the library's values become nominals.
    f.autoMode = true;
    f.teachMode = false;
    f.firstPosition = {1, 2, 3};
    f.direction = {0, 0, 1};
    f.diameter = 20;
    f.offset = 30;
    // Every nominal starts at -1, so any row left at -1 was not written.
    for (int row = 0; row < CoreDataState::Rows; ++row)
        host.coreData().cell(row, 1) = -1;
    report();
    std::vector<double> nominals;
    for (int row = 0; row < CoreDataState::Rows; ++row)
        nominals.push_back(host.coreData().cell(row, 1));
    // Only rows 7, 14, 15 and 16 change: row 7 takes the offset 30, and rows 14 to 16 take the
    // direction 0,0,1. The position and the diameter fill none of the nominal rows.
    EXPECT_EQ(nominals, (std::vector<double>{-1, -1, -1, -1, -1, -1, -1, 30, -1, -1, -1, -1, -1, -1, 0, 0, 1, -1}));
}

TEST_F(ReportTest, GuessedTolerancesLeaveRowsWithoutAnActual)
{
    RegEntry scheme;
    scheme.CreateKey(QStringLiteral("Orlenda\\TolSchemes\\Current"));
    // A loaded tolerance scheme gives a value to guess from. The circle entry selects the feature
    // inside it.
    scheme.SetString(QStringLiteral(".xx"), QStringLiteral("0.1"));
    scheme.SetString(QStringLiteral("Circle"), QStringLiteral("2"));
    // Row 2 has an actual value, so its tolerance is guessed.
    host.coreData().cell(2, 0) = 10.04;
    // Row 3 has no actual, so its nominal 7 and tolerance 0.3 must come through unchanged.
    host.coreData().cell(3, 0) = 0;
    host.coreData().cell(3, 1) = 7;
    host.coreData().cell(3, 2) = 0.3;
    auto r = std::make_shared<Report>();
    ASSERT_TRUE(r->Initialize(0, agent));
    // Guess has to be set before InternalSetup, because the guessing happens during setup.
    r->Guess = true;
    r->InternalSetup();
    EXPECT_NE(host.coreData().cell(2, 2), 0);
    // One guessed value fills both the plus and the minus tolerance.
    EXPECT_EQ(host.coreData().cell(2, 2), host.coreData().cell(2, 3)); // one value for plus and minus
    EXPECT_EQ(r->s(2, 2), host.coreData().cell(2, 2));
    EXPECT_EQ(host.coreData().cell(3, 1), 7);
    EXPECT_EQ(host.coreData().cell(3, 2), 0.3);
}

TEST_F(ReportTest, RowsNineToThirteenTakeTheHostsDeviationColumnEvenWhenDTFails)
{
    // DT 10 answers status 1, a failure. The report must still take row 10 from the host's column
    // 4.
    host.on(QStringLiteral("DT 10")).answer(HostAnswer().status(1));
    host.coreData().cell(10, 4) = 3.5;
    host.coreData().cell(2, 4) = 0.25;
    auto r = report();
    EXPECT_EQ(r->s(10, 1), 3.5);
    EXPECT_EQ(r->s(2, 4), 0.25);
    // One DT request is posted for each of the 18 rows, including the one that fails.
    EXPECT_EQ(host.transcript().filter(QStringLiteral("CommandPost \"DT ")).size(), 18);
}

// The row chooses the decimals: rows 2 and 5 use the 3 linear places, and rows 1 and 7 use the 0
// angular places.
struct FormatCase { double value; int16_t row; QChar separator; const char *text; };
void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.value << " row " << c.row; }
class DoubleToString : public ReportTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(DoubleToString, UsesTheRowsDecimalsAndTheLocalesSeparator)
{
    const FormatCase &c = GetParam();
    // With zero angular places the value is rounded and the separator is kept: 44.6 becomes "45.".
    host.coreData().linearPlaces = 3;
    host.coreData().angularPlaces = 0;
    auto r = report();
    // Only the decimal separator comes from the locale. -0.0004 rounds to "0.000", with no minus
    // sign.
    NumberLocale::Scope locale(NumberLocale(c.separator, QChar(u' ')));
    EXPECT_EQ(r->DoubleToString(c.value, c.row), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(Values, DoubleToString, ::testing::Values(
    FormatCase{1.5, 5, u'.', "1.500"},
    FormatCase{1.5, 5, u',', "1,500"},
    FormatCase{-0.0004, 2, u'.', "0.000"},
    FormatCase{1234.5, 2, u'.', "1234.500"},
    FormatCase{44.6, 7, u'.', "45."},
    FormatCase{3.2, 1, u',', "3,"}));

// A name of blanks only is no file either: nothing may appear under that name.
class WithoutAnInformationFile : public ReportTest, public ::testing::WithParamInterface<const char *> {};

// Without a usable file, one message (text 40073, style 64, title 40071) appears at Initialize and
// no others follow.
TEST_P(WithoutAnInformationFile, TheOperatorIsToldAndTheReportGoesOnWithoutWriting)
{
    const QString name = QString::fromLatin1(GetParam());
    host.setProgramInformationFile(name);
    auto r = std::make_shared<Report>();
    EXPECT_TRUE(r->Initialize(0, agent));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "text 40073 [%0%|%1%]");
    EXPECT_EQ(messages.messages()[0].style, 64);
    EXPECT_EQ(messages.messages()[0].title, "text 40071 [%0%|%1%]");
    r->InternalSetup();
    // The name still starts from 1, counted in memory only.
    EXPECT_EQ(r->FeatureName, MakeFeatureName(CircleCode, 1));
    // Values are left out of this report.
    r->IncludeValues = false;
    Variant none = Variant::missing();
    r->FinishProcessing(none);
    // Saving the feature settings must not raise a second message about the missing file.
    EXPECT_TRUE(SaveFeatureSettings(agent->state().feature, QStringLiteral("Circle"), HostContext(host.context())));
    EXPECT_EQ(messages.messages().size(), 1u);
    // An empty name cannot be checked as a path, so only the blank name is tested.
    if (!name.isEmpty()) {
        EXPECT_FALSE(QFileInfo::exists(name)) << "a file named by blanks was written";
    }
}

INSTANTIATE_TEST_SUITE_P(Names, WithoutAnInformationFile, ::testing::Values("", "   "));

TEST_F(ReportTest, SaveSettingsWritesTheFourDisplayOptionsAsText)
{
    auto r = report();
    r->IncludeGraph = false;
    // SaveSettings writes all four display options, each as the text "true" or "false", into the
    // Headings key.
    r->SaveSettings();
    RegEntry key;
    key.OpenKey(host.userKey() + QStringLiteral("\\InspectionDefaults\\Headings"));
    EXPECT_EQ(key.GetString(QStringLiteral("FeatureGraph")), "false");
    EXPECT_EQ(key.GetString(QStringLiteral("DisplayValues")), "true");
    EXPECT_EQ(key.GetString(QStringLiteral("IDData")), "false");
    EXPECT_EQ(key.GetString(QStringLiteral("ColumnTitles")), "true");
}

} // namespace
} // namespace quorvane::test

/*
 * Drives whole scenarios through ScenarioRunner and checks what the run hands back: the transcript
 * lines, the hang flag, the features, the instruction blocks and the reports. Each test builds a
 * scenario from JSON text with ScenarioFile::parse, gives it registry content and runs it once.
 * play fills in a minimal registry holding one operator key when the scenario brings none.
 * playReportedPoint splices extra JSON fields into a one-touch POINT scenario and imports the
 * sample settings file. has and lastButOne read the transcript by lines, because the last line is
 * the end record and the one before it is the last event.
 */
#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioRunner.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Runs the JSON with the source strings directory and returns the result. A ScenarioError from
// parsing or from importing the registry is not caught here, so it reaches the caller, which is
// how the registry test sees it.
ScenarioResult play(const char *json)
{
    ScenarioRunner::Options options;
    options.stringsDirectory = QStringLiteral(QUORVANE_SOURCE_STRINGS);
    Scenario s = ScenarioFile::parse(QByteArray(json));
    // Only an empty registry is replaced, so a scenario that brings its own registry text keeps
    // it, even text that will fail to import.
    if (s.registry.isEmpty())
        s.registry = QStringLiteral("Windows Registry Editor Version 5.00\n"
                                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Users\\Operator]\n");
    // The scenario is moved into the runner and s is not touched afterwards.
    return ScenarioRunner(std::move(s), options).run();
}

// A point measured with one touch and reported with the sample settings; `extra` adds fields.
ScenarioResult playReportedPoint(const QString &extra)
{
    ScenarioRunner::Options options;
    options.stringsDirectory = QStringLiteral(QUORVANE_SOURCE_STRINGS);
    // %1 sits just before the closing brace, so extra must either be empty or start with a comma.
    // The touch query's answer gives S0 0 and the fields s7, s8 and s10 the values 1, 2 and 3.
    Scenario s = ScenarioFile::parse(QStringLiteral(R"({"command": "POINT", "programInformation": "", "core": {"S4": 1},
        "host": [{"command": "QQ $CRI", "answer": {"S0": 0, "s7": 1, "s8": 2, "s10": 3}}]%1})")
                                         .arg(extra)
                                         .toUtf8());
    // The sample settings file is found by going one directory up from the strings directory.
    s.registryFiles << QStringLiteral(QUORVANE_SOURCE_STRINGS "/../settings/sample.reg");
    return ScenarioRunner(std::move(s), options).run();
}

// The whole line must match exactly; a substring does not count.
bool has(const ScenarioResult &r, const QString &line) { return r.transcript.lines().contains(line); }

// QList::value returns an empty string when there are fewer than two lines, so a short transcript
// fails the comparison instead of indexing out of range.
QString lastButOne(const ScenarioResult &r) { return r.transcript.lines().value(r.transcript.lines().size() - 2); }

TEST(ScenarioRunner, AHostThatNeverCompletesIsAHangAtTheTimeLimit)
{
    const ScenarioResult r = play(R"({"command": "CIRCLE", "timeLimitMs": 3000,
        "host": [{"command": "CB INTERNAL | MN", "answer": {"complete": "never"}}]})");
    EXPECT_TRUE(r.hung);
    // The timeout record carries the limit in milliseconds and comes just before the end line.
    EXPECT_EQ(lastButOne(r), R"({"timeout": {"ms": 3000}})");
}

TEST(ScenarioRunner, AHostThatKeepsTheAgentBusyReachesTheTimeLimitToo)
{
    // An unanswered drive-move prompt is asked again for ever without the agent ever idling.
    const ScenarioResult r = play(R"({"command": "CIRCLE", "timeLimitMs": 200, "machine": {"DCCAvailable": true}})");
    EXPECT_TRUE(r.hung);
    // 2 + 1 + 200 + 2 = 205 lines. At 1 ms per prompt, a 200 ms limit leaves room for exactly 200
    // repeats.
    EXPECT_EQ(r.transcript.lines().size(), 2 + 1 + 200 + 2)
        << "step 1's library puts, page, 200 prompts of 1 ms, timeout, end";
}

// A completion delayed by 1000 ms falls beyond the 400 ms limit, but one delayed by 100 ms falls
// inside it. After the in-time completion, the operator's cancel rule fires and the run ends
// cancelled rather than hung.
TEST(ScenarioRunner, ACompletionAfterADelayWaitsForHostTime)
{
    // The time limit falls inside the delay: the touch query never completes in time.
    const ScenarioResult late = play(R"({"command": "CIRCLE", "timeLimitMs": 400,
        "host": [{"command": "QQ $CRI", "answer": {"complete": {"after": 1000}}}]})");
    EXPECT_TRUE(late.hung);
    const ScenarioResult inTime = play(R"({"command": "CIRCLE", "timeLimitMs": 400,
        "host": [{"command": "QQ $CRI", "answer": {"complete": {"after": 100}}}],
        "operator": [{"when": {"wait": 3}, "do": ["cancel"]}]})");
    EXPECT_FALSE(inTime.hung);
    EXPECT_EQ(lastButOne(inTime), R"({"complete": {"cancelled": true}})");
}

TEST(ScenarioRunner, ARegistryThatDoesNotImportIsAnErrorOfTheFile)
{
    try {
        play(R"({"command": "POINT", "registry": ["Windows Registry Editor Version 5.00", "[HKEY_NOWHERE\\X]"]})");
        FAIL() << "accepted";
    } catch (const ScenarioError &e) {
        EXPECT_EQ(e.field(), "registry");
        EXPECT_TRUE(e.message().startsWith("line 2: ")) << e.message().toStdString();
    }
}

TEST(ScenarioRunner, ASimulatedHostNeedsAFeatureOfItsWorkpiece)
{
    // Both cases must fail on workpiece.feature: one names a feature explicitly, and the other
    // gives a keyword with no workpiece at all.
    for (const char *json : {R"({"command": "POINT", "host": "simulated", "workpiece": {"feature": "gear"}})",
                             R"({"command": "TORUS", "host": "simulated"})"}) {
        try {
            play(json);
            // ADD_FAILURE lets the loop go on, so the second case still runs after the first one
            // fails.
            ADD_FAILURE() << "accepted " << json;
        } catch (const ScenarioError &e) {
            EXPECT_EQ(e.field(), "workpiece.feature") << json;
        }
    }
}

TEST(ScenarioRunner, ASimulatedHostHandsBackItsFeaturesAndThePartProgram)
{
    // The same one-touch point as a baseline with a scripted host, which builds no features.
    const ScenarioResult r = playReportedPoint(QStringLiteral(R"(, "operator": [{"when": {"page": 7}, "do": ["finish"]}])"));
    EXPECT_TRUE(r.features.empty()); // a scripted host has none
    ScenarioRunner::Options options;
    options.stringsDirectory = QStringLiteral(QUORVANE_SOURCE_STRINGS);
    Scenario s = ScenarioFile::parse(R"({"command": "POINT", "programInformation": "", "host": "simulated",
        "operator": [{"when": {"page": 7}, "do": ["finish"]}]})");
    s.registryFiles << QStringLiteral(QUORVANE_SOURCE_STRINGS "/../settings/sample.reg");
    // This run does not go through play, so the operator key has to be supplied here.
    s.registry = QStringLiteral("Windows Registry Editor Version 5.00\n"
                                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Users\\Operator]\n");
    const ScenarioResult simulated = ScenarioRunner(std::move(s), options).run();
    ASSERT_EQ(simulated.features.size(), 1u);
    EXPECT_EQ(simulated.features[0].name, QStringLiteral("_PNT1"));
    ASSERT_FALSE(simulated.instructionBlocks.empty());
    // The last instruction block's second entry names the measurement after the feature. value(1)
    // gives an empty string if the entry is missing.
    EXPECT_EQ(simulated.instructionBlocks.back().value(1), QStringLiteral("Measure_PNT1"));
    ASSERT_EQ(simulated.reports.size(), 1u);
    EXPECT_EQ(simulated.reports[0].featureName, QStringLiteral("_PNT1"));
}

TEST(ScenarioRunner, AnswersAreUsedInOrderAndTheLastRepeats)
{
    // The first prompt takes D and the second takes R; the QP answer list has a single entry,
    // which then repeats for every later QP.
    const ScenarioResult r = play(R"({"command": "CIRCLE", "machine": {"DCCAvailable": true},
        "host": [{"command": "G$ @DPR@,@D=Move P=Point R=Done@", "answers": [{"S0D": "D"}, {"S0D": "R"}]},
                 {"command": "QP", "answers": [{"s8": 1, "s10": 2, "S11": 3}]},
                 {"command": "QQ $CRI", "answer": {"complete": "never"}}],
        "operator": [{"when": {"page": 2}, "do": ["terminate"]}]})");
    const QStringList &l = r.transcript.lines();
    // Lines 0 and 1 are step 1's library puts.
    ASSERT_GE(l.size(), 8);
    // The QP answer's s8, s10 and S11 values of 1, 2 and 3 come out as the move AM X1,Y2,Z3.
    EXPECT_EQ(l[5], R"({"instructions": ["2", "AM X1,Y2,Z3"]})");
    EXPECT_EQ(l[6], R"({"post": "G$ @DPR@,@D=Move P=Point R=Done@", "report": false})");
    // This is the page at which the operator terminates the run.
    EXPECT_EQ(l[7], R"({"page": 2})");
}

TEST(ScenarioRunner, HostCallsShowTheirResultOrTheirError)
{
    const ScenarioResult r = playReportedPoint(QStringLiteral(R"(, "operator": [{"when": {"page": 7}, "do": [
        {"call": "Report.Results.ColMnemonicToIndex", "args": ["N"]},
        {"call": "Report.NoSuchMember"},
        {"call": "VRD.ProbeCompState"},
        {"put": "Report.FeatureName", "value": "PIN"},
        {"call": "Report.FeatureName"},
        "finish"]}])"));
    // The mnemonic N maps to column index 1.
    EXPECT_TRUE(has(r, R"({"result": 1})"));
    // An unknown member shows up as a raised error that carries the member's name, number 438 and
    // its description.
    EXPECT_TRUE(has(r, R"({"raised": {"member": "Report.NoSuchMember", "number": 438, "description": "Object doesn't support this property or method"}})"))
        << r.transcript.text().toStdString();
    EXPECT_TRUE(has(r, R"({"result": true})"));
    EXPECT_TRUE(has(r, R"({"result": "PIN"})"));
    // The FeatureName put earlier in the script reaches the posted SF command.
    EXPECT_TRUE(has(r, R"({"post": "SF PIN", "report": true})"));
}

TEST(ScenarioRunner, ARefusedRecordIsAnsweredZeroAndTheRestStillFollows)
{
    const ScenarioResult r = playReportedPoint(QStringLiteral(R"(, "library": {"refuseRecords": [{"pattern": "SF _PNT\\d"}]},
        "operator": [{"when": {"page": 7}, "do": ["finish"]}])"));
    // The refusal pattern matches SF _PNT1, so that AppendRecord is answered 0.
    EXPECT_TRUE(has(r, R"({"library": "AppendRecord", "args": [1, "SF _PNT1"], "result": 0})"))
        << r.transcript.text().toStdString();
    // A message with id 41060 appears in the transcript.
    EXPECT_TRUE(r.transcript.text().contains(R"("id": 41060)"));
    // An RP record is still appended after the refused one.
    EXPECT_TRUE(r.transcript.text().contains(R"({"library": "AppendRecord", "args": [1, "RP )"));
}

TEST(ScenarioRunner, TheEndShowsTheProgramInformationFileAndTheRegistryWritten)
{
    // The report's SaveSettings writes the include-values box back: unticked, it changes.
    const ScenarioResult r = playReportedPoint(QStringLiteral(R"(, "operator": [{"when": {"page": 7}, "do": [
        {"report": false}, {"call": "Report.SaveSettings"}, "finish"]}])"));
    const QString end = r.transcript.lines().constLast();
    // The program information file ends with MeasurePoint=1 under LastSeqUsed.
    EXPECT_TRUE(end.contains(R"("programInformation": "[LastSeqUsed]\nMeasurePoint=1\n)")) << end.toStdString();
    // Only the changed registry value is listed, and it comes last in the end record.
    EXPECT_TRUE(end.endsWith(R"("registry": {"SOFTWARE\\Kestrane\\Users\\Operator\\InspectionDefaults\\Headings\\DisplayValues": "false"}}})"))
        << end.toStdString();
}

TEST(ScenarioRunner, AReadOnlyProgramInformationFileKeepsItsTextAndIsReported)
{
    const ScenarioResult r = playReportedPoint(QStringLiteral(R"(, "programInformationAccess": "readOnly",
        "operator": [{"when": {"page": 7}, "do": ["finish"]}])"));
    // Message 40074 reports the read-only file.
    EXPECT_TRUE(r.transcript.text().contains(R"("id": 40074)")) << r.transcript.text().toStdString();
    // The file's text stays empty because nothing is written to it.
    EXPECT_TRUE(r.transcript.lines().constLast().contains(R"("programInformation": "")"));
}

} // namespace
} // namespace quorvane

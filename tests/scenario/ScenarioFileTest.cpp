/*
 * Checks the scenario file parser. Each malformed document must be refused with a ScenarioError
 * whose text names the faulty field by its JSON path and says what was expected. Well-formed
 * documents must fill the Scenario structure field by field. The error table covers JSON syntax,
 * unknown and missing fields, types and ranges, keys that exclude each other, fields that need
 * another field, regular expressions, and keys given twice in one object.
 */
#include "scenario/ScenarioFile.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// One document and the exact error text that parse must raise for it.
struct BadCase {
    const char *json;
    const char *error;
};

class ScenarioFileErrors : public ::testing::TestWithParam<BadCase> {};

// A path is built from dotted object fields and [n] list positions counted from 0, as in
// host[0].answer.S0 or operator[0].do[0].args[0].
TEST_P(ScenarioFileErrors, NameTheField)
{
    try {
        ScenarioFile::parse(QByteArray(GetParam().json));
        FAIL() << "accepted " << GetParam().json;
    } catch (const ScenarioError &e) {
        // The whole text is compared, so the path, the explanation and any line and column are all
        // fixed by the table.
        EXPECT_EQ(e.text().toStdString(), GetParam().error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScenarioFileErrors,
    ::testing::Values(
        BadCase{"", "not valid JSON at line 1, column 1: illegal value"},
        BadCase{"[]", "expected a JSON object at the top"},
        BadCase{"{}", "command: missing (the command string the host passes to Initialize)"},
        BadCase{R"({"command": 3})", "command: expected a text"},
        BadCase{R"({"command": "X", "comand": 1})", "comand: unknown field"},
        BadCase{R"({"command": "X", "core": {"MpOnline": true}})", "core.MpOnline: unknown field"},
        BadCase{R"({"command": "X", "core": {"S6A": [3]}})", "core.S6A: expected [linear places, angular places]"},
        BadCase{R"({"command": "X", "core": {"s": [[18, 0, 1]]}})", "core.s[0][0]: expected a whole number from 0 to 17"},
        BadCase{R"({"command": "X", "core": {"s": [[2, 0, "x"]]}})",
                "core.s[0][2]: expected a number (nonsense answers belong to host answers)"},
        BadCase{R"({"command": "X", "machine": {"DCCAvailable": 1}})", "machine.DCCAvailable: expected true, false or null"},
        BadCase{R"({"command": "X", "host": [{"answer": {}}]})",
                "host[0]: expected exactly one of \"command\" and \"pattern\""},
        BadCase{R"({"command": "X", "host": [{"pattern": "(", "answer": {}}]})",
                "host[0].pattern: not a valid regular expression: missing closing parenthesis"},
        BadCase{R"({"command": "X", "host": [{"command": "A", "answers": []}]})",
                "host[0].answers: expected at least one answer"},
        BadCase{R"({"command": "X", "host": [{"command": "A", "answer": {"S0": [1]}}]})",
                "host[0].answer.S0: expected a number, a text, true, false or null"},
        BadCase{R"({"command": "X", "host": [{"command": "A", "answer": {"complete": {"after": -1}}}]})",
                "host[0].answer.complete.after: expected a whole number from 0 to 86400000"},
        BadCase{R"({"command": "X", "host": [{"command": "A", "answer": {"raise": {"description": "d"}}}]})",
                "host[0].answer.raise.number: missing"},
        BadCase{R"({"command": "X", "host": "simulation"})", "host: expected a list of rules or \"simulated\""},
        BadCase{R"({"command": "X", "workpiece": {"feature": "bore"}})", "workpiece: needs \"host\": \"simulated\""},
        BadCase{R"({"command": "X", "host": "simulated", "workpiece": {"probeRadius": 0}})",
                "workpiece.probeRadius: expected a radius above 0"},
        BadCase{R"({"command": "X", "host": "simulated", "noise": {"seed": 1, "form": -2}})",
                "noise.form: expected micrometres, 0 or more"},
        BadCase{R"({"command": "X", "host": "simulated", "noise": {"sead": 1}})", "noise.sead: unknown field"},
        BadCase{R"({"command": "X", "operator": [{"when": {"page": 2}}]})",
                "operator[0]: does nothing: give \"do\" actions or a message \"answer\""},
        BadCase{R"({"command": "X", "operator": [{"when": {"page": 8}, "do": ["finish"]}]})",
                "operator[0].when.page: expected a whole number from 1 to 7"},
        BadCase{R"({"command": "X", "operator": [{"when": {"page": 2, "wait": 1}, "do": ["finish"]}]})",
                "operator[0].when: expected exactly one of \"page\", \"message\", \"wait\" and \"window\""},
        BadCase{R"({"command": "X", "operator": [{"when": {"window": "Hide"}, "do": ["finish"]}]})",
                "operator[0].when.window: expected one of SetExtras, InitComplete, MeasureComplete, GetDriveMoves, PostEnable, PostDisable"},
        BadCase{R"({"command": "X", "operator": [{"when": {"page": 2, "answer": 1}, "do": ["finish"]}]})",
                "operator[0].when.answer: only a message trigger has an answer"},
        BadCase{R"({"command": "X", "operator": [{"when": {"wait": 1}, "do": ["press"]}]})",
                "operator[0].do[0]: unknown action \"press\""},
        BadCase{R"({"command": "X", "operator": [{"when": {"wait": 1}, "do": [{"axis": 1.5}]}]})",
                "operator[0].do[0].axis: expected a whole number from -32768 to 32767"},
        BadCase{R"({"command": "X", "operator": [{"when": {"wait": 1}, "do": [{"call": "Report..FeatureName"}]}]})",
                "operator[0].do[0].call: expected a member path (\"Drive\", \"VRD.ProbeCompState\")"},
        BadCase{R"({"command": "X", "operator": [{"when": {"wait": 1}, "do": [{"put": "Drive"}]}]})",
                "operator[0].do[0].value: missing"},
        BadCase{R"({"command": "X", "operator": [{"when": {"wait": 1}, "do": [{"call": "Drive", "value": 1}]}]})",
                "operator[0].do[0].value: unknown field"},
        BadCase{R"({"command": "X", "operator": [{"when": {"wait": 1}, "do": [{"call": "GetX", "args": [[1]]}]}]})",
                "operator[0].do[0].args[0]: expected a number, a text, true, false or null"},
        BadCase{R"({"command": "X", "operator": [{"when": {"page": 7}, "do": [{"cell": {"row": "X", "value": 1}}]}]})",
                "operator[0].do[0].cell.col: missing"},
        BadCase{R"({"command": "X", "operator": [{"when": {"page": 7}, "do": [{"rename": 5}]}]})",
                "operator[0].do[0].rename: expected a text"},
        BadCase{R"({"command": "X", "library": {"refuseRecords": [{"text": "SF ", "pattern": "SF .*"}]}})",
                "library.refuseRecords[0]: expected exactly one of \"text\" and \"pattern\""},
        BadCase{R"({"command": "X", "library": {"refuseRecords": [{"pattern": "("}]}})",
                "library.refuseRecords[0].pattern: not a valid regular expression: missing closing parenthesis"},
        BadCase{R"({"command": "X", "programInformation": "", "programInformationAccess": "locked"})",
                "programInformationAccess: expected \"writable\", \"readOnly\" or \"missing\""},
        BadCase{R"({"command": "X", "programInformationAccess": "readOnly"})",
                "programInformationAccess: needs a \"programInformation\" text"},
        BadCase{R"({"command": "X", "locale": "xx_Nowhere"})", "locale: unknown locale \"xx_Nowhere\""},
        BadCase{R"({"command": "X", "timeLimitMs": 0})", "timeLimitMs: expected a whole number from 1 to 86400000"},
        // A key given twice would otherwise be decided by whichever comes last.
        BadCase{R"({"command": "X", "command": "Y"})",
                "the key \"command\" appears twice in one object (the second at line 1, column 18)"},
        BadCase{"{\"command\": \"X\",\n \"name\": \"a\",\n  \"name\": \"b\"}",
                "the key \"name\" appears twice in one object (the second at line 3, column 3)"},
        BadCase{R"({"command": "X", "host": [{"command": "A", "answer": {"S0": 0, "S0": 1}}]})",
                "the key \"S0\" appears twice in one object (the second at line 1, column 64)"},
        BadCase{R"({"command": "X", "comm\u0061nd": "Y"})",
                "the key \"command\" appears twice in one object (the second at line 1, column 18)"}));

// Equal keys in different objects, and a key's name as a text, are no duplicates.
TEST(ScenarioFile, KeysRepeatOnlyAcrossObjects)
{
    // The document has no repeated key in any single object, and parse returns normally.
    const Scenario s = ScenarioFile::parse(R"({"command": "command", "host": [{"command": "A", "answer": {"S0": 0}},
                                                                       {"command": "B", "answer": {"S0": "S0"}}]})");
    // A value that matches a key name is read as plain text.
    EXPECT_EQ(s.command, u"command");
}

TEST(ScenarioFile, ReadsEveryPart)
{
    // Nearly every section appears once here; the checks below follow each section into its
    // Scenario field.
    const Scenario s = ScenarioFile::parse(R"({
        "command": "CIRCLE /NOREPORT", "language": 1031, "userKey": "Users\\Other",
        "registry": ["[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane]"], "programInformation": null,
        "machine": {"DCCAvailable": true, "RotaryTableAvailable": null},
        "core": {"MpOnLine": false, "S6A": [2, 5], "s1": 3, "s": [[2, 0, 1.5]]},
        "host": [{"pattern": "DT \\d+", "keepsOutstanding": true,
                  "answers": [{"S0": "nonsense", "s": [[3, 1, null]], "complete": {"after": 20}},
                              {"raise": {"number": 440, "description": "d"}}]}],
        "memberErrors": {"XOB.S4": {"number": 7}},
        "library": {"makeCommandList": 7},
        "operator": [{"when": {"message": "offsets", "answer": 7, "nth": 2}, "do": ["finish", {"qualify": false}]}],
        "timeLimitMs": 500})");
    EXPECT_EQ(s.command, "CIRCLE /NOREPORT");
    EXPECT_EQ(s.language, 1031);
    EXPECT_EQ(s.userKey, "Users\\Other");
    // The one registry line comes back with a newline after it.
    EXPECT_EQ(s.registry, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane]\n");
    // A null programInformation leaves the optional empty; the next test shows that an empty text
    // is a separate case.
    EXPECT_FALSE(s.programInformation);
    // Both machine entries are kept in the order given, and the null one stays as a null value
    // rather than being dropped.
    ASSERT_EQ(s.machine.size(), 2u);
    EXPECT_TRUE(s.machine[1].second.isNull());
    // The value of "MpOnLine" fills online.
    EXPECT_FALSE(s.online);
    // The S6A pair is [linear places, angular places], as its error text in the table states.
    EXPECT_EQ(s.linearPlaces, 2);
    EXPECT_EQ(s.angularPlaces, 5);
    // "s1" fills plane.
    EXPECT_EQ(s.plane, 3);
    ASSERT_EQ(s.rules.size(), 1u);
    const Scenario::Rule &r = s.rules[0];
    EXPECT_EQ(r.pattern, "DT \\d+");
    // "keepsOutstanding" is read into priorityKeepsOutstanding.
    EXPECT_TRUE(r.priorityKeepsOutstanding);
    ASSERT_EQ(r.answers.size(), 2u);
    // A text where a number would do is kept as given in a host answer; the core.s error sends
    // such nonsense values here.
    EXPECT_EQ(r.answers[0].S0->json.toString(), "nonsense");
    // The answer's row [3, 1, null] becomes a cell whose value is a null JSON value.
    EXPECT_TRUE(r.answers[0].cells.at(0).value.json.isNull());
    // {"after": 20} gives the After completion, and its number goes to afterMs.
    EXPECT_EQ(r.answers[0].completion, Scenario::Completion::After);
    EXPECT_EQ(r.answers[0].afterMs, 20);
    // The second answer raises instead of answering, and its number is kept.
    EXPECT_EQ(r.answers[1].raises->number, 440);
    // memberErrors comes back as a list of pairs, each keyed by a member path.
    EXPECT_EQ(s.memberErrors.at(0).first, "XOB.S4");
    EXPECT_EQ(s.makeCommandList, 7);
    ASSERT_EQ(s.operatorRules.size(), 1u);
    // A message trigger may carry answer and nth; the error table refuses an answer on a page
    // trigger.
    EXPECT_EQ(s.operatorRules[0].when.kind, Scenario::Trigger::Kind::Message);
    EXPECT_EQ(s.operatorRules[0].when.answer, 7);
    EXPECT_EQ(s.operatorRules[0].when.nth, 2);
    ASSERT_EQ(s.operatorRules[0].actions.size(), 2u);
    // "finish" is given as bare text, while {"qualify": false} is an object whose Boolean lands in
    // flag.
    EXPECT_EQ(s.operatorRules[0].actions[1].kind, Scenario::Action::Kind::Qualify);
    EXPECT_EQ(s.operatorRules[0].actions[1].flag, false);
    EXPECT_EQ(s.timeLimitMs, 500);
}

TEST(ScenarioFile, ReadsHostCallsOperatorEditsAndLibraryRefusals)
{
    // "readOnly" is accepted here because programInformation is present, even as an empty text;
    // without it the table's "needs a programInformation text" error applies.
    const Scenario s = ScenarioFile::parse(R"({
        "command": "CIRCLE", "programInformation": "", "programInformationAccess": "readOnly", "locale": "de_DE",
        "library": {"refuseRecords": [{"text": "SF _CIRC1"}, {"pattern": "RP .*"}]},
        "operator": [{"when": {"page": 7}, "do": [
            {"call": "Report.Results.ColMnemonicToIndex", "args": ["MEAS"]},
            {"put": "VRD.ProbeCompState", "value": false},
            {"rename": "HOLE"},
            {"cell": {"row": "DI", "col": "NOM", "value": 20}},
            "drive"]}]})");
    EXPECT_EQ(s.programInformationAccess, Scenario::FileAccess::ReadOnly);
    EXPECT_EQ(s.locale, "de_DE");
    // Each refusal gives exactly one of text or pattern, and the other stays unset.
    ASSERT_EQ(s.refuseRecords.size(), 2u);
    EXPECT_EQ(s.refuseRecords[0].text, "SF _CIRC1");
    EXPECT_EQ(s.refuseRecords[1].pattern, "RP .*");
    const auto &a = s.operatorRules.at(0).actions;
    ASSERT_EQ(a.size(), 5u);
    using Kind = Scenario::Action::Kind;
    // Call keeps its member path in target and its arguments, as JSON values, in args.
    EXPECT_EQ(a[0].kind, Kind::Call);
    EXPECT_EQ(a[0].target, "Report.Results.ColMnemonicToIndex");
    EXPECT_EQ(a[0].args.at(0).toString(), "MEAS");
    // Put keeps its value as a QJsonValue, so false stays a Boolean.
    EXPECT_EQ(a[1].kind, Kind::Put);
    EXPECT_EQ(a[1].value, QJsonValue(false));
    // Rename puts the new name in target.
    EXPECT_EQ(a[2].kind, Kind::Rename);
    EXPECT_EQ(a[2].target, "HOLE");
    // A cell action is spread over target (row), column and number (value).
    EXPECT_EQ(a[3].kind, Kind::Cell);
    EXPECT_EQ(a[3].target, "DI");
    EXPECT_EQ(a[3].column, "NOM");
    EXPECT_EQ(a[3].number, 20);
    // A bare text such as "drive" sets only the kind.
    EXPECT_EQ(a[4].kind, Kind::Drive);
}

} // namespace
} // namespace quorvane

#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioRunner.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

ScenarioResult play(const char *json)
{
    ScenarioRunner::Options options;
    options.stringsDirectory = QStringLiteral(QUORVANE_SOURCE_STRINGS);
    Scenario s = ScenarioFile::parse(QByteArray(json));
    if (s.registry.isEmpty())
        s.registry = QStringLiteral("Windows Registry Editor Version 5.00\n"
                                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Users\\Operator]\n");
    return ScenarioRunner(std::move(s), options).run();
}

QString lastButOne(const ScenarioResult &r) { return r.transcript.lines().value(r.transcript.lines().size() - 2); }

TEST(ScenarioRunner, AHostThatNeverCompletesIsAHangAtTheTimeLimit)
{
    const ScenarioResult r = play(R"({"command": "CIRCLE", "timeLimitMs": 3000,
        "host": [{"command": "CB INTERNAL | MN", "answer": {"complete": "never"}}]})");
    EXPECT_TRUE(r.hung);
    EXPECT_EQ(lastButOne(r), R"({"timeout": {"ms": 3000}})");
}

TEST(ScenarioRunner, AHostThatKeepsTheAgentBusyReachesTheTimeLimitToo)
{
    // An unanswered drive-move prompt is asked again for ever without the agent ever idling.
    const ScenarioResult r = play(R"({"command": "CIRCLE", "timeLimitMs": 200, "machine": {"DCCAvailable": true}})");
    EXPECT_TRUE(r.hung);
    EXPECT_EQ(r.transcript.lines().size(), 1 + 200 + 2) << "page, 200 prompts of 1 ms, timeout, end";
}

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

TEST(ScenarioRunner, AnswersAreUsedInOrderAndTheLastRepeats)
{
    const ScenarioResult r = play(R"({"command": "CIRCLE", "machine": {"DCCAvailable": true},
        "host": [{"command": "G$ @DPR@,@D=Move P=Point R=Done@", "answers": [{"S0D": "D"}, {"S0D": "R"}]},
                 {"command": "QP", "answers": [{"s8": 1, "s10": 2, "S11": 3}]},
                 {"command": "QQ $CRI", "answer": {"complete": "never"}}],
        "operator": [{"when": {"page": 2}, "do": ["terminate"]}]})");
    const QStringList &l = r.transcript.lines();
    ASSERT_GE(l.size(), 6);
    EXPECT_EQ(l[3], R"({"instructions": ["2", "AM X1,Y2,Z3"]})");
    EXPECT_EQ(l[4], R"({"post": "G$ @DPR@,@D=Move P=Point R=Done@", "report": false})");
    EXPECT_EQ(l[5], R"({"page": 2})");
}

} // namespace
} // namespace quorvane

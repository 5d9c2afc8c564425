/*
 * Tests ScriptedHost, a host whose responses to posted command texts are set up with on and
 * onPattern rules. A rule decides when the command completes (during the post, on the next pump,
 * after a delay, never), what answers it writes into the core data, or which AutomationError the
 * post raises. The fixture attaches a FakeAgent, whose completed list records the ids it is told
 * have completed. The tests post through the HostContext and CoreData obtained from the host and
 * advance it with Waiter. They then check the agent's list, the core values, the host's
 * transcript, posts and outstanding ids.
 */
#include "FakeAgent.h"
#include "QtPrinters.h"

#include "automation/ClassRegistry.h"
#include "automation/NumberLocale.h"
#include "automation/VariantArray.h"
#include "host/ScriptedHost.h"
#include "interfaces/CoreData.h"
#include "interfaces/HostContext.h"
#include "platform/TickSource.h"
#include "platform/Waiter.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::FakeAgent;

// Returns the number of the AutomationError that f throws, or 0 if f returns normally; any other
// exception passes through.
int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AutomationError &e) {
        return e.number();
    }
    return 0;
}

// A host with an agent attached, and the agent's view of both host objects.
class HostFixture : public ::testing::Test {
protected:
    // The agent is attached before any test body runs, so completions reach agent->completed from
    // the first post.
    HostFixture()
    {
        host.attachAgent(agent);
    }
    // Counts are cumulative over the test, so the second completion is awaited with n = 2. Returns
    // false if limitMs passes first.
    bool waitForCompletions(std::size_t n, qint64 limitMs = 2000)
    {
        return Waiter::waitUntil([&] { return agent->completed.size() >= n; }, limitMs)
            == Waiter::Result::Satisfied;
    }

    ScriptedHost host;
    std::shared_ptr<FakeAgent> agent = std::make_shared<FakeAgent>();
    // Members are built in declaration order, so the host exists before context and core are taken
    // from it.
    HostContext context{host.context()};
    CoreData core{host.createCoreData()};
};

// Expected completion counts at three moments: when commandPost returns, after one Waiter::pump,
// and within the wait limit.
struct TimingCase {
    const char *name;
    CommandCompletion completion;
    bool duringPost;
    bool afterOnePump;
    bool eventually;
};
void PrintTo(const TimingCase &c, std::ostream *os) { *os << c.name; }

class CompletionTiming : public HostFixture, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(CompletionTiming, CompletesWhenScripted)
{
    const TimingCase &c = GetParam();
    host.on("QQ $CRI").completes(c.completion).answer(HostAnswer::touch(1, 2, 3));
    QElapsedTimer clock;
    clock.start();
    const int32_t id = context.commandPost("QQ $CRI", true, false);
    EXPECT_EQ(agent->completed.size(), c.duringPost ? 1u : 0u);
    Waiter::pump();
    EXPECT_EQ(agent->completed.size(), c.afterOnePump ? 1u : 0u);
    // A command that never completes is given only 100 ms, and the wait must fail.
    EXPECT_EQ(waitForCompletions(1, c.eventually ? 2000 : 100), c.eventually);
    if (c.completion.kind() == CommandCompletion::Kind::AfterDelay) {
        EXPECT_GE(clock.elapsed(), c.completion.delayMs());
    }
    EXPECT_EQ(host.isOutstanding(id), !c.eventually);
    if (c.eventually) {
        EXPECT_EQ(agent->completed, std::vector<int32_t>{id});
        // The touch answer's second value is read back here from s8.
        EXPECT_EQ(core.s8(), 2.0);
    }
}
INSTANTIATE_TEST_SUITE_P(Kinds, CompletionTiming, ::testing::Values(
    TimingCase{"during the post", CommandCompletion::duringPost(), true, true, true},
    TimingCase{"next pump", CommandCompletion::nextPump(), false, true, true},
    TimingCase{"after 30 ms", CommandCompletion::after(30), false, false, true},
    TimingCase{"never", CommandCompletion::never(), false, false, false}));

TEST_F(HostFixture, DelaysFollowAManualClock)
{
    // The scope installs a clock starting at 1000 that moves only through advance, so the 5000 ms
    // delays end at tick 6000.
    ManualTickSource clock(1000);
    TickSource::Scope scope(clock);
    // Bounded pumping: a wait with a limit would never end on a clock nobody moves.
    const auto pumpABit = [] {
        for (int i = 0; i < 5; ++i)
            Waiter::pump();
    };
    host.on("QQ $CRI").completes(CommandCompletion::after(5000)).answer(HostAnswer::touch(1, 2, 3));
    const int32_t first = context.commandPost("QQ $CRI", true, false);
    const int32_t second = context.commandPost("QQ $CRI", true, false);
    // One tick short of 6000, so neither command may complete yet.
    clock.advance(4999);
    pumpABit();
    EXPECT_TRUE(agent->completed.empty());
    context.commandAbort(second);
    clock.advance(1);
    pumpABit();
    // The aborted second completes on the same pump as first, and ahead of it. Only first's answer
    // reaches the core, so s7 is 1.
    EXPECT_EQ(agent->completed, (std::vector<int32_t>{second, first}));
    EXPECT_EQ(core.s7(), 1.0);
    EXPECT_TRUE(host.outstanding().empty());
}

TEST_F(HostFixture, AnswersAreInPlaceWhenTheAgentHearsOfTheCompletion)
{
    // Fixing '.' as the decimal mark makes 12.5 read back as "12.5" whatever the system locale.
    const NumberLocale::Scope pointDecimal(NumberLocale(u'.', u',')); // the cell is read as CStr text
    // The four values checked below come from here: failed(2) gives s0 2, statusText gives S0D,
    // and the cell and s11 values follow.
    host.on("BC INTERNAL").answer(HostAnswer::failed(2).statusText("OFF").cell(5, 0, 12.5).s11(4));
    std::vector<QString> seen;
    // Reading inside the completion callback shows that the answers are already written when the
    // agent hears of it.
    agent->onComplete = [&](int32_t) {
        seen = {QString::number(core.s0()), core.s0d(), core.s(5, 0).toString(), QString::number(core.s11())};
    };
    context.commandPost("BC INTERNAL", true, false);
    ASSERT_TRUE(waitForCompletions(1));
    EXPECT_EQ(seen, (std::vector<QString>{"2", "OFF", "12.5", "4"}));
}

TEST_F(HostFixture, AListRunsInOrderAndCompletesWithItsSlowestCommand)
{
    host.on("XY").answer(HostAnswer::ok().s7(1));
    host.on("BC INTERNAL").answer(HostAnswer::failed(3).s7(2)).completes(CommandCompletion::after(20));
    // The list is one post with one id, recorded as a single entry holding both texts.
    const int32_t id = context.commandPost(VariantArray{"XY", "BC INTERNAL"}, true, false);
    Waiter::pump();
    // The post is still outstanding after a pump because BC INTERNAL waits 20 ms.
    EXPECT_TRUE(host.isOutstanding(id));
    ASSERT_TRUE(waitForCompletions(1));
    EXPECT_EQ(core.s0(), 3);
    EXPECT_EQ(core.s7(), 2.0); // the later command's answer wins
    ASSERT_EQ(host.posts().size(), 1u);
    EXPECT_EQ(host.posts()[0].texts, (QStringList{"XY", "BC INTERNAL"}));
}

TEST_F(HostFixture, RulesAreTriedInOrderAndUsedUp)
{
    // Trace: post 1 uses this rule (s0 0, s7 1). Post 2 uses deleteRequest (s0 -91, s7 left at 1).
    // Posts 3 and 4 fall to the pattern, which is not used up (s7 3).
    host.on("QQ $CRI").answer(HostAnswer::touch(1, 0, 0)).once();
    host.on("QQ $CRI").answer(HostAnswer::deleteRequest()).once();
    host.onPattern(R"(QQ \$CR.*)").answer(HostAnswer::touch(3, 0, 0));
    std::vector<int32_t> statuses;
    std::vector<double> xs;
    for (int i = 0; i < 4; ++i) {
        context.commandPost("QQ $CRI", true, false);
        ASSERT_TRUE(waitForCompletions(std::size_t(i + 1)));
        statuses.push_back(core.s0());
        xs.push_back(core.s7());
    }
    EXPECT_EQ(statuses, (std::vector<int32_t>{0, -91, 0, 0}));
    EXPECT_EQ(xs, (std::vector<double>{1, 1, 3, 3}));
}

TEST_F(HostFixture, PatternsMatchTheWholeText)
{
    host.onPattern(R"(DT \d+)").answer(HostAnswer::failed(7));
    context.commandPost("DT 12", true, true);
    ASSERT_TRUE(waitForCompletions(1));
    EXPECT_EQ(core.s0(), 7);
    // The pattern must match the whole text, and the trailing space stops it.
    context.commandPost("DT 12 ", true, true); // not a whole match: the default answer
    ASSERT_TRUE(waitForCompletions(2));
    EXPECT_EQ(core.s0(), 0);
}

TEST_F(HostFixture, AnAbortEndsTheCommandWithoutItsAnswers)
{
    host.on("G$ @DPR@,@Move@").completes(CommandCompletion::after(30)).answer(HostAnswer::text("R"));
    const int32_t id = context.commandPost("G$ @DPR@,@Move@", true, false);
    // The abort comes before the 30 ms timer runs out.
    context.commandAbort(id);
    EXPECT_TRUE(agent->completed.empty()); // the abort's completion follows on the next pump
    ASSERT_TRUE(waitForCompletions(1));
    // The command's own timer must not complete it a second time.
    Waiter::waitUntil([] { return false; }, 60);
    EXPECT_EQ(agent->completed, std::vector<int32_t>{id});
    EXPECT_EQ(core.s0d(), "");
}

TEST_F(HostFixture, AbortingWhatIsNotOutstandingCompletesNothing)
{
    const int32_t id = context.commandPost("QP", true, true);
    ASSERT_TRUE(waitForCompletions(1));
    // Neither an already completed id nor an unknown one produces another completion.
    context.commandAbort(id);
    context.commandAbort(999);
    Waiter::pump();
    EXPECT_EQ(agent->completed.size(), 1u);
}

TEST_F(HostFixture, APriorityCommandEndsWhatIsOutstanding)
{
    host.on("QQ $CRI").completes(CommandCompletion::never());
    host.on("%&17=1").completes(CommandCompletion::duringPost());
    const int32_t id = context.commandPost("QQ $CRI", true, false);
    Waiter::pump();
    EXPECT_TRUE(host.isOutstanding(id));
    context.commandPostPriority("%&17=1");
    // The priority post ends the outstanding command before it returns, with no pump.
    EXPECT_EQ(agent->completed, std::vector<int32_t>{id});
}

TEST_F(HostFixture, APriorityCommandCanLeaveTheOutstandingOneRunning)
{
    host.on("QQ $CRI").completes(CommandCompletion::never());
    // leavesOutstanding keeps QQ running; it must then be ended by hand with host.complete, which
    // returns true and notifies the agent.
    host.on("8&DV").leavesOutstanding().answer(HostAnswer().s7(-1));
    const int32_t id = context.commandPost("QQ $CRI", true, false);
    context.commandPostPriority("8&DV");
    Waiter::pump();
    EXPECT_TRUE(host.isOutstanding(id));
    EXPECT_EQ(core.s7(), -1.0); // a priority command's answer is there at once
    EXPECT_TRUE(host.complete(id));
    EXPECT_EQ(agent->completed, std::vector<int32_t>{id});
}

TEST_F(HostFixture, ARefusedPriorityCommandEndsNothing)
{
    host.on("QQ $CRI").completes(CommandCompletion::never());
    // The first priority post raises and ends nothing. Its rule is then used up, so the second is
    // accepted and ends QQ.
    host.on("%&17=1").raises(AutomationError(440, "Host", "Not now")).once();
    const int32_t id = context.commandPost("QQ $CRI", true, false);
    EXPECT_EQ(errorOf([&] { context.commandPostPriority("%&17=1"); }), 440);
    Waiter::pump();
    EXPECT_TRUE(host.isOutstanding(id));
    EXPECT_EQ(host.transcript().last(), R"(CommandPostPriority "%&17=1" !! 440 Host: Not now)");
    context.commandPostPriority("%&17=1");
    ASSERT_TRUE(waitForCompletions(1));
}

TEST_F(HostFixture, TheTranscriptReadsAsTheConversation)
{
    host.on("QQ $CRI").completes(CommandCompletion::never());
    // Ids start at 41 here, so the two posts get 41 and 42. The priority post gets no id in the
    // transcript but ends 42.
    host.setNextCommandId(41);
    context.commandPost(VariantArray{"CB INTERNAL", "MN"}, true, true);
    ASSERT_TRUE(waitForCompletions(1));
    const int32_t id = context.commandPost("QQ $CRI", true, false);
    context.commandPostPriority("%&17=1");
    ASSERT_TRUE(waitForCompletions(2));
    // Assignments through the context and the core appear in the transcript. Reads are not
    // recorded, since setRecordReads is off.
    context.setInstructionAccumulator(VariantArray{"2", "AM X1,Y2.5,Z-3"});
    core.setS0d("int");
    core.setS(2, 1, 10.25);
    core.reset();
    context.commandAbort(id);
    context.monitorEventPost(9, VariantArray{5000, "Quorvane.Measure", "Say \"no\""});
    context.agentComplete(false);
    EXPECT_EQ(host.transcript(), (QStringList{
        R"(CommandPost ["CB INTERNAL", "MN"], True, True -> 41)",
        R"(agent.CommandComplete 41)",
        R"(CommandPost "QQ $CRI", True, False -> 42)",
        R"(CommandPostPriority "%&17=1")",
        R"(agent.CommandComplete 42)",
        R"(InstructionAccumulator = ["2", "AM X1,Y2.5,Z-3"])",
        R"(XOB.S0D = "int")",
        R"(XOB.s(2, 1) = 10.25)",
        R"(XOB.Reset)",
        R"(CommandAbort 42)",
        R"(MonitorEventPost 9, [5000, "Quorvane.Measure", "Say ""no"""])",
        R"(AgentComplete False)",
    }));
    // The host keeps the agent's completion flag, the instruction block and the monitor event for
    // inspection.
    EXPECT_EQ(host.agentCompleted(), std::optional<bool>(false));
    EXPECT_EQ(host.instructionBlocks().size(), 1u);
    EXPECT_EQ(host.monitorEvents().size(), 1u);
}

TEST_F(HostFixture, ReadsAreRecordedOnlyWhenAsked)
{
    (void)context.language();
    host.setRecordReads(true);
    (void)context.machineProperty("DCCAvailable");
    (void)core.s(3, 0);
    EXPECT_EQ(host.transcript(), (QStringList{R"(MachineProperty("DCCAvailable") -> False)", "XOB.s(3, 0) -> 0"}));
}

TEST_F(HostFixture, NothingIsRecordedWithRecordingOff)
{
    // With recording off, neither the transcript nor posts gets entries, yet the command still
    // completes.
    host.setRecording(false);
    context.commandPost("QP", true, true);
    ASSERT_TRUE(waitForCompletions(1));
    EXPECT_TRUE(host.transcript().isEmpty());
    EXPECT_TRUE(host.posts().empty());
}

TEST_F(HostFixture, AScriptedFailureRaisesFromThePost)
{
    // The raising rule is used once. The refused post leaves nothing outstanding and puts its
    // failure in the first transcript line.
    host.on("RB 4,INTERNAL").raises(AutomationError(440, "Host", "Buffer empty")).once();
    try {
        context.commandPost("RB 4,INTERNAL", true, true);
        ADD_FAILURE() << "no error";
    } catch (const AutomationError &e) {
        EXPECT_EQ(e.number(), 440);
        EXPECT_EQ(e.description(), "Buffer empty");
    }
    EXPECT_TRUE(host.outstanding().empty());
    EXPECT_EQ(host.transcript().value(0), R"(CommandPost "RB 4,INTERNAL", True, True !! 440 Host: Buffer empty)");
    context.commandPost("RB 4,INTERNAL", true, true); // used up: accepted now
    EXPECT_TRUE(waitForCompletions(1));
}

TEST_F(HostFixture, ARefusedListLeavesTheScriptAsItWas)
{
    host.on("XY").answer(HostAnswer().s7(1)).once();
    host.on("BC INTERNAL").raises(AutomationError(440, "Host", "Buffer empty")).once();
    EXPECT_EQ(errorOf([&] { context.commandPost(VariantArray{"XY", "BC INTERNAL"}, true, false); }), 440);
    // The refusal used up BC INTERNAL's raising rule but not XY's once rule, so this retry is
    // accepted and XY's answer still applies.
    context.commandPost(VariantArray{"XY", "BC INTERNAL"}, true, false);
    ASSERT_TRUE(waitForCompletions(1));
    EXPECT_EQ(core.s7(), 1.0); // the "XY" answer was still there to be used
}

TEST_F(HostFixture, ACommandThatIsNotTextIsATypeMismatch)
{
    try {
        // A dispatch object is neither text nor a list of texts, so the post raises TypeMismatch
        // and records no post.
        context.commandPost(Variant(DispatchPtr(agent)), true, true);
        ADD_FAILURE() << "no error";
    } catch (const AutomationError &e) {
        EXPECT_EQ(e.number(), errors::TypeMismatch);
    }
    EXPECT_TRUE(host.posts().empty());
}

TEST_F(HostFixture, AnAgentThatRaisesOnCompletionIsRecordedNotFatal)
{
    // The host catches the agent's error and records it after the completion line, so the test
    // goes on.
    agent->onComplete = [](int32_t) { throw AutomationError(5, "Quorvane.Measure", "bad"); };
    context.commandPost("QP", true, true);
    ASSERT_TRUE(waitForCompletions(1));
    EXPECT_EQ(host.transcript().last(), "agent.CommandComplete 1 !! 5 Quorvane.Measure: bad");
}

TEST(ScriptedHost, CompletesWithoutAnAgent)
{
    // No agent is attached, yet the command still completes: it leaves the outstanding set and its
    // completion line is written.
    ScriptedHost host;
    HostContext context(host.context());
    const int32_t id = context.commandPost("QP", true, true);
    Waiter::pump();
    EXPECT_FALSE(host.isOutstanding(id));
    EXPECT_EQ(host.transcript().last(), "agent.CommandComplete 1");
}

TEST(ScriptedHost, CompleteAllFinishesOutstandingCommandsOldestFirst)
{
    ScriptedHost host;
    auto agent = std::make_shared<FakeAgent>();
    host.attachAgent(agent);
    // With never as the default, both unscripted posts stay outstanding until completeAll ends
    // them oldest first. Afterwards complete(a) finds nothing and returns false.
    host.setDefaultCompletion(CommandCompletion::never());
    HostContext context(host.context());
    const int32_t a = context.commandPost("QP", true, true);
    const int32_t b = context.commandPost("QV", true, true);
    EXPECT_EQ(host.outstanding(), (std::vector<int32_t>{a, b}));
    host.completeAll();
    EXPECT_EQ(agent->completed, (std::vector<int32_t>{a, b}));
    EXPECT_FALSE(host.complete(a));
}

TEST(ScriptedHost, StartsAndTerminatesItsAgentByClassName)
{
    auto agent = std::make_shared<FakeAgent>();
    // startAgent obtains the agent through this registration, then hands it the host's context and
    // the command string.
    ClassRegistry::Registration measure("Quorvane.Measure", [agent] { return DispatchPtr(agent); });
    ScriptedHost host;
    // Termination follows AgentComplete, but only on the next pump, as the counts before and after
    // the pump show.
    host.setTerminateOnAgentComplete(true);
    EXPECT_TRUE(host.startAgent("CIRCLE /NOREPORT"));
    EXPECT_EQ(agent->context, host.context());
    EXPECT_EQ(agent->commandString, "CIRCLE /NOREPORT");
    HostContext(host.context()).agentComplete(true);
    EXPECT_EQ(agent->terminated, 0); // a host answers the completion first, then terminates
    Waiter::pump();
    EXPECT_EQ(agent->terminated, 1);
    EXPECT_EQ(host.transcript(), (QStringList{R"(agent.Initialize <_HostContext>, "CIRCLE /NOREPORT" -> True)",
                                              "AgentComplete True", "agent.Terminate"}));
}

} // namespace
} // namespace quorvane

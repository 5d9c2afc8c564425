// The command channel: one command outstanding at a time, completions that may come at any
// moment, waits the operator can interrupt, the 5-second guard, and silence after Terminate.
#include "automation/Bind.h"
#include "AgentFixture.h"

#include "automation/AutomationError.h"
#include "automation/VariantArray.h"
#include "platform/ResStrings.h"
#include "platform/TickSource.h"
#include "wizard/StepMachine.h"

#include <QTimer>

namespace quorvane::test {
namespace {

// Every test starts with an agent started for CIRCLE and an empty transcript, so transcript checks
// see only what the test itself causes.
class Channel : public AgentFixture {
protected:
    void SetUp() override
    {
        AgentFixture::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body.
        ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
        host.clearTranscript();
    }

    void send(const QString &command, const Variant &report = Variant::missing())
    {
        // InternalSendCommand takes the command by reference, as its r parameter in the interface
        // table shows, hence the local Variant. A missing report argument reads as True on the
        // host side.
        Variant v(command);
        agent->channel().InternalSendCommand(v, report);
    }

    // Runs `action` from the event loop while the agent waits.
    static void during(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }
};

// Names a completion schedule; the same send runs under each one to show the wait ends whether the
// host completes during the post, on the next pump or later.
struct TimingCase { const char *name; CommandCompletion completion; };
void PrintTo(const TimingCase &c, std::ostream *os) { *os << c.name; }
class CompletionTiming : public Channel, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(CompletionTiming, WaitEndsWhenTheHostCompletes)
{
    // The host hands out id 41, so CommandId must echo the host's id rather than a count of its
    // own.
    host.setNextCommandId(41);
    host.on(QStringLiteral("QP")).completes(GetParam().completion);
    send(QStringLiteral("QP"));
    EXPECT_FALSE(agent->channel().Busy());
    EXPECT_EQ(agent->channel().CommandId(), 41);
    // The transcript holds exactly the post with its two flags and the one completion callback, so
    // the agent neither posts again nor adds other calls to the host.
    EXPECT_EQ(host.transcript(), QStringList({R"(CommandPost "QP", True, True -> 41)", "agent.CommandComplete 41"}));
}

INSTANTIATE_TEST_SUITE_P(Timings, CompletionTiming, ::testing::Values(
    TimingCase{"during the post", CommandCompletion::duringPost()},
    TimingCase{"on the next pump", CommandCompletion::nextPump()},
    TimingCase{"later", CommandCompletion::after(30)}));

TEST_F(Channel, ReportFlagIsTrueUnlessGivenOtherwise)
{
    send(QStringLiteral("A"));
    send(QStringLiteral("B"), false);
    // A text "0" counts as false, the same as Boolean false.
    send(QStringLiteral("C"), "0");
    // An array of lines is posted as one command. With no second argument it gets the default True
    // report flag.
    Variant block(VariantArray{"CB INTERNAL", "MN"});
    agent->channel().InternalSendCommand(block);
    // Only post lines are kept, dropping the completion callbacks, so ids 1 to 4 show each send
    // got its own host id in order.
    QStringList posts;
    for (const QString &line : host.transcript())
        if (line.startsWith(u"CommandPost"))
            posts << line;
    EXPECT_EQ(posts, QStringList({R"(CommandPost "A", True, True -> 1)", R"(CommandPost "B", True, False -> 2)",
                                  R"(CommandPost "C", True, False -> 3)",
                                  R"(CommandPost ["CB INTERNAL", "MN"], True, True -> 4)"}));
}

// Each press raises one operator request through the automation interface, or calls ResetTeach,
// and any of them must end a wait.
struct InterruptCase { const char *name; std::function<void(Measure &)> press; };
void PrintTo(const InterruptCase &c, std::ostream *os) { *os << c.name; }
class Interruption : public Channel, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(Interruption, EndsTheWaitWithTheCommandStillOutstanding)
{
    // The host never completes, so only the request raised from the event loop can end the wait.
    host.setDefaultCompletion(CommandCompletion::never());
    during([this] { GetParam().press(*agent); });
    send(QStringLiteral("QQ $CRI"));
    // The wait ends, but the command stays outstanding: Busy stays true and the host still holds
    // one uncompleted command.
    EXPECT_TRUE(agent->channel().Busy());
    EXPECT_EQ(host.outstanding().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Requests, Interruption, ::testing::Values(
    InterruptCase{"Finish", [](Measure &m) { m.put(u"Advance", true); }},
    InterruptCase{"Repeat", [](Measure &m) { m.put(u"Back", true); }},
    InterruptCase{"Cancel", [](Measure &m) { m.put(u"Cancel", true); }},
    InterruptCase{"drive request", [](Measure &m) { m.put(u"Drive", true); }},
    InterruptCase{"qualify choice", [](Measure &m) { m.put(u"QualifyPoint", false); }},
    InterruptCase{"teach toggle", [](Measure &m) { m.call(u"ResetTeach"); }}));

TEST_F(Channel, OutstandingCommandTimesOutAfterFiveSecondsWithMessage41025)
{
    // The manual clock replaces real time for this scope, so the 5000 ms guard is crossed by
    // advancing it instead of sleeping.
    ManualTickSource clock;
    TickSource::Scope scope(clock);
    host.setDefaultCompletion(CommandCompletion::never());
    // Cancel ends the first wait and leaves QQ $CRI outstanding, so the next send has to wait on
    // it.
    during([this] { window()->pressCancel(); });
    send(QStringLiteral("QQ $CRI"));
    ASSERT_TRUE(agent->channel().Busy());

    // Exactly 5000 ms is not yet over the limit; one more is.
    during([&] { clock.advance(5000); QTimer::singleShot(0, [&] {
        EXPECT_TRUE(messages.messages().empty());
        clock.advance(1);
    }); });
    // This send first waits on the outstanding command. The clock reaches 5001 ms inside that
    // wait, so the guard fires and QP is never posted.
    send(QStringLiteral("QP"));
    ASSERT_EQ(messages.messages().size(), 1u);
    // The message is resource text 41025 with its two placeholders, shown under the window
    // caption.
    EXPECT_EQ(messages.messages()[0].text, "text 41025 [%0%|%1%]");
    EXPECT_EQ(messages.messages()[0].style, 16);
    EXPECT_EQ(messages.messages()[0].title, window()->Caption());
    // Besides the message, the timeout sets the Cancel request.
    EXPECT_TRUE(agent->requests().Cancel);
    EXPECT_EQ(host.transcript().filter(QStringLiteral("CommandPost")).size(), 1); // "QP" never posted
}

TEST_F(Channel, AbortOrPriorityPostResolvesTheOutstandingCommand)
{
    host.setDefaultCompletion(CommandCompletion::never());
    during([this] { agent->requests().Cancel = true; });
    send(QStringLiteral("QQ $CRI"));
    // The abort is addressed by the host's id, read back through CommandId.
    agent->channel().AbortCommand(agent->channel().CommandId());
    host.on(QStringLiteral("QP")).completes(CommandCompletion::nextPump());
    send(QStringLiteral("QP")); // waits for the abort's completion first, then posts
    EXPECT_FALSE(agent->channel().Busy());
    EXPECT_TRUE(messages.messages().empty());

    during([this] { agent->requests().Back = true; });
    send(QStringLiteral("QQ $CRI"));
    // A priority post with a wait also resolves the command left outstanding by Back. It goes to
    // the host through CommandPostPriority, not CommandPost.
    agent->channel().PostPriorityAndWait(QStringLiteral("%&17=1"));
    EXPECT_FALSE(agent->channel().Busy());
    EXPECT_EQ(host.transcript().filter(QStringLiteral("CommandPostPriority")), QStringList({R"(CommandPostPriority "%&17=1")"}));
}

TEST_F(Channel, TerminateDuringAWaitEndsItAndSilencesTheAgent)
{
    host.setDefaultCompletion(CommandCompletion::never());
    // The host terminates the agent from the event loop while the agent waits on a command that
    // never completes.
    during([this] { host.terminateAgent(); });
    send(QStringLiteral("QQ $CRI"));
    EXPECT_TRUE(agent->Terminating());
    // Termination both ends the wait and clears Busy.
    EXPECT_FALSE(agent->channel().Busy());
    // Cleared here so the final check proves that none of the calls below reach the host.
    host.clearTranscript();

    send(QStringLiteral("QP"));
    agent->channel().InternalPostPriority(QStringLiteral("%&17=1"));
    agent->channel().PostPriorityAndWait(QStringLiteral("%&17=1"));
    agent->channel().PostInstructions(Variant(VariantArray{"3", "Measure"}));
    agent->channel().AbortCommand(1);
    agent->channel().PostAgentComplete(false);
    agent->channel().WaitForButton(); // returns at once
    agent->InternalInsertCommand(QStringLiteral("PO D"), 2);
    EXPECT_TRUE(host.transcript().isEmpty());
}

struct WaitCase {
    const char *name;
    bool outstanding; // a command is left outstanding before the wait starts
    std::function<void(Measure &)> wait;
};
void PrintTo(const WaitCase &c, std::ostream *os) { *os << c.name; }
class TerminateDuring : public Channel, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(TerminateDuring, EveryWaitEnds)
{
    host.setDefaultCompletion(CommandCompletion::never());
    // Priority posts never complete either, so the priority case's wait can only end through
    // termination.
    host.setPriorityCompletion(CommandCompletion::never());
    // With outstanding set, a command is left awaiting completion first, so the priority and
    // previous-command waits start behind it.
    if (GetParam().outstanding) {
        during([this] { agent->requests().Cancel = true; });
        send(QStringLiteral("QQ $CRI"));
        ASSERT_TRUE(agent->channel().Busy());
    }
    during([this] { host.terminateAgent(); });
    GetParam().wait(*agent);
    EXPECT_TRUE(agent->Terminating());
}

INSTANTIATE_TEST_SUITE_P(Waits, TerminateDuring, ::testing::Values(
    WaitCase{"for a button", false, [](Measure &m) { m.channel().WaitForButton(); }},
    WaitCase{"for a priority post", true, [](Measure &m) {
        m.channel().PostPriorityAndWait(QStringLiteral("%&17=1"));
        EXPECT_FALSE(m.channel().Busy());
    }},
    WaitCase{"for the previous command", true, [](Measure &m) {
        m.channel().InternalSendCommand(QStringLiteral("QP"));
    }}));

TEST_F(Channel, ARequestMadeWhileAnEarlierCommandIsAwaitedLetsTheHostRunOnce)
{
    // The earlier command completes later; meanwhile the host asks for drive moves. The next
    // post still pumps once before it looks at the request, so a host that completes on its
    // next pump is not left with the command outstanding.
    host.setDefaultCompletion(CommandCompletion::never());
    during([this] { agent->requests().Cancel = true; });
    send(QStringLiteral("QQ $CRI"));
    ASSERT_TRUE(agent->channel().Busy());
    // In one event-loop turn Drive is raised and the earlier command is completed, so the earlier
    // command is already resolved by the time QP's send looks at the requests.
    during([this] {
        agent->requests().Drive = true;
        host.completeAll();
    });
    host.on(QStringLiteral("QP")).completes(CommandCompletion::nextPump());
    send(QStringLiteral("QP"));
    EXPECT_FALSE(agent->channel().Busy());
    // The Drive request stays set for the caller; the post does not clear it.
    EXPECT_TRUE(agent->requests().Drive);
}

TEST_F(Channel, CompletionWithNothingOutstandingChangesNothing)
{
    // A completion for an id never issued is ignored: Busy stays false, and the next send neither
    // waits nor fails.
    agent->call(u"CommandComplete", 99);
    EXPECT_FALSE(agent->channel().Busy());
    send(QStringLiteral("QP"));
    EXPECT_FALSE(agent->channel().Busy());
}

TEST_F(Channel, CallbackSendCommandIsAlwaysTrue)
{
    // True comes back both when the host completes at once and when Cancel cuts the wait short
    // with the command still outstanding. The result therefore does not report completion.
    EXPECT_EQ(agent->call(u"CallbackSendCommand", "QP"), Variant(true));
    host.setDefaultCompletion(CommandCompletion::never());
    during([this] { agent->requests().Cancel = true; });
    EXPECT_EQ(agent->call(u"CallbackSendCommand", "QQ $CRI"), Variant(true));
    EXPECT_TRUE(agent->channel().Busy());
}

TEST_F(Channel, AHostErrorPropagatesToTheCaller)
{
    // The host's error on CommandPost reaches the caller with its number, source and text
    // unchanged.
    host.setMemberError(QStringLiteral("CommandPost"), AutomationError(440, QStringLiteral("Host"), QStringLiteral("refused")));
    EXPECT_TRUE(raises([&] { send(QStringLiteral("QP")); }, 440, "Host", "refused"));
}

TEST_F(Channel, InstructionsPriorityPostsAndCompletionReachTheHost)
{
    // Instructions go to the host's InstructionAccumulator as given, and the priority post is made
    // through its automation name. The transcript holds exactly these three calls in call order.
    agent->channel().PostInstructions(Variant(VariantArray{"2", "GO X1"}));
    agent->call(u"InternalPostPriority", "8&DV");
    agent->channel().PostAgentComplete(true);
    EXPECT_EQ(host.transcript(), QStringList({R"(InstructionAccumulator = ["2", "GO X1"])",
                                              R"(CommandPostPriority "8&DV")", "AgentComplete True"}));
}

TEST_F(Channel, WaitForButtonEndsOnTheButtonsButNotOnDrive)
{
    // Drive is raised first and Finish pressed on a later turn. The wait returns only on the
    // button, which sets Advance, and Drive is still set afterwards.
    during([this] {
        agent->requests().Drive = true;
        QTimer::singleShot(0, [this] { window()->pressFinish(); });
    });
    agent->channel().WaitForButton();
    EXPECT_TRUE(agent->requests().Advance);
    EXPECT_TRUE(agent->requests().Drive);
}

// A feature library whose command list a test lays out record by record.
class ListLibrary : public DispatchObject<ListLibrary> {
public:
    // The method table the automation layer dispatches by name. Records are three-element arrays
    // of flags, text and key, laid out by each test.
    static const DispatchTable<ListLibrary> &dispatchTable()
    {
        static const DispatchTable<ListLibrary> table(QStringLiteral("_ListLibrary"), {
            Bind::method("Initialize", [](ListLibrary &) { return true; }),
            Bind::method("Terminate", [](ListLibrary &) {}),
            Bind::method("ResetCommandList", [](ListLibrary &l) { l.cursor = 0; }),
            Bind::method("GetNextRecord",
                         [](ListLibrary &l, Variant &record) {
                             // Returns false once the cursor passes the last record, which ends
                             // the agent's walk; ResetCommandList rewinds the cursor to 0.
                             if (l.cursor >= l.records.size())
                                 return false;
                             record = l.records[l.cursor++];
                             return true;
                         },
                         {"rec"}),
            Bind::method("InsertRecordByKey",
                         [](ListLibrary &l, int16_t kind, const QString &text, int32_t key) {
                             // Each insert is logged as kind, text and key, so the test compares
                             // exactly what the agent passed.
                             l.inserted << QStringLiteral("%1 %2 %3").arg(kind).arg(text).arg(key);
                         },
                         {"kind", "text", "key"}),
            Bind::method("AppendRecord",
                         [](ListLibrary &l, int16_t kind, const QString &text) {
                             // Appends to the same list that GetNextRecord walks and returns the
                             // new record count.
                             l.records.push_back(Variant(VariantArray{kind, text, "appended"}));
                             return int32_t(l.records.size());
                         },
                         {"kind", "text"}),
            Bind::method("FinishCommandList", [](ListLibrary &) {}),
        });
        return table;
    }
    // records is the list GetNextRecord walks, cursor is the index of the next record to hand out,
    // and inserted logs every InsertRecordByKey call.
    std::vector<Variant> records;
    std::size_t cursor = 0;
    QStringList inserted;
};

TEST_F(Channel, InsertCommandGoesBeforeTheKeyRecord)
{
    auto library = std::make_shared<ListLibrary>();
    // Registers the test library under the class name the agent asks for; clearing the process's
    // feature library makes the agent obtain it through this registration.
    ClassRegistry::Registration reg(QStringLiteral("VRDLibrary.VRDLibrary"), [library] { return library; });
    AgentProcess::instance().setFeatureLibrary(nullptr);

    // An empty command text inserts nothing.
    agent->InternalInsertCommand(QString(), 2);
    EXPECT_TRUE(library->inserted.isEmpty());

    // Only the flagged record's key is read: an unflagged record may carry any key, a text too.
    library->records = {Variant(VariantArray{1, "FE", "not a number"})};
    // The lone record is unflagged and its key is a text, yet the insert still happens, with key
    // 0.
    agent->InternalInsertCommand(QStringLiteral("PO D"), 2);
    library->records = {Variant(VariantArray{1, "FE", 10}), Variant(VariantArray{256 | 2, "MARK", 20}),
                        Variant(VariantArray{256, "LATER", 30})};
    // The flagged MARK record's key 20 is passed, not the first record's 10 or the later 30.
    agent->InternalInsertCommand(QStringLiteral("AM X1"), 66);
    EXPECT_EQ(library->inserted, QStringList({"2 PO D 0", "66 AM X1 20"}));
}

// The finish step reads a record's flags and text only: a key that is a text or Null is no
// number, and the run must not end for it.
TEST_F(Channel, FinishStepReadsOnlyTheFlagsAndTextOfARecord)
{
    auto library = std::make_shared<ListLibrary>();
    ClassRegistry::Registration reg(QStringLiteral("VRDLibrary.VRDLibrary"), [library] { return library; });
    AgentProcess::instance().setFeatureLibrary(nullptr);
    // Keys here are a text, Null and Empty, none of them a number.
    library->records = {Variant(VariantArray{1, "CB INTERNAL", "key as text"}),
                        Variant(VariantArray{2, "MN", Variant::null()}),
                        Variant(VariantArray{4 | 1, "NOT POSTED", Variant()})};
    agent->state().IncludeReport = false;
    host.coreData().featureCode = 1;

    EXPECT_TRUE(StepMachine::StepFinish(*agent));
    // The record flagged 4|1 is left out. The other two texts appear in list order between the
    // block's opening and closing lines.
    EXPECT_EQ(host.transcript().filter(QStringLiteral("InstructionAccumulator")),
              QStringList({R"(InstructionAccumulator = ["3", "Measure_PNT1", "CB INTERNAL", "MN", "SF _PNT1"])"}));
}

} // namespace
} // namespace quorvane::test

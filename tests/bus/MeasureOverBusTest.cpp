// A measurement whose host reaches the agent over the session bus: the host creates
// "Quorvane.Measure" by name and gets a proxy; the agent calls the host's context through a
// proxy; completions and Terminate arrive over the bus while the agent's own calls are in flight.
#include "AgentFixture.h"
#include "BusPeers.h"

#include "platform/TickSource.h"

#include <QTimer>

#include <optional>

namespace quorvane::test {
namespace {

class MeasureOverBus : public AgentFixture {
protected:
    MeasureOverBus()
        : peers({{QStringLiteral("Quorvane.Measure"), [this] {
              auto measure = std::make_shared<Measure>();
              agent = measure;
              return DispatchPtr(measure);
          }}})
    {
    }

    void SetUp() override
    {
        AgentFixture::SetUp();
        remote.emplace(QStringLiteral("Quorvane.Measure"), [this] { return peers.create(QStringLiteral("Quorvane.Measure")); });
        ASSERT_TRUE(host.startAgent(QStringLiteral("CIRCLE")));
        ASSERT_TRUE(agent);
        ASSERT_NE(host.agent(), agent) << "the host holds a proxy";
        host.clearTranscript();
    }

    void send(const QString &command) { agent->channel().InternalSendCommand(Variant(command)); }
    static void during(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

    BusPeers peers;
    std::optional<ClassRegistry::Registration> remote;
};

TEST_F(MeasureOverBus, TheHostCompletesTheCommandInsideThePostThatIsStillInFlight)
{
    host.setNextCommandId(41);
    host.on(QStringLiteral("QP")).completes(CommandCompletion::duringPost());
    send(QStringLiteral("QP"));
    EXPECT_FALSE(agent->channel().Busy());
    EXPECT_EQ(agent->channel().CommandId(), 41);
    EXPECT_EQ(host.transcript(), QStringList({R"(CommandPost "QP", True, True -> 41)", "agent.CommandComplete 41"}));
}

TEST_F(MeasureOverBus, AHostThatNeverCompletesGetsTheGuard41025)
{
    ManualTickSource clock;
    TickSource::Scope scope(clock);
    host.setDefaultCompletion(CommandCompletion::never());
    during([this] { window()->pressCancel(); });
    send(QStringLiteral("QQ $CRI"));
    ASSERT_TRUE(agent->channel().Busy());
    during([&] { clock.advance(5001); });
    send(QStringLiteral("QP"));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "text 41025 [%0%|%1%]");
    EXPECT_EQ(host.transcript().filter(QStringLiteral("CommandPost")).size(), 1); // "QP" never posted
}

TEST_F(MeasureOverBus, TerminateOverTheBusEndsTheWaitAndSilencesTheAgent)
{
    host.setDefaultCompletion(CommandCompletion::never());
    during([this] { host.terminateAgent(); });
    send(QStringLiteral("QQ $CRI"));
    EXPECT_TRUE(agent->Terminating());
    host.clearTranscript();
    send(QStringLiteral("QP"));
    EXPECT_TRUE(host.transcript().isEmpty());
}

TEST_F(MeasureOverBus, AHostThatLeavesTerminatesItsMeasurement)
{
    host.setDefaultCompletion(CommandCompletion::never());
    during([this] { peers.killHost(); });
    // A host gone while the agent's post is in flight answers nothing: that post fails with 462.
    const int error = errorOf([this] { send(QStringLiteral("QQ $CRI")); });
    EXPECT_TRUE(error == 0 || error == 462) << error;
    EXPECT_TRUE(peers.eventually([this] { return agent->Terminating(); }));
    EXPECT_TRUE(peers.eventually([this] { return peers.server().objectCount() == 0; }));
}

} // namespace
} // namespace quorvane::test

// An agent and its host in one process over a D-Bus connection to themselves: the classes are
// created across the link both ways, and a call across it is met as a direct call is.
#include "AutomationTesting.h"
#include "TestObjects.h"
#include "automation/Bind.h"
#include "automation/ClassRegistry.h"
#include "bus/AgentLoopback.h"
#include "platform/Waiter.h"

#include <QObject>

#include <gtest/gtest.h>

namespace quorvane::test {
namespace {

// The agent's side: it creates the host's class by name, as the agent creates core data.
class AgentSide : public DispatchObject<AgentSide> {
public:
    static const DispatchTable<AgentSide> &dispatchTable()
    {
        static const DispatchTable<AgentSide> table(QStringLiteral("_AgentSide"), {
            Bind::method("AddAtHost", [](AgentSide &, int32_t n) {
                const DispatchPtr host = createObject(u"Test.Host");
                host->call(u"Add", n);
                return host->typeName() + QStringLiteral(" ") + host->get(u"Value").toString();
            }, {"n"}),
            Bind::method("Add", [](AgentSide &a, int32_t n) { return a.value += n; }, {"n"}),
        });
        return table;
    }
    int32_t value = 0;
};

class Loopback : public ::testing::Test {
protected:
    Loopback()
        : loopback({{QStringLiteral("Test.Agent")}, [](QStringView) { return std::make_shared<AgentSide>(); }},
                   {{QStringLiteral("Test.Host")}, [this](QStringView) { return hostObject; }})
    {
    }
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(loopback.start(&error)) << error.toStdString();
    }

    std::shared_ptr<Counter> hostObject = std::make_shared<Counter>();
    AgentLoopback loopback;
};

TEST_F(Loopback, TheAgentIsCreatedAcrossTheLinkAndCreatesTheHostsClassBackAcrossIt)
{
    const DispatchPtr agent = createObject(u"Test.Agent");
    EXPECT_EQ(agent->typeName(), "RemoteObject");
    // The agent's call to the host runs while the host's call to the agent is in flight.
    EXPECT_EQ(agent->call(u"AddAtHost", 5).toString(), "RemoteObject 5");
    EXPECT_EQ(hostObject->value, 5);
}

TEST_F(Loopback, NothingQueuedRunsInsideACallAcrossTheLink)
{
    const DispatchPtr agent = createObject(u"Test.Agent");
    QObject context;
    bool ran = false;
    QMetaObject::invokeMethod(&context, [&ran] { ran = true; }, Qt::QueuedConnection);
    EXPECT_EQ(agent->call(u"Add", 2).toInt32(), 2);
    EXPECT_EQ(agent->call(u"AddAtHost", 1).toString(), "RemoteObject 1");
    EXPECT_FALSE(ran) << "a direct call runs no queued event, and neither may a call across the link";
    Waiter::pump();
    EXPECT_TRUE(ran);
}

TEST(LoopbackLifetime, TheClassesAreLocalAgainOnceTheLinkIsGone)
{
    const ClassRegistry::Registration local(QStringLiteral("Test.Agent"), [] { return std::make_shared<AgentSide>(); });
    {
        AgentLoopback inner({{QStringLiteral("Test.Agent")}, [](QStringView) { return std::make_shared<AgentSide>(); }},
                            {{QStringLiteral("Test.Host")}, [](QStringView) { return std::make_shared<Counter>(); }});
        QString error;
        ASSERT_TRUE(inner.start(&error)) << error.toStdString();
        EXPECT_EQ(createObject(u"Test.Agent")->typeName(), "RemoteObject");
    }
    EXPECT_EQ(createObject(u"Test.Agent")->typeName(), "_AgentSide");
}

} // namespace
} // namespace quorvane::test

// quorvane-agent as its own process on the session bus, driven by a scripted host in this one:
// the host's core data is created at the host, and a host that dies mid-measurement leaves no
// agent process behind.
#include "AutomationTesting.h"
#include "automation/ClassRegistry.h"
#include "bus/AgentService.h"
#include "bus/BusEndpoint.h"
#include "bus/RemoteClassProvider.h"
#include "host/HostClasses.h"
#include "host/ScriptedHost.h"
#include "platform/Waiter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace quorvane::test {
namespace {

// Waits for a condition that may change without an event here (another process's state), so it
// is looked at every few milliseconds.
bool eventually(const std::function<bool()> &done, qint64 ms = 10000)
{
    QTimer poll;
    poll.start(5);
    return Waiter::waitUntil(done, ms) == Waiter::Result::Satisfied;
}

class AgentProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        registerHostClasses();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(QUORVANE_AGENT_PROGRAM), {QStringLiteral("--bus"), QStringLiteral("session"),
                                                                QStringLiteral("--name"), name});
        ASSERT_TRUE(process.waitForStarted());
        connectionName = QStringLiteral("host-of-%1").arg(name);
        QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        ASSERT_TRUE(eventually([&] { return connection.interface()->isServiceRegistered(name).value(); }));
        endpoint.emplace(connection, false);
        // The host serves its core data class to the agent, and creates the agent's classes there.
        factory.emplace(*endpoint, QStringList{QStringLiteral("XobCoreData.XobCoreData")});
        provider = std::make_shared<RemoteClassProvider>(*endpoint, name, QStringList{QStringLiteral("Quorvane.Measure")});
        remote.emplace(QStringLiteral("Quorvane.Measure"), [this] { return provider->create(QStringLiteral("Quorvane.Measure")); });
    }

    void TearDown() override
    {
        remote.reset();
        killHost();
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    void killHost()
    {
        provider.reset();
        factory.reset();
        endpoint.reset();
        QDBusConnection::disconnectFromBus(connectionName);
    }

    const QString name = QStringLiteral("org.quorvane.TestAgent%1").arg(QCoreApplication::applicationPid());
    QTemporaryDir config;
    QProcess process;
    QString connectionName;
    std::optional<BusEndpoint> endpoint;
    std::optional<AgentService> factory;
    std::shared_ptr<RemoteClassProvider> provider;
    std::optional<ClassRegistry::Registration> remote;
    ScriptedHost host;
};

TEST_F(AgentProgram, AHostThatDiesMidMeasurementLeavesNoAgentBehind)
{
    host.setDefaultCompletion(CommandCompletion::never());
    ASSERT_TRUE(host.startAgent(QStringLiteral("CIRCLE")));
    // The measurement runs in the agent process: it posts and waits for a completion that
    // never comes.
    ASSERT_TRUE(eventually([&] { return !host.transcript().filter(QStringLiteral("CommandPost")).isEmpty(); }))
        << host.transcript().join(u'\n').toStdString();
    EXPECT_TRUE(host.transcript().filter(QStringLiteral("XOB.")).size() > 0) << "the agent read the host's core data";
    killHost();
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(AgentProgram, TheProcessEndsWhenItsLastObjectIsReleased)
{
    ASSERT_TRUE(host.startAgent(QStringLiteral("CIRCLE")));
    host.terminateAgent();
    host.releaseAgent();
    EXPECT_TRUE(eventually([&] { return process.state() == QProcess::NotRunning; }));
    EXPECT_EQ(process.exitCode(), 0);
}

// Peer to peer, without a bus daemon: the host connects to the agent's own address.
TEST(AgentProgramPeerToPeer, ServesOneHostAndEndsWithItsConnection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString address = QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("agent.socket"));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(QUORVANE_AGENT_PROGRAM), {QStringLiteral("--listen"), address});
    ASSERT_TRUE(process.waitForStarted());
    // The socket file appears before the agent listens on it, and a loaded machine can take a
    // while to get from one to the other: the agent is ready once a connection is taken in.
    const QString name = QStringLiteral("peer-host");
    ASSERT_TRUE(eventually([&] {
        if (QDBusConnection::connectToPeer(address, name).isConnected())
            return true;
        QDBusConnection::disconnectFromPeer(name);
        return false;
    }));

    registerHostClasses();
    ScriptedHost host;
    host.setDefaultCompletion(CommandCompletion::never());
    {
        std::optional<BusEndpoint> endpoint(std::in_place, QDBusConnection(name), true);
        ASSERT_TRUE(endpoint->connection().isConnected()) << endpoint->connection().lastError().message().toStdString();
        std::optional<AgentService> factory(std::in_place, *endpoint, QStringList{QStringLiteral("XobCoreData.XobCoreData")});
        auto provider = std::make_shared<RemoteClassProvider>(*endpoint, QString(), QStringList{QStringLiteral("Quorvane.Measure")});
        const ClassRegistry::Registration remote(QStringLiteral("Quorvane.Measure"),
                                                 [&] { return provider->create(QStringLiteral("Quorvane.Measure")); });
        ASSERT_TRUE(host.startAgent(QStringLiteral("CIRCLE")));
        EXPECT_TRUE(eventually([&] { return !host.transcript().filter(QStringLiteral("CommandPost")).isEmpty(); }));
        EXPECT_GT(host.transcript().filter(QStringLiteral("XOB.")).size(), 0);
        provider.reset();
        factory.reset();
        endpoint.reset();
        QDBusConnection::disconnectFromPeer(name);
    }
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    if (process.state() != QProcess::NotRunning)
        process.kill();
}

} // namespace
} // namespace quorvane::test

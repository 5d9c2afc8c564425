// One agent program, several clients: each connection that creates objects is a room of its own.
// Its measurements get their core data from it alone, whatever other clients do meanwhile; an
// object whose creator left before it was made does not keep the agent alive; and a listening
// agent neither keeps closed connections nor lets a second agent take its socket.
#include "TestObjects.h"
#include "automation/ClassRegistry.h"
#include "bus/AgentServer.h"
#include "bus/AgentService.h"
#include "bus/BusEndpoint.h"
#include "bus/RemoteClassProvider.h"
#include "host/ScriptedHost.h"
#include "platform/Waiter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace quorvane::test {
namespace {

const QString MeasureClass = QStringLiteral("Quorvane.Measure");
const QString CoreDataClass = QStringLiteral("XobCoreData.XobCoreData");

// Waits for what another process does: looked at every few milliseconds.
bool eventually(const std::function<bool()> &done, qint64 ms = 10000)
{
    QTimer poll;
    poll.start(5);
    return Waiter::waitUntil(done, ms) == Waiter::Result::Satisfied;
}

QProcessEnvironment agentEnvironment(const QString &config)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// A host in this process on a connection of its own: it serves its own core data and nothing
// else, and its commands never complete, so a measurement waits at its first post.
class BusHost {
public:
    BusHost(const QString &agent, const QString &connectionName) : m_connectionName(connectionName)
    {
        endpoint.emplace(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName), false);
        factory.emplace(*endpoint, QStringList{CoreDataClass}, [this](QStringView) {
            ++coreDataMade;
            return host.createCoreData();
        });
        provider = std::make_shared<RemoteClassProvider>(*endpoint, agent, QStringList{MeasureClass});
        host.setDefaultCompletion(CommandCompletion::never());
    }
    ~BusHost()
    {
        host.releaseAgent();
        provider.reset();
        factory.reset();
        endpoint.reset();
        QDBusConnection::disconnectFromBus(m_connectionName);
    }

    DispatchPtr createMeasure() { return provider->create(MeasureClass); }
    // Initializes `measure` as this host's agent.
    bool start(const DispatchPtr &measure)
    {
        const ClassRegistry::Registration created(MeasureClass, [measure] { return measure; });
        return host.startAgent(QStringLiteral("CIRCLE"));
    }
    qsizetype count(const QString &what) const { return host.transcript().filter(what).size(); }
    std::string transcript() const { return host.transcript().join(u'\n').toStdString(); }

    ScriptedHost host;
    std::optional<BusEndpoint> endpoint;
    std::optional<AgentService> factory;
    std::shared_ptr<RemoteClassProvider> provider;
    // Core-data objects this host's factory made for the agent.
    int coreDataMade = 0;

private:
    QString m_connectionName;
};

// The agent program on the session bus under a name of its own.
class AgentRooms : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        agent.setProcessEnvironment(agentEnvironment(config.path()));
        agent.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        agent.start(QStringLiteral(QUORVANE_AGENT_PROGRAM), {QStringLiteral("--bus"), QStringLiteral("session"), QStringLiteral("--name"), name});
        ASSERT_TRUE(agent.waitForStarted());
        ASSERT_TRUE(eventually([&] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value(); }));
    }
    void TearDown() override
    {
        if (agent.state() != QProcess::NotRunning) {
            agent.kill();
            agent.waitForFinished();
        }
    }
    QString connection(const char *role) const { return QStringLiteral("%1-%2").arg(QLatin1String(role), name); }

    static inline int next = 0;
    const QString name = QStringLiteral("org.quorvane.RoomAgent%1x%2").arg(QCoreApplication::applicationPid()).arg(++next);
    QTemporaryDir config;
    QProcess agent;
};

TEST_F(AgentRooms, TwoHostsMeasureAtOnceEachWithItsOwnCoreData)
{
    BusHost a(name, connection("host-a"));
    BusHost b(name, connection("host-b"));
    const DispatchPtr measureA = a.createMeasure();
    const DispatchPtr measureB = b.createMeasure();
    // A starts after B created its Measure: the creator of the latest object is not A's host.
    // B starts while A's measurement waits for its first command.
    ASSERT_TRUE(a.start(measureA)) << a.transcript();
    ASSERT_TRUE(eventually([&] { return a.count(QStringLiteral("CommandPost")) > 0; })) << a.transcript();
    ASSERT_TRUE(b.start(measureB)) << b.transcript();
    ASSERT_TRUE(eventually([&] { return b.count(QStringLiteral("CommandPost")) > 0; })) << b.transcript();
    for (const BusHost *host : {&a, &b}) {
        EXPECT_EQ(host->coreDataMade, 1) << "each measurement's core data comes from its own host";
        EXPECT_EQ(host->count(QStringLiteral("XOB.Initialize")), 1) << host->transcript();
        EXPECT_EQ(host->count(QStringLiteral("AgentComplete")), 0) << host->transcript();
    }
}

// A one-call tool (busctl, as the README shows) creates an object between a host's CreateObject
// and its Initialize: the host's measurement is still the host's.
TEST_F(AgentRooms, AnotherClientsCallBetweenCreateAndInitializeChangesNothing)
{
    BusHost a(name, connection("host-a"));
    const DispatchPtr measure = a.createMeasure();
    QProcess tool;
    tool.start(QStringLiteral("busctl"), {QStringLiteral("--user"), QStringLiteral("call"), name, QLatin1String(AgentService::FactoryPath),
                                          QLatin1String(AgentService::FactoryInterface), QStringLiteral("CreateUserObject"),
                                          QStringLiteral("s"), QStringLiteral("Quorvane.PartGraphic")});
    ASSERT_TRUE(tool.waitForFinished(10000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    ASSERT_TRUE(a.start(measure)) << a.transcript();
    EXPECT_TRUE(eventually([&] { return a.count(QStringLiteral("CommandPost")) > 0; })) << a.transcript();
    EXPECT_EQ(a.coreDataMade, 1);
    EXPECT_EQ(a.count(QStringLiteral("XOB.Initialize")), 1) << a.transcript();
    EXPECT_EQ(a.count(QStringLiteral("AgentComplete")), 0) << a.transcript();
}

// The client sends its CreateObject and is gone before the answer: the object is made for
// nobody, released at once, and the agent, with nothing left, ends.
class OrphanCreation : public AgentRooms, public ::testing::WithParamInterface<const char *> {};

TEST_P(OrphanCreation, LeavesNoObjectAndTheAgentEnds)
{
    QProcess client;
    client.start(QStringLiteral("dbus-send"), {QStringLiteral("--session"), QStringLiteral("--dest=") + name, QStringLiteral("--type=method_call"),
                                               QLatin1String(AgentService::FactoryPath),
                                               QLatin1String(AgentService::FactoryInterface) + QStringLiteral(".CreateObject"),
                                               QStringLiteral("string:") + QLatin1String(GetParam())});
    ASSERT_TRUE(client.waitForFinished(10000));
    ASSERT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
    EXPECT_TRUE(agent.waitForFinished(10000)) << "the agent keeps an object of a client that is gone";
    EXPECT_EQ(agent.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Classes, OrphanCreation, ::testing::Values("Quorvane.PartGraphic", "Quorvane.Measure"),
                         [](const auto &info) { return QString::fromLatin1(info.param).section(u'.', 1).toStdString(); });

// Peer to peer, every connection that closes goes with its objects.
TEST(AgentListening, ClosedConnectionsAreDropped)
{
    AgentServer server({QStringLiteral("Test.Counter")}, BusTimeouts{}, [](QStringView) { return std::make_shared<Counter>(); });
    int idle = 0;
    server.setOnIdle([&idle] { ++idle; });
    QString error;
    ASSERT_TRUE(server.listen(QStringLiteral("unix:tmpdir=") + QDir::tempPath(), &error)) << error.toStdString();
    QStringList names;
    for (int i = 0; i < 5; ++i) {
        names << QStringLiteral("listening-peer-%1").arg(i);
        ASSERT_TRUE(QDBusConnection::connectToPeer(server.listenAddress(), names.back()).isConnected());
    }
    ASSERT_TRUE(eventually([&] { return server.connectionCount() == 5; }));
    {
        // One of them creates an object and leaves it to the connection's end.
        BusEndpoint endpoint(QDBusConnection(names.front()), true);
        RemoteClassProvider provider(endpoint, QString(), {QStringLiteral("Test.Counter")});
        const DispatchPtr counter = provider.create(QStringLiteral("Test.Counter"));
        EXPECT_EQ(counter->call(u"Add", 2), Variant(int32_t(2)));
        ASSERT_EQ(server.objectCount(), 1u);
    }
    for (const QString &peer : names)
        QDBusConnection::disconnectFromPeer(peer);
    EXPECT_TRUE(eventually([&] { return server.connectionCount() == 0; })) << server.connectionCount() << " connections kept";
    EXPECT_EQ(server.objectCount(), 0u);
    EXPECT_GE(idle, 1) << "the last object went, and the server did not say it is idle";
}

// A second agent on the path of a live one is refused and the first one keeps its socket; a
// socket nobody answers on any more is taken over.
TEST(AgentListening, ASecondAgentOnALivePathExitsAStaleSocketIsReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString socket = dir.filePath(QStringLiteral("agent.socket"));
    const QString address = QStringLiteral("unix:path=") + socket;
    const auto start = [&](QProcess &agent) {
        agent.setProcessEnvironment(agentEnvironment(dir.path()));
        agent.start(QStringLiteral(QUORVANE_AGENT_PROGRAM), {QStringLiteral("--listen"), address});
        return agent.waitForStarted();
    };
    const auto answers = [&](const QString &peer) {
        QDBusConnection connection = QDBusConnection::connectToPeer(address, peer);
        QDBusMessage reply;
        if (connection.isConnected())
            reply = connection.call(QDBusMessage::createMethodCall(QString(), QLatin1String(AgentService::FactoryPath),
                                                                   QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                                   QStringLiteral("Introspect")),
                                    QDBus::Block, 2000);
        QDBusConnection::disconnectFromPeer(peer);
        return reply.type() == QDBusMessage::ReplyMessage;
    };

    QProcess first;
    ASSERT_TRUE(start(first));
    ASSERT_TRUE(eventually([&] { return answers(QStringLiteral("probe-first")); }));
    QProcess second;
    ASSERT_TRUE(start(second));
    ASSERT_TRUE(second.waitForFinished(10000)) << "the second agent took the socket over";
    EXPECT_EQ(second.exitCode(), 2);
    EXPECT_TRUE(second.readAllStandardError().contains("already listens"));
    EXPECT_TRUE(answers(QStringLiteral("probe-after-second")));
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
    ASSERT_TRUE(QFile::exists(socket)) << "a killed agent leaves its socket behind";
    QProcess third;
    ASSERT_TRUE(start(third));
    EXPECT_TRUE(eventually([&] { return answers(QStringLiteral("probe-third")); }));
    third.kill();
    third.waitForFinished();
}

} // namespace
} // namespace quorvane::test

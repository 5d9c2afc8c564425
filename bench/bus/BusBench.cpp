// Round trips over the bus against raw QtDBus echoes on the same transport in the same run:
// a member call through a proxy (encode, Invoke, dispatch by name, decode) beside a raw echo
// (one variant sent and returned), and a command post that the host completes during the post
// (two round trips: the post, and the host's CommandComplete nested inside it) until the
// agent's wait resumes, beside a raw nested echo of the same shape (the host's handler echoes
// back to the agent before it answers). Every raw call waits for its answer the same way (in
// the event loop), so the difference is what the automation layer over D-Bus costs.
// Transports: in process (no bus), the session bus (run under dbus-run-session) and peer to
// peer.
#include "automation/Bind.h"
#include "bus/AgentService.h"
#include "bus/BusEndpoint.h"
#include "bus/RemoteClassProvider.h"
#include "platform/Waiter.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusServer>
#include <QDBusVirtualObject>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace quorvane {
namespace {

// The agent's side of a post: the host's context, and the completion the agent waits for.
class Completion : public DispatchObject<Completion> {
public:
    static const DispatchTable<Completion> &dispatchTable()
    {
        static const DispatchTable<Completion> table(QStringLiteral("_Completion"), {
            Bind::putRef("Host", &Completion::host, "h"),
            Bind::method("Add", [](Completion &c, int32_t n) { return c.total += n; }, {"n"}),
            Bind::method("CommandComplete", [](Completion &c, int32_t id) { c.completed = id; }, {"id"}),
        });
        return table;
    }
    // One post: the host completes it during the post; the agent's wait then resumes.
    void post(int32_t id)
    {
        host->call(u"CommandPost", id);
        Waiter::waitUntil([&] { return completed == id; });
    }
    DispatchPtr host;
    int32_t total = 0;
    int32_t completed = 0;
};

class Context : public DispatchObject<Context> {
public:
    static const DispatchTable<Context> &dispatchTable()
    {
        static const DispatchTable<Context> table(QStringLiteral("_Context"), {
            Bind::method("CommandPost", [](Context &c, int32_t id) {
                c.agent->call(u"CommandComplete", id);
                return id;
            }, {"id"}),
        });
        return table;
    }
    DispatchPtr agent;
};

class Echo : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        connection.send(message.createReply(message.arguments()));
        return true;
    }
};

// The host's side of the raw nested echo: the call is answered once the agent has answered an
// echo sent back to it, as a post is answered after the host's CommandComplete.
class NestedEcho : public QDBusVirtualObject {
public:
    QString agentService;
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        message.setDelayedReply(true);
        QDBusMessage echo = QDBusMessage::createMethodCall(agentService, QStringLiteral("/echo"), QStringLiteral("bench.Echo"),
                                                           QStringLiteral("Echo"));
        echo.setArguments(message.arguments());
        // One nested echo is in flight at a time: the previous watcher has finished.
        m_watcher = std::make_unique<QDBusPendingCallWatcher>(connection.asyncCall(echo));
        QObject::connect(m_watcher.get(), &QDBusPendingCallWatcher::finished, [message, connection](QDBusPendingCallWatcher *w) {
            QDBusConnection(connection).send(message.createReply(w->reply().arguments()));
        });
        return true;
    }

private:
    std::unique_ptr<QDBusPendingCallWatcher> m_watcher;
};

// Agent and host on two connections of one transport, in this process.
class Link {
public:
    enum Kind { SessionBus, PeerToPeer };

    explicit Link(Kind kind)
    {
        if (kind == SessionBus) {
            m_agentConnection.emplace(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("bench-agent")));
            m_hostConnection.emplace(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("bench-host")));
            m_names = {QStringLiteral("bench-agent"), QStringLiteral("bench-host")};
        } else {
            m_server = std::make_unique<QDBusServer>(QStringLiteral("unix:tmpdir=/tmp"));
            QObject::connect(m_server.get(), &QDBusServer::newConnection, m_server.get(),
                             [this](const QDBusConnection &c) { m_agentConnection.emplace(c); });
            m_hostConnection.emplace(QDBusConnection::connectToPeer(m_server->address(), QStringLiteral("bench-peer")));
            Waiter::waitUntil([this] { return m_agentConnection.has_value(); }, 5000);
            if (m_agentConnection)
                m_names = {m_agentConnection->name(), QStringLiteral("bench-peer")};
        }
        if (!m_agentConnection || !m_agentConnection->isConnected() || !m_hostConnection->isConnected())
            return;
        const bool p2p = kind == PeerToPeer;
        m_agentConnection->registerVirtualObject(QStringLiteral("/echo"), &m_echo);
        m_nestedEcho.agentService = p2p ? QString() : m_agentConnection->baseService();
        m_hostConnection->registerVirtualObject(QStringLiteral("/nested"), &m_nestedEcho);
        m_hostService = p2p ? QString() : m_hostConnection->baseService();
        m_agent = std::make_unique<BusEndpoint>(*m_agentConnection, p2p);
        m_factory = std::make_unique<AgentService>(*m_agent, QStringList{QStringLiteral("Bench.Completion")}, [this](QStringView) {
            auto c = std::make_shared<Completion>();
            completion = c;
            return DispatchPtr(c);
        });
        m_host = std::make_unique<BusEndpoint>(*m_hostConnection, p2p);
        m_destination = p2p ? QString() : m_agentConnection->baseService();
        RemoteClassProvider provider(*m_host, m_destination, {QStringLiteral("Bench.Completion")});
        proxy = provider.create(QStringLiteral("Bench.Completion"));
        context = std::make_shared<Context>();
        context->agent = proxy;
        proxy->putRef(u"Host", context);
        m_ready = true;
    }
    ~Link()
    {
        proxy.reset();
        context.reset();
        completion.reset();
        m_factory.reset();
        m_host.reset();
        m_agent.reset();
        if (m_agentConnection)
            m_agentConnection->unregisterObject(QStringLiteral("/echo"));
        if (m_hostConnection)
            m_hostConnection->unregisterObject(QStringLiteral("/nested"));
        m_agentConnection.reset();
        m_hostConnection.reset();
        for (const QString &name : m_names) {
            QDBusConnection::disconnectFromBus(name);
            QDBusConnection::disconnectFromPeer(name);
        }
    }

    bool ready() const { return m_ready; }
    void echo()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(m_destination, QStringLiteral("/echo"), QStringLiteral("bench.Echo"),
                                                           QStringLiteral("Echo"));
        call << QVariant::fromValue(QDBusVariant(QVariant(1)));
        benchmark::DoNotOptimize(m_host->callAndWait(call, 5000));
    }

    // The agent calls the host, which echoes back to the agent before it answers.
    void nestedEcho()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(m_hostService, QStringLiteral("/nested"), QStringLiteral("bench.Echo"),
                                                           QStringLiteral("Nested"));
        call << QVariant::fromValue(QDBusVariant(QVariant(1)));
        benchmark::DoNotOptimize(m_agent->callAndWait(call, 5000));
    }

    DispatchPtr proxy;                       // the host's proxy of the agent's object
    std::shared_ptr<Context> context;        // the host's context object
    std::shared_ptr<Completion> completion;  // the agent's object

private:
    std::unique_ptr<QDBusServer> m_server;
    std::optional<QDBusConnection> m_agentConnection;
    std::optional<QDBusConnection> m_hostConnection;
    QStringList m_names;
    Echo m_echo;
    NestedEcho m_nestedEcho;
    QString m_hostService;
    std::unique_ptr<BusEndpoint> m_agent;
    std::unique_ptr<AgentService> m_factory;
    std::unique_ptr<BusEndpoint> m_host;
    QString m_destination;
    bool m_ready = false;
};

// Whether the run's transport came up; the run is skipped, saying why, when it did not.
bool usable(const Link &link, benchmark::State &state)
{
    if (!link.ready())
        state.SkipWithError("no D-Bus transport (run under dbus-run-session)");
    return link.ready();
}

void BM_RawEcho(benchmark::State &state)
{
    Link link(Link::Kind(state.range(0)));
    if (!usable(link, state))
        return;
    for (auto _ : state)
        link.echo();
}

void BM_RawNestedEcho(benchmark::State &state)
{
    Link link(Link::Kind(state.range(0)));
    if (!usable(link, state))
        return;
    for (auto _ : state)
        link.nestedEcho();
}

void BM_MemberCall(benchmark::State &state)
{
    Link link(Link::Kind(state.range(0)));
    if (!usable(link, state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(link.proxy->call(u"Add", 1));
}

void BM_PostCompleteResume(benchmark::State &state)
{
    Link link(Link::Kind(state.range(0)));
    if (!usable(link, state))
        return;
    int32_t id = 0;
    for (auto _ : state)
        link.completion->post(++id);
}

void BM_MemberCallInProcess(benchmark::State &state)
{
    const DispatchPtr object = std::make_shared<Completion>();
    for (auto _ : state)
        benchmark::DoNotOptimize(object->call(u"Add", 1));
}

void BM_PostCompleteResumeInProcess(benchmark::State &state)
{
    auto completion = std::make_shared<Completion>();
    auto context = std::make_shared<Context>();
    context->agent = completion;
    completion->host = context;
    int32_t id = 0;
    for (auto _ : state)
        completion->post(++id);
    completion->host.reset();
}

BENCHMARK(BM_MemberCallInProcess);
BENCHMARK(BM_PostCompleteResumeInProcess);
BENCHMARK(BM_RawEcho)->ArgName("peer_to_peer")->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_RawNestedEcho)->ArgName("peer_to_peer")->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_MemberCall)->ArgName("peer_to_peer")->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_PostCompleteResume)->ArgName("peer_to_peer")->Arg(0)->Arg(1)->UseRealTime();

} // namespace
} // namespace quorvane

#include "bus/AgentLoopback.h"

#include "bus/AgentServer.h"
#include "bus/AgentService.h"
#include "bus/BusEndpoint.h"
#include "bus/BusError.h"
#include "bus/RemoteClassProvider.h"
#include "platform/Waiter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QTimer>

#include <atomic>
#include <vector>

namespace quorvane {

struct AgentLoopback::Link {
    explicit Link(const Classes &agent) : server(agent.progIds, BusTimeouts{}, agent.create) {}

    AgentServer server;
    QString connectionName;
    std::unique_ptr<BusEndpoint> host;
    std::unique_ptr<AgentService> hostFactory;
    std::shared_ptr<RemoteClassProvider> agentProvider;
    std::vector<std::unique_ptr<ClassRegistry::Registration>> registrations;
};

AgentLoopback::AgentLoopback(Classes agentClasses, Classes hostClasses)
    : m_agentClasses(std::move(agentClasses)), m_hostClasses(std::move(hostClasses))
{
}

AgentLoopback::~AgentLoopback()
{
    if (!m_link)
        return;
    m_link->registrations.clear();
    m_link->agentProvider.reset();
    m_link->hostFactory.reset();
    if (m_link->host) {
        m_link->host.reset();
        QDBusConnection::disconnectFromPeer(m_link->connectionName);
    }
    m_link.reset();
}

bool AgentLoopback::start(QString *error)
{
    static std::atomic<int> next{0};
    m_link = std::make_unique<Link>(m_agentClasses);
    Link &l = *m_link;
    l.server.setHostClasses(m_hostClasses.progIds);
    if (!l.server.listen(QStringLiteral("unix:tmpdir=") + QDir::tempPath(), error))
        return false;
    l.connectionName = QStringLiteral("agent-loopback-%1x%2").arg(QCoreApplication::applicationPid()).arg(++next);
    const QDBusConnection connection = QDBusConnection::connectToPeer(l.server.listenAddress(), l.connectionName);
    if (!connection.isConnected()) {
        *error = connection.lastError().message();
        return false;
    }
    l.host = std::make_unique<BusEndpoint>(connection, true);
    l.hostFactory = std::make_unique<AgentService>(*l.host, m_hostClasses.progIds, m_hostClasses.create);
    // The server takes the connection in from its event loop.
    QDeadlineTimer deadline(10000);
    QTimer poll;
    poll.start(5);
    Waiter::waitUntil([&] { return l.server.connectionCount() > 0 || deadline.hasExpired(); });
    if (l.server.connectionCount() == 0) {
        *error = QStringLiteral("the agent's end of the connection did not come up");
        return false;
    }
    // A new connection's messages are held until the server's loop has taken it in; one
    // answered round trip shows they flow.
    QDBusMessage reply;
    do {
        reply = l.host->callAndWait(QDBusMessage::createMethodCall(QString(), QLatin1String(AgentService::FactoryPath),
                                                                   QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                                   QStringLiteral("Introspect")),
                                    1000);
    } while (reply.type() != QDBusMessage::ReplyMessage && !deadline.hasExpired());
    if (reply.type() != QDBusMessage::ReplyMessage) {
        *error = reply.errorMessage();
        return false;
    }
    // A call across the link is a direct call as far as the rest of the process can tell:
    // while it waits, only calls across the link run, in either direction.
    const auto serve = [&l] {
        if (l.hostFactory)
            l.hostFactory->serveArrivedCalls();
        if (l.host)
            l.host->serveArrivedCalls();
        l.server.serveArrivedCalls();
    };
    l.host->setCallsExclusive(serve);
    l.server.setCallsExclusive(serve);
    l.agentProvider = std::make_shared<RemoteClassProvider>(*l.host, QString(), m_agentClasses.progIds);
    // Both ends live in this process's one class registry: an agent class is created across the
    // link by registering it here, and each end's factory makes the real object without the
    // registry. The host's classes need no registration: what the agent's objects create of them
    // goes to the host that created those objects (AgentServer::setHostClasses).
    for (const QString &id : m_agentClasses.progIds)
        l.registrations.push_back(std::make_unique<ClassRegistry::Registration>(id, [this, id] {
            return m_link->agentProvider->create(id);
        }));
    return true;
}

bool AgentLoopback::connected() const
{
    return m_link && m_link->host && m_link->host->connection().isConnected();
}

} // namespace quorvane

#include "bus/AgentServer.h"

#include "bus/AgentService.h"
#include "automation/ClassRegistry.h"
#include "bus/BusEndpoint.h"
#include "bus/RemoteClassProvider.h"

#include <QDBusConnectionInterface>
#include <QDBusServer>
#include <QTimer>

namespace quorvane {

struct AgentServer::Served {
    std::unique_ptr<BusEndpoint> endpoint;
    std::unique_ptr<AgentService> service;
};

AgentServer::AgentServer(QStringList progIds, BusTimeouts timeouts, AgentService::Creator create)
    : m_progIds(std::move(progIds)), m_timeouts(timeouts), m_create(std::move(create))
{
}

AgentServer::~AgentServer()
{
    if (m_hostProvider)
        ClassRegistry::instance().removeProvider(m_hostProvider);
    for (auto &s : m_served) {
        s->service.reset();
        s->endpoint->setOnEmpty({});
        const bool peerToPeer = s->endpoint->peerToPeer();
        const QString name = s->endpoint->connection().name();
        s->endpoint.reset();
        // A peer's connection is ours alone: closed with the server, not left open in the process.
        if (peerToPeer)
            QDBusConnection::disconnectFromPeer(name);
    }
}

void AgentServer::serve(QDBusConnection connection, bool peerToPeer)
{
    auto served = std::make_unique<Served>();
    served->endpoint = std::make_unique<BusEndpoint>(connection, peerToPeer, m_timeouts);
    served->service = std::make_unique<AgentService>(*served->endpoint, m_progIds, m_create);
    BusEndpoint &endpoint = *served->endpoint;
    endpoint.setCallsExclusive(m_serveExclusive);
    served->service->setOnCreated([this, &endpoint](const QString &peer) {
        m_created = true;
        useHost(endpoint, peer);
    });
    // Quitting from inside the call that released the last object would cut off its reply.
    served->endpoint->setOnEmpty([this] { QTimer::singleShot(0, &m_context, [this] { checkIdle(); }); });
    // Without its bus nobody can reach the process again, whether or not it served anyone.
    if (!peerToPeer)
        served->endpoint->setOnLost([this] {
            QTimer::singleShot(0, &m_context, [this] {
                if (m_onIdle)
                    m_onIdle();
            });
        });
    m_served.push_back(std::move(served));
}

bool AgentServer::serveBus(QDBusConnection connection, const QString &serviceName, QString *error)
{
    if (!connection.isConnected()) {
        *error = connection.lastError().message();
        return false;
    }
    serve(connection, false);
    const auto reply = connection.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                                               QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        *error = reply.isValid() ? QStringLiteral("the name %1 is taken").arg(serviceName) : reply.error().message();
        return false;
    }
    return true;
}

bool AgentServer::listen(const QString &address, QString *error)
{
    m_server = std::make_unique<QDBusServer>(address);
    if (!m_server->isConnected()) {
        *error = m_server->lastError().message();
        return false;
    }
    QObject::connect(m_server.get(), &QDBusServer::newConnection, m_server.get(),
                     [this](const QDBusConnection &c) { serve(c, true); });
    return true;
}

QString AgentServer::listenAddress() const
{
    return m_server ? m_server->address() : QString();
}

void AgentServer::setCallsExclusive(std::function<void()> serve)
{
    m_serveExclusive = std::move(serve);
    for (auto &s : m_served)
        s->endpoint->setCallsExclusive(m_serveExclusive);
}

void AgentServer::serveArrivedCalls()
{
    for (auto &s : m_served) {
        s->service->serveArrivedCalls();
        s->endpoint->serveArrivedCalls();
    }
}

std::size_t AgentServer::objectCount() const
{
    std::size_t n = 0;
    for (const auto &s : m_served)
        n += s->endpoint->exportCount();
    return n;
}

void AgentServer::useHost(BusEndpoint &endpoint, const QString &peer)
{
    if (m_hostClasses.isEmpty())
        return;
    ClassRegistry &registry = ClassRegistry::instance();
    if (m_hostProvider)
        registry.removeProvider(m_hostProvider);
    m_hostProvider = std::make_shared<RemoteClassProvider>(endpoint, peer, m_hostClasses);
    registry.addProvider(m_hostProvider);
}

void AgentServer::checkIdle()
{
    // A peer that connected and left without creating anything does not end the process.
    if (m_created && objectCount() == 0 && m_onIdle)
        m_onIdle();
}

} // namespace quorvane

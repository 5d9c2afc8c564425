/*
 * Serves automation classes to clients over D-Bus, one Served entry (an endpoint and its factory)
 * for each connection: those a listening QDBusServer accepts are peers, and the one given to
 * serveBus is a bus. Endpoint callbacks never act inside the call that fired them; they post to
 * m_context, so drop and checkIdle run later from the event loop. A peer's lost connection is
 * dropped and disconnected, while losing the bus runs m_onIdle. Host classes and exclusive serving
 * are stored and applied to current and later connections alike.
 */
#include "bus/AgentServer.h"

#include "bus/AgentService.h"
#include "bus/BusEndpoint.h"

#include <QDBusConnectionInterface>
#include <QDBusServer>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quorvane {

// service is declared after endpoint, so default destruction releases the factory, which holds a
// reference to the endpoint, before the endpoint itself.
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
    for (auto &s : m_served)
        close(*s);
}

// The factory goes first because its destructor unregisters its path on the endpoint's connection.
// The connection's name and mode are read before the endpoint is destroyed.
void AgentServer::close(Served &served)
{
    served.service.reset();
    // Cleared so that tearing down the endpoint posts no idle check or drop for an entry that is
    // already gone.
    served.endpoint->setOnEmpty({});
    served.endpoint->setOnLost({});
    const bool peerToPeer = served.endpoint->peerToPeer();
    const QString name = served.endpoint->connection().name();
    served.endpoint.reset();
    // A peer's connection is ours alone: closed with the server, not left open in the process.
    if (peerToPeer)
        QDBusConnection::disconnectFromPeer(name);
}

// Endpoints are matched by address only and never dereferenced before they are found, so a
// repeated or stale notice for an entry already dropped just returns.
void AgentServer::drop(const BusEndpoint *endpoint)
{
    const auto it = std::find_if(m_served.begin(), m_served.end(), [&](const auto &s) { return s->endpoint.get() == endpoint; });
    if (it == m_served.end())
        return;
    // Its connection closed while a call waits on it (in an event loop of that call): the
    // endpoint goes once the call is over.
    if ((*it)->endpoint->busy()) {
        // Retried every 10 ms until the waiting call is over; m_context owns the timer, so no
        // retry outlives the server.
        QTimer::singleShot(10, &m_context, [this, endpoint] { drop(endpoint); });
        return;
    }
    // Ownership moves to a local, so the Served entry is destroyed when this scope ends, after
    // close.
    const std::unique_ptr<Served> served = std::move(*it);
    m_served.erase(it);
    close(*served);
}

void AgentServer::serve(QDBusConnection connection, bool peerToPeer)
{
    auto served = std::make_unique<Served>();
    served->endpoint = std::make_unique<BusEndpoint>(connection, peerToPeer, m_timeouts);
    served->service = std::make_unique<AgentService>(*served->endpoint, m_progIds, m_create);
    BusEndpoint &endpoint = *served->endpoint;
    // Applies the settings made before this connection arrived, matching the setters that update
    // existing connections.
    endpoint.setCallsExclusive(m_serveExclusive);
    endpoint.setPeerClasses(m_hostClasses);
    // m_created is never reset: once any client has created an object, a later return to zero
    // objects counts as idle.
    served->service->setOnCreated([this](const QString &) { m_created = true; });
    // Quitting from inside the call that released the last object would cut off its reply.
    served->endpoint->setOnEmpty([this] { QTimer::singleShot(0, &m_context, [this] { checkIdle(); }); });
    // A peer's connection that closed is never used again: it goes, with all it served, or a
    // listening agent would keep every connection it ever had.
    if (peerToPeer)
        served->endpoint->setOnLost([this, gone = served->endpoint.get()] {
            QTimer::singleShot(0, &m_context, [this, gone] { drop(gone); });
        });
    // Without its bus nobody can reach the process again, whether or not it served anyone.
    else
        served->endpoint->setOnLost([this] {
            QTimer::singleShot(0, &m_context, [this] {
                if (m_onIdle)
                    m_onIdle();
            });
        });
    // The list owns the entry; drop or the destructor ends it.
    m_served.push_back(std::move(served));
}

bool AgentServer::serveBus(QDBusConnection connection, const QString &serviceName, QString *error)
{
    if (!connection.isConnected()) {
        *error = connection.lastError().message();
        return false;
    }
    // Served before the name is claimed, so a caller that sees the name already finds the factory.
    // On failure below, the connection stays served.
    serve(connection, false);
    // With no queueing and no replacement, the claim fails at once when another owner holds the
    // name, rather than waiting in line or taking it over.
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
    // Replaces any earlier server; each new connection is served as a peer.
    m_server = std::make_unique<QDBusServer>(address);
    if (!m_server->isConnected()) {
        *error = m_server->lastError().message();
        return false;
    }
    QObject::connect(m_server.get(), &QDBusServer::newConnection, m_server.get(),
                     [this](const QDBusConnection &c) { serve(c, true); });
    return true;
}

QString AgentServer::listenRefusal(const QString &address)
{
    // Only unix addresses with a path= key are checked; any other address, or one without a path,
    // is never refused here.
    if (!address.startsWith(u"unix:"))
        return {};
    QString path;
    for (const QString &pair : address.mid(5).split(u','))
        if (pair.startsWith(u"path="))
            path = QUrl::fromPercentEncoding(pair.mid(5).toUtf8());
    if (path.isEmpty())
        return {};
    const QByteArray file = QFile::encodeName(path);
    struct stat status {};
    // Nothing at the path means nothing to refuse.
    if (::lstat(file.constData(), &status) != 0)
        return {};
    // lstat does not follow links, so a symbolic link, even to a socket, counts as no socket.
    if (!S_ISSOCK(status.st_mode))
        return QStringLiteral("%1 exists and is not a socket").arg(path);
    sockaddr_un socketAddress{};
    socketAddress.sun_family = AF_UNIX;
    // sun_path needs room for a terminating zero, which the zero-initialised struct supplies; a
    // path that fills it exactly is refused.
    if (std::size_t(file.size()) >= sizeof socketAddress.sun_path)
        return QStringLiteral("the socket path %1 is too long").arg(path);
    std::copy(file.begin(), file.end(), socketAddress.sun_path);
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return QStringLiteral("cannot probe %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    // A successful connect means something listens; a refused one means a stale socket, and the
    // empty result lets listen replace it.
    const bool answers = ::connect(probe, reinterpret_cast<const sockaddr *>(&socketAddress), sizeof socketAddress) == 0;
    ::close(probe);
    return answers ? QStringLiteral("an agent already listens on %1").arg(path) : QString();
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
        // The factory's posted calls are delivered before the endpoint's, connection by
        // connection.
        s->service->serveArrivedCalls();
        s->endpoint->serveArrivedCalls();
    }
}

std::size_t AgentServer::objectCount() const
{
    std::size_t n = 0;
    // Sums the objects each connection exports; zero both with no connections and with connections
    // that export nothing.
    for (const auto &s : m_served)
        n += s->endpoint->exportCount();
    return n;
}

void AgentServer::setHostClasses(QStringList progIds)
{
    m_hostClasses = std::move(progIds);
    for (auto &s : m_served)
        s->endpoint->setPeerClasses(m_hostClasses);
}

// Runs from the event loop after an endpoint reported empty, so the reply of the releasing call
// has gone out.
void AgentServer::checkIdle()
{
    // A peer that connected and left without creating anything does not end the process.
    if (m_created && objectCount() == 0 && m_onIdle)
        m_onIdle();
}

} // namespace quorvane

#pragma once

#include "bus/AgentService.h"
#include "bus/BusTimeouts.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QDBusServer;

namespace quorvane {

class BusEndpoint;

// The agent process's side of the bus: the served classes on a bus under a well-known name,
// or peer to peer on an address of its own, each connection with its factory and its objects.
// Every client is a room of its own: it reaches only its objects, and they create the host
// classes at that client alone (setHostClasses). A peer's connection goes when it closes.
// Once objects were created and the last of them is gone, `onIdle` runs (the program quits); so
// it does when the bus it serves on is gone.
class AgentServer {
public:
    explicit AgentServer(QStringList progIds, BusTimeouts timeouts = {}, AgentService::Creator create = {});
    ~AgentServer();
    AgentServer(const AgentServer &) = delete;
    AgentServer &operator=(const AgentServer &) = delete;

    // Serves on `connection` and claims `serviceName` there. False with `error` set when the
    // name is taken or the connection is not connected.
    bool serveBus(QDBusConnection connection, const QString &serviceName, QString *error);
    // Why `address` must not be listened on, or empty: a socket there where something answers
    // (a live agent, which a new listener would silently cut off), or a file that is no socket.
    // A socket nobody answers on is a stale one, and listening replaces it.
    static QString listenRefusal(const QString &address);
    // Listens on `address` ("unix:path=..."), one peer per connection.
    bool listen(const QString &address, QString *error);
    QString listenAddress() const;

    void setOnIdle(std::function<void()> handler) { m_onIdle = std::move(handler); }
    // Classes the agent creates by name that its host serves (its core data): each object is
    // given those of the peer that created it, and no peer's reach the objects of another
    // (see BusEndpoint::setPeerClasses).
    void setHostClasses(QStringList progIds);
    std::size_t objectCount() const;
    // The connections served now (a peer's connection goes when it closes).
    std::size_t connectionCount() const { return m_served.size(); }
    // See BusEndpoint::setCallsExclusive: for every connection served, now and later.
    void setCallsExclusive(std::function<void()> serve);
    // Serves the calls that have arrived on every connection and wait in the event queue.
    void serveArrivedCalls();

private:
    struct Served;
    void serve(QDBusConnection connection, bool peerToPeer);
    void checkIdle();
    static void close(Served &served);
    void drop(const BusEndpoint *endpoint);

    QStringList m_progIds;
    BusTimeouts m_timeouts;
    AgentService::Creator m_create;
    std::unique_ptr<QDBusServer> m_server;
    std::vector<std::unique_ptr<Served>> m_served;
    std::function<void()> m_onIdle;
    bool m_created = false;
    std::function<void()> m_serveExclusive;
    QStringList m_hostClasses;
    QObject m_context; // deferred idle checks run on it
};

} // namespace quorvane

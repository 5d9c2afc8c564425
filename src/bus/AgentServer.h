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
class ClassProvider;
}

namespace quorvane {

class BusEndpoint;

// The agent process's side of the bus: the served classes on a bus under a well-known name,
// or peer to peer on an address of its own, each connection with its factory and its objects.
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
    // Listens on `address` ("unix:path=..."), one peer per connection.
    bool listen(const QString &address, QString *error);
    QString listenAddress() const;

    void setOnIdle(std::function<void()> handler) { m_onIdle = std::move(handler); }
    // Classes the agent creates by name that its host serves (its core data): while set, they
    // are created at the peer that created the latest object, through the class registry.
    void setHostClasses(QStringList progIds) { m_hostClasses = std::move(progIds); }
    std::size_t objectCount() const;
    // The connections served so far.
    std::size_t connectionCount() const { return m_served.size(); }
    // See BusEndpoint::setCallsExclusive: for every connection served, now and later.
    void setCallsExclusive(std::function<void()> serve);
    // Serves the calls that have arrived on every connection and wait in the event queue.
    void serveArrivedCalls();
    // The host classes' provider of the peer that created the latest object (none before).
    std::shared_ptr<ClassProvider> hostProvider() const { return m_hostProvider; }

private:
    struct Served;
    void serve(QDBusConnection connection, bool peerToPeer);
    void checkIdle();
    void useHost(BusEndpoint &endpoint, const QString &peer);

    QStringList m_progIds;
    BusTimeouts m_timeouts;
    AgentService::Creator m_create;
    std::unique_ptr<QDBusServer> m_server;
    std::vector<std::unique_ptr<Served>> m_served;
    std::function<void()> m_onIdle;
    bool m_created = false;
    std::function<void()> m_serveExclusive;
    QStringList m_hostClasses;
    std::shared_ptr<ClassProvider> m_hostProvider;
    QObject m_context; // deferred idle checks run on it
};

} // namespace quorvane

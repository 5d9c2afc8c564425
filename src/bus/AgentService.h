#pragma once

#include "automation/Dispatch.h"

#include <QDBusMessage>
#include <QStringList>

#include <functional>
#include <memory>

namespace quorvane {

class BusEndpoint;

// The factory object of the agent process on one connection: "CreateObject(s progId) -> o"
// at /org/quorvane/Agent creates one of the served classes by name (without case) through the
// class registry (or `create`, where one process holds host and agent) and hands it to the
// caller alone. "CreateUserObject(s progId) -> o" does the same for tools that make one call
// per connection (busctl, gdbus): the object belongs to the caller's Unix user, any connection
// of that user may call it, and it lives until released. A class not served is 429.
class AgentService {
public:
    using Creator = std::function<DispatchPtr(QStringView progId)>;

    static constexpr char ServiceName[] = "org.quorvane.Agent";
    static constexpr char FactoryPath[] = "/org/quorvane/Agent";
    static constexpr char FactoryInterface[] = "org.quorvane.Factory";

    AgentService(BusEndpoint &endpoint, QStringList progIds, Creator create = {});
    ~AgentService();
    AgentService(const AgentService &) = delete;
    AgentService &operator=(const AgentService &) = delete;

    QDBusMessage handle(const QDBusMessage &call);
    // Serves the CreateObject calls that have arrived and wait in the event queue.
    void serveArrivedCalls();
    // Called after `peer` created an object.
    void setOnCreated(std::function<void(const QString &peer)> handler) { m_onCreated = std::move(handler); }

private:
    class Factory;
    BusEndpoint &m_endpoint;
    QStringList m_progIds;
    Creator m_create;
    std::function<void(const QString &)> m_onCreated;
    std::unique_ptr<Factory> m_factory;
};

} // namespace quorvane

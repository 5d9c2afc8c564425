/*
 * Publishes a factory at FactoryPath on one endpoint's connection, registered by the constructor
 * and removed by the destructor. The factory is a virtual object: handleMessage runs handle with
 * the endpoint marked busy and sends its reply, or an internal error when no reply was made.
 * handle checks interface, method and signature, creates the named class with the owner's host
 * classes in place, exports the object to that owner and answers with its object path.
 * CreateUserObject differs from CreateObject only in exporting the object to the endpoint's user
 * owner rather than the caller.
 */
#include "bus/AgentService.h"

#include "automation/ClassRegistry.h"
#include "automation/ScopedOverride.h"
#include "bus/BusEndpoint.h"
#include "bus/BusError.h"
#include "platform/EventBoundary.h"

#include <QCoreApplication>
#include <QDBusVirtualObject>

namespace quorvane {

class AgentService::Factory : public QDBusVirtualObject {
public:
    explicit Factory(AgentService &service) : m_service(service) {}

    // Describes both methods under FactoryInterface.
    QString introspect(const QString &) const override
    {
        return QStringLiteral("  <interface name=\"%1\">\n"
                              "    <method name=\"CreateObject\">\n"
                              "      <arg name=\"progId\" type=\"s\" direction=\"in\"/>\n"
                              "      <arg name=\"object\" type=\"o\" direction=\"out\"/>\n"
                              "    </method>\n"
                              "    <method name=\"CreateUserObject\">\n"
                              "      <arg name=\"progId\" type=\"s\" direction=\"in\"/>\n"
                              "      <arg name=\"object\" type=\"o\" direction=\"out\"/>\n"
                              "    </method>\n"
                              "  </interface>\n")
            .arg(QLatin1String(FactoryInterface));
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Not handled here: Introspect calls are left to the connection, which answers them from
        // introspect().
        if (message.interface() == u"org.freedesktop.DBus.Introspectable")
            return false;
        QDBusMessage reply;
        {
            // The endpoint counts as busy while the object is made, so AgentServer::drop waits
            // instead of destroying it under this call.
            const BusEndpoint::BusyScope busy(m_service.m_endpoint);
            runGuarded("D-Bus CreateObject", [&] { reply = m_service.handle(message); });
        }
        // The reply stays invalid when handle did not return, and a caller expecting an answer
        // then gets InternalError instead of waiting until its timeout.
        if (message.isReplyRequired())
            connection.send(reply.type() == QDBusMessage::InvalidMessage
                                ? message.createErrorReply(QDBusError::InternalError, QStringLiteral("the call failed"))
                                : reply);
        return true;
    }

private:
    AgentService &m_service;
};

AgentService::AgentService(BusEndpoint &endpoint, QStringList progIds, Creator create)
    : m_endpoint(endpoint), m_progIds(std::move(progIds)), m_create(std::move(create)),
      m_factory(std::make_unique<Factory>(*this))
{
    m_endpoint.connection().registerVirtualObject(QLatin1String(FactoryPath), m_factory.get());
}

AgentService::~AgentService()
{
    m_endpoint.connection().unregisterObject(QLatin1String(FactoryPath));
}

void AgentService::serveArrivedCalls()
{
    // Delivers only the events already posted to the factory object, which lets an exclusive wait
    // serve factory calls without running the rest of the queue.
    QCoreApplication::sendPostedEvents(m_factory.get(), 0);
}

QDBusMessage AgentService::handle(const QDBusMessage &call)
{
    const bool forUser = call.member() == u"CreateUserObject";
    // An empty interface is accepted, since D-Bus lets a call omit it; a named one must be
    // FactoryInterface.
    if ((!call.interface().isEmpty() && call.interface() != QLatin1String(FactoryInterface)) || (call.member() != u"CreateObject" && !forUser))
        return call.createErrorReply(QLatin1String(BusError::UnknownMethod),
                                     QStringLiteral("No method %1.%2 at %3").arg(call.interface(), call.member(), call.path()));
    // Exactly one string argument; "ss" or no arguments is refused here, before any class is
    // looked up.
    if (call.signature() != u"s")
        return call.createErrorReply(QLatin1String(BusError::InvalidArgs),
                                     QStringLiteral("%1 takes (s), not (%2)").arg(call.member(), call.signature()));
    const QString progId = call.arguments().value(0).toString();
    try {
        // Matched without regard to case: "quorvane.measure" finds "Quorvane.Measure".
        if (!m_progIds.contains(progId, Qt::CaseInsensitive))
            throw AutomationError(errors::CannotCreateObject, QStringLiteral("Quorvane.Agent"),
                                  QStringLiteral("ActiveX component can't create object: %1 is not served here").arg(progId));
        // A peer connection has one caller, so its owner is the empty name; on a bus it is the
        // sender's unique name.
        const QString peer = m_endpoint.peerToPeer() ? QString() : call.service();
        const QString owner = forUser ? m_endpoint.userOwner(peer) : peer;
        // A caller that leaves while its object is made is seen leaving, or found gone below.
        m_endpoint.watchPeer(owner);
        DispatchPtr object;
        {
            // The new object is the caller's: what it creates by class name, now or later, too.
            const ScopedOverride<std::shared_ptr<ClassProvider>> client(ClassRegistry::instance().clientClasses(),
                                                                        m_endpoint.peerClasses(owner));
            // A given creator makes the object directly; otherwise the class registry does.
            object = m_create ? m_create(progId) : createObject(progId);
        }
        if (!object)
            AutomationError::raise(errors::CannotCreateObject, progId);
        // The reply is built before m_onCreated, so a failed export raises an error reply and does
        // not count as a creation.
        const QDBusMessage reply = call.createReply(QVariant::fromValue(m_endpoint.exportObject(object, owner, true).path));
        if (m_onCreated)
            m_onCreated(peer);
        // Releases what was kept for an owner that left while its object was made.
        m_endpoint.dropPeerIfGone(owner);
        return reply;
    } catch (const AutomationError &e) {
        return BusError::reply(call, e);
    }
}

} // namespace quorvane

#include "bus/RemoteClassProvider.h"

#include "bus/AgentService.h"
#include "bus/BusEndpoint.h"
#include "bus/BusError.h"

#include "platform/Waiter.h"

#include <QDBusObjectPath>
#include <QPointer>
#include <QTimer>

namespace quorvane {

RemoteClassProvider::RemoteClassProvider(BusEndpoint &endpoint, QString service, QStringList progIds)
    : m_endpoint(&endpoint), m_service(std::move(service)), m_progIds(std::move(progIds))
{
}

bool RemoteClassProvider::provides(QStringView progId) const
{
    for (const QString &id : m_progIds)
        if (progId.compare(id, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

DispatchPtr RemoteClassProvider::create(QStringView progId)
{
    // Sent to the well-known name, which starts the agent when the bus activates it; the answer
    // comes from the unique name its objects are addressed by.
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, QLatin1String(AgentService::FactoryPath),
                                                       QLatin1String(AgentService::FactoryInterface), QStringLiteral("CreateObject"));
    call << progId.toString();
    const QPointer<BusEndpoint> alive = m_endpoint;
    if (!alive)
        throw AutomationError(BusError::ServerUnavailable, QStringLiteral("Quorvane.Bus"),
                              QStringLiteral("The remote server is unavailable (the connection is closed)"));
    QDBusMessage reply = alive->callAndWait(call, alive->timeouts().createMs);
    // Peer to peer, the agent serves a new connection only once its event loop has seen it, and
    // a first call can get there before: the factory is not there yet. Asked again, it is.
    for (int attempt = 0; alive && alive->peerToPeer() && attempt < 100 && reply.errorName() == QLatin1String(BusError::UnknownObject);
         ++attempt) {
        QTimer pause;
        pause.setSingleShot(true);
        bool over = false;
        QObject::connect(&pause, &QTimer::timeout, [&over] { over = true; });
        pause.start(20);
        Waiter::waitUntil([&over] { return over; });
        if (!alive)
            break;
        reply = alive->callAndWait(call, alive->timeouts().createMs);
    }
    if (!alive)
        throw AutomationError(BusError::ServerUnavailable, QStringLiteral("Quorvane.Bus"),
                              QStringLiteral("The remote server is unavailable (the connection is closed)"));
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw BusError::fromReply(reply);
    if (reply.signature() != u"o")
        throw AutomationError(errors::CannotCreateObject, QStringLiteral("Quorvane.Bus"),
                              QStringLiteral("ActiveX component can't create object: the agent answered (%1)").arg(reply.signature()));
    return alive->remoteObject(alive->peerToPeer() ? QString() : reply.service(), reply.arguments().value(0).value<QDBusObjectPath>().path());
}

} // namespace quorvane

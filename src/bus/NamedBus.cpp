/*
 * Picks the standard session or system bus by those exact names and treats any other string as a
 * bus address.
 */
#include "bus/NamedBus.h"

namespace quorvane {

QDBusConnection connectToNamedBus(const QString &bus, const QString &connectionName)
{
    if (bus == u"session")
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    if (bus == u"system")
        return QDBusConnection::connectToBus(QDBusConnection::SystemBus, connectionName);
    return QDBusConnection::connectToBus(bus, connectionName);
}

} // namespace quorvane

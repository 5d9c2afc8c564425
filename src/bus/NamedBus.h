#pragma once

#include <QDBusConnection>
#include <QString>

namespace quorvane {

// A connection of its own, under `connectionName`, to the bus a command line names: "session",
// "system", or the address of any other bus. Not connected when the bus cannot be reached.
QDBusConnection connectToNamedBus(const QString &bus, const QString &connectionName);

} // namespace quorvane

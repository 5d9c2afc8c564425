#pragma once

#include "automation/AutomationError.h"

#include <QDBusMessage>
#include <QString>

namespace quorvane {

// How errors cross the bus. An AutomationError becomes a D-Bus error named after its number
// ("org.quorvane.Automation.Error.E438", "...Eminus2147221503" for a negative one) whose
// message is the description and whose second argument is the source, so any D-Bus tool shows
// the text and a Quorvane peer gets number, source and description back unchanged.
class BusError {
public:
    static constexpr char AutomationPrefix[] = "org.quorvane.Automation.Error.E";
    static constexpr char AccessDenied[] = "org.freedesktop.DBus.Error.AccessDenied";
    static constexpr char UnknownObject[] = "org.freedesktop.DBus.Error.UnknownObject";
    static constexpr char UnknownMethod[] = "org.freedesktop.DBus.Error.UnknownMethod";
    static constexpr char InvalidArgs[] = "org.freedesktop.DBus.Error.InvalidArgs";
    static constexpr char LimitsExceeded[] = "org.freedesktop.DBus.Error.LimitsExceeded";
    // The automation error of a server that cannot be reached: a peer gone, a call timed out.
    static constexpr int32_t ServerUnavailable = 462;

    static QString errorName(int32_t number);
    static QDBusMessage reply(const QDBusMessage &call, const AutomationError &error);
    // The automation error an error reply carries; any other D-Bus error (no reply, the peer
    // gone, access denied) is 462 with the D-Bus error's name and message.
    static AutomationError fromReply(const QDBusMessage &reply);
};

} // namespace quorvane

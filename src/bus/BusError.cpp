/*
 * Maps automation errors to D-Bus error replies and back. errorName builds the error name from the
 * number, and reply uses it with the description as message and appends the source. fromReply
 * parses such a name to rebuild the error and turns any other error into 462.
 */
#include "bus/BusError.h"

#include <limits>

namespace quorvane {

QString BusError::errorName(int32_t number)
{
    const QString prefix = QLatin1String(AutomationPrefix);
    if (number < 0)
        return prefix + QStringLiteral("minus") + QString::number(-int64_t(number));
    return prefix + QString::number(number);
}

QDBusMessage BusError::reply(const QDBusMessage &call, const AutomationError &error)
{
    QDBusMessage reply = call.createErrorReply(errorName(error.number()), error.description());
    reply << error.source();
    return reply;
}

AutomationError BusError::fromReply(const QDBusMessage &reply)
{
    const QString name = reply.errorName();
    const QString prefix = QLatin1String(AutomationPrefix);
    // Received, the message is the first argument and the source the second.
    const QString message = reply.errorMessage();
    const QVariantList args = reply.arguments();
    if (name.startsWith(prefix)) {
        QStringView digits = QStringView(name).mid(prefix.size());
        const bool negative = digits.startsWith(u"minus");
        if (negative)
            digits = digits.mid(5);
        bool ok = false;
        const int64_t magnitude = digits.toLongLong(&ok);
        // The magnitude check keeps the negation in range. For example, "minus2147483648" gives
        // -2147483648, which fits, while "2147483648" passes here but fails the int32 check below.
        if (ok && magnitude <= int64_t(1) << 31) {
            const int64_t number = negative ? -magnitude : magnitude;
            if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max())
                return AutomationError(int32_t(number), args.value(1).toString(), message);
        }
    }
    // Replies without the prefix, or whose digits do not parse or fit, end up here.
    return AutomationError(ServerUnavailable, QStringLiteral("Quorvane.Bus"),
                           QStringLiteral("The remote server is unavailable (%1: %2)").arg(name, message));
}

} // namespace quorvane

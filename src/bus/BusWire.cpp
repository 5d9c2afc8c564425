/*
 * Registers the bus value structures with Qt D-Bus and streams each one to and from its signature.
 * A single real goes as a one-field structure, an object reference as name and path, and a bound
 * as lower bound and count. An array goes as its bounds followed by a list of variants.
 */
#include "bus/BusWire.h"

#include <QDBusMetaType>

#include <mutex>

namespace quorvane {

void buswire::registerTypes()
{
    // call_once makes repeated or concurrent calls register only once, and the codec calls this
    // before every encode and decode.
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<BusSingle>();
        qDBusRegisterMetaType<BusObjectRef>();
        qDBusRegisterMetaType<BusBound>();
        qDBusRegisterMetaType<QList<BusBound>>();
        qDBusRegisterMetaType<BusArray>();
        qDBusRegisterMetaType<QList<QDBusVariant>>();
    });
}

QDBusArgument &operator<<(QDBusArgument &arg, const BusSingle &value)
{
    arg.beginStructure();
    arg << value.value;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, BusSingle &value)
{
    arg.beginStructure();
    arg >> value.value;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const BusObjectRef &value)
{
    arg.beginStructure();
    arg << value.busName << value.path;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, BusObjectRef &value)
{
    arg.beginStructure();
    arg >> value.busName >> value.path;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const BusBound &value)
{
    arg.beginStructure();
    arg << value.lower << value.count;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, BusBound &value)
{
    arg.beginStructure();
    arg >> value.lower >> value.count;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const BusArray &value)
{
    arg.beginStructure();
    arg << value.bounds;
    // The element type is given explicitly, so an empty element list still carries the "v" element
    // signature and the whole value keeps "(a(ii)av)" whatever the count.
    arg.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const QDBusVariant &element : value.elements)
        arg << element;
    arg.endArray();
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, BusArray &value)
{
    arg.beginStructure();
    arg >> value.bounds;
    arg.beginArray();
    // Cleared first, so elements already held in `value` are not kept in front of the received
    // ones.
    value.elements.clear();
    while (!arg.atEnd()) {
        QDBusVariant element;
        arg >> element;
        value.elements.push_back(element);
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

} // namespace quorvane

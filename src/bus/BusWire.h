#pragma once

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QString>

#include <cstdint>

namespace quorvane {

// The D-Bus forms of the automation values D-Bus has no type of its own for. The other values
// cross as themselves: Boolean "b", Int16 "n", Int32 "i", Double "d", String "s". A byte "y"
// marks a value without data (0 Empty, 1 Null, 2 Missing), because those three must stay apart
// and no host sends bytes otherwise.

// Single "(d)": D-Bus has no 32-bit real; the one-field structure keeps it apart from Double.
struct BusSingle {
    double value = 0;
};

// An object reference "(so)": the connection that serves it and its path there. An empty name
// means the sender's own object; ("", "/") is Nothing.
struct BusObjectRef {
    QString busName;
    QDBusObjectPath path;
};

// One dimension of an array "(ii)": its lower bound and its element count.
struct BusBound {
    int32_t lower = 0;
    int32_t count = 0;
};

// An array "(a(ii)av)": one bound per dimension, then the elements, the last dimension's index
// running fastest.
struct BusArray {
    QList<BusBound> bounds;
    QList<QDBusVariant> elements;
};

namespace buswire {
inline constexpr uint8_t EmptyMark = 0;
inline constexpr uint8_t NullMark = 1;
inline constexpr uint8_t MissingMark = 2;
inline constexpr char SingleSignature[] = "(d)";
inline constexpr char ObjectSignature[] = "(so)";
inline constexpr char ArraySignature[] = "(a(ii)av)";

// Registers the types above with Qt's D-Bus type system; safe to call more than once.
void registerTypes();
} // namespace buswire

QDBusArgument &operator<<(QDBusArgument &arg, const BusSingle &value);
const QDBusArgument &operator>>(const QDBusArgument &arg, BusSingle &value);
QDBusArgument &operator<<(QDBusArgument &arg, const BusObjectRef &value);
const QDBusArgument &operator>>(const QDBusArgument &arg, BusObjectRef &value);
QDBusArgument &operator<<(QDBusArgument &arg, const BusBound &value);
const QDBusArgument &operator>>(const QDBusArgument &arg, BusBound &value);
QDBusArgument &operator<<(QDBusArgument &arg, const BusArray &value);
const QDBusArgument &operator>>(const QDBusArgument &arg, BusArray &value);

} // namespace quorvane

Q_DECLARE_METATYPE(quorvane::BusSingle)
Q_DECLARE_METATYPE(quorvane::BusObjectRef)
Q_DECLARE_METATYPE(quorvane::BusBound)
Q_DECLARE_METATYPE(quorvane::BusArray)

#pragma once

#include "automation/Dispatch.h"

#include <QDBusMessage>
#include <QString>

namespace quorvane {

class ObjectReferences;

// An object's members as a D-Bus interface of their own, "org.quorvane.Typed.<Type>", so that
// introspection (busctl, gdbus) shows one method or property per member with the types the
// member declares: methods and indexed gets as methods (by-reference parameters also come out),
// indexed puts as "Set<Name>" methods, plain properties as D-Bus properties (read through
// org.freedesktop.DBus.Properties). A typed call runs the same late-bound call as Invoke.
class TypedInterface {
public:
    static QString interfaceName(const Dispatch &object);
    static QString introspection(const Dispatch &object);
    // Whether `call` is for the typed interface (or for Properties).
    static bool handles(const QDBusMessage &call);
    static QDBusMessage handle(const QDBusMessage &call, Dispatch &object, ObjectReferences &references);
    // The D-Bus signature a declared automation type crosses as in a typed call.
    static QString signature(VarType type);
};

} // namespace quorvane

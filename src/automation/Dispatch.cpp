/*
 * Builds the name-based calls on top of the virtual idOfName, members and invoke: a name resolves
 * to a dispatch id, and the member's own kind is passed on to invoke.
 */
#include "automation/Dispatch.h"

#include "automation/AutomationError.h"

namespace quorvane {

QString invokeKindName(InvokeKind kind)
{
    switch (kind) {
    case InvokeKind::Method: return QStringLiteral("method");
    case InvokeKind::PropertyGet: return QStringLiteral("get");
    case InvokeKind::PropertyPut: return QStringLiteral("put");
    case InvokeKind::PropertyPutRef: return QStringLiteral("putref");
    }
    return QString();
}

Variant Dispatch::invokeByName(QStringView name, InvokeFlags kinds, std::span<Variant> args)
{
    const int32_t id = idOfName(name, kinds);
    if (id == 0) {
        // A member that exists, but cannot be assigned, is an invalid property assignment.
        const InvokeFlags assign = flag(InvokeKind::PropertyPut) | flag(InvokeKind::PropertyPutRef);
        // For example, a put of "Name" on a member that only has a get finds no put id, but finds
        // it among the other kinds, so it raises the wrong-count error rather than not-found.
        if ((kinds & assign) && idOfName(name, InvokeFlags(~assign)) != 0)
            AutomationError::raise(errors::WrongArgumentCount, errorSource());
        AutomationError::raise(errors::MemberNotFound, errorSource());
    }
    // Ids are 1-based, so id 3 is members()[2].
    const MemberDescription &member = members()[std::size_t(id - 1)];
    return invoke(id, member.kind, args);
}

void Dispatch::put(QStringView name, Variant value)
{
    invokeByName(name, flag(InvokeKind::PropertyPut), std::span<Variant>(&value, 1));
}

void Dispatch::putRef(QStringView name, DispatchPtr object)
{
    Variant value(std::move(object));
    // A plain put is accepted too, so an object can be assigned to a property that only declares a
    // put.
    invokeByName(name, flag(InvokeKind::PropertyPutRef) | flag(InvokeKind::PropertyPut),
                 std::span<Variant>(&value, 1));
}

} // namespace quorvane

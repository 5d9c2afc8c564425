/*
 * Serves an object's members as a typed D-Bus interface. introspection writes the XML a tool
 * reads. handle answers calls on that interface or on org.freedesktop.DBus.Properties: it finds
 * the member, decodes the arguments with VariantCodec and invokes the object. It then encodes the
 * result and the by-reference outputs in their declared D-Bus types. Automation errors thrown on
 * the way become error replies through BusError.
 */
#include "bus/TypedInterface.h"

#include "bus/BusError.h"
#include "bus/BusWire.h"
#include "bus/VariantCodec.h"

#include <QDBusVariant>
#include <QVariantMap>

namespace quorvane {

namespace {

const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString TypedPrefix = QStringLiteral("org.quorvane.Typed.");

// A property without an index is a get with no parameters, or a put or put-by-reference whose only
// parameter is the value. These become D-Bus properties and all other members become methods.
bool plainProperty(const MemberDescription &m)
{
    const bool put = m.kind == InvokeKind::PropertyPut || m.kind == InvokeKind::PropertyPutRef;
    return (m.kind == InvokeKind::PropertyGet && m.params.empty()) || (put && m.params.size() == 1);
}

// The typed method a member is called by: its own name, or Set<Name> for an indexed put.
QString methodName(const MemberDescription &m)
{
    const bool put = m.kind == InvokeKind::PropertyPut || m.kind == InvokeKind::PropertyPutRef;
    // Every put is prefixed, plain ones included, so a plain put still answers to "Set<Name>" in
    // handle.
    return put ? QStringLiteral("Set") + m.name : m.name;
}

QString arg(const QString &name, VarType type, const char *direction)
{
    return QStringLiteral("      <arg name=\"%1\" type=\"%2\" direction=\"%3\"/>\n")
        .arg(name.toHtmlEscaped(), TypedInterface::signature(type), QLatin1String(direction));
}

// A value as a typed reply declares it: the declared type's D-Bus form.
QVariant typedValue(const Variant &value, VarType declared, ObjectReferences &references)
{
    const QString sig = TypedInterface::signature(declared);
    // A variant slot gets the full variant encoding, marks and structures included.
    if (sig == u"v")
        return QVariant::fromValue(VariantCodec::encode(value, references));
    // Both real types cross as "d" here, so a Single goes as a plain double rather than the "(d)"
    // structure the variant encoding uses.
    if (declared == VarType::Single || declared == VarType::Double)
        return QVariant(value.toDouble());
    // Other values are converted to the declared type first. For example, a Double 3.0 from a
    // member declaring Int32 goes out as "i".
    return VariantCodec::encode(value.convertedTo(declared), references).variant();
}

} // namespace

QString TypedInterface::interfaceName(const Dispatch &object)
{
    QString type = object.typeName();
    // A leading underscore is dropped, so the type name "_Measure" gives
    // "org.quorvane.Typed.Measure".
    if (type.startsWith(u'_'))
        type.remove(0, 1);
    return TypedPrefix + type;
}

QString TypedInterface::signature(VarType type)
{
    switch (type) {
    case VarType::Boolean: return QStringLiteral("b");
    case VarType::Int16: return QStringLiteral("n");
    case VarType::Int32: return QStringLiteral("i");
    case VarType::Single:
    case VarType::Double: return QStringLiteral("d");
    case VarType::String: return QStringLiteral("s");
    case VarType::Object: return QLatin1String(buswire::ObjectSignature);
    case VarType::Array: return QLatin1String(buswire::ArraySignature);
    // Every other type, Variant and the valueless kinds included, crosses as a variant.
    default: return QStringLiteral("v");
    }
}

QString TypedInterface::introspection(const Dispatch &object)
{
    QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(interfaceName(object));
    const auto members = object.members();
    for (const MemberDescription &m : members) {
        if (plainProperty(m)) {
            if (m.kind != InvokeKind::PropertyGet)
                continue; // shown with its get, or below when it has none
            // The property is writable when a plain put or put-by-reference of the same name
            // exists. Names are compared case-sensitively here.
            bool writable = false;
            for (const MemberDescription &other : members)
                writable = writable || (other.kind != InvokeKind::PropertyGet && other.kind != InvokeKind::Method
                                        && plainProperty(other) && other.name == m.name);
            xml += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"%3\"/>\n")
                       .arg(m.name, signature(m.result), writable ? QStringLiteral("readwrite") : QStringLiteral("read"));
            continue;
        }
        xml += QStringLiteral("    <method name=\"%1\">\n").arg(methodName(m));
        for (const ParamDescription &p : m.params)
            xml += arg(p.name, p.type, "in");
        // Outputs come in a fixed order: the result first, then each by-reference parameter again
        // as out. handle writes its reply in the same order.
        if (m.result != VarType::Empty)
            xml += arg(QStringLiteral("result"), m.result, "out");
        for (const ParamDescription &p : m.params)
            if (p.byRef)
                xml += arg(p.name, p.type, "out");
        xml += QStringLiteral("    </method>\n");
    }
    // A property that can be put but not read is a method: D-Bus has no write-only property
    // that tools show.
    for (const MemberDescription &m : members) {
        if (!plainProperty(m) || m.kind == InvokeKind::PropertyGet)
            continue;
        // Only plain puts reach this point, and each is looked up for a parameterless get of the
        // same name.
        bool readable = false;
        for (const MemberDescription &other : members)
            readable = readable || (other.kind == InvokeKind::PropertyGet && other.params.empty() && other.name == m.name);
        if (!readable)
            xml += QStringLiteral("    <method name=\"Set%1\">\n%2    </method>\n").arg(m.name, arg(m.params[0].name, m.params[0].type, "in"));
    }
    return xml + QStringLiteral("  </interface>\n");
}

bool TypedInterface::handles(const QDBusMessage &call)
{
    // Any interface with the typed prefix is accepted here, even another type's. handle then
    // refuses a name that is not this object's own.
    return call.interface().startsWith(TypedPrefix) || call.interface() == PropertiesInterface;
}

QDBusMessage TypedInterface::handle(const QDBusMessage &call, Dispatch &object, ObjectReferences &references)
{
    const QVariantList in = call.arguments();
    try {
        if (call.interface() == PropertiesInterface) {
            // The arguments are only indexed after the signature check, so in[1] and in[2] exist.
            if (call.member() == u"Get" && call.signature() == u"ss") {
                const int32_t id = object.idOfName(in[1].toString(), flag(InvokeKind::PropertyGet));
                // An id of 0 means there is no such get. A get taking index parameters is refused
                // too, because it is served as a method.
                if (id == 0 || !object.members()[std::size_t(id - 1)].params.empty())
                    return call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), in[1].toString());
                const Variant value = object.invoke(id, InvokeKind::PropertyGet, {});
                return call.createReply(QVariant::fromValue(QDBusVariant(typedValue(value, object.members()[std::size_t(id - 1)].result, references))));
            }
            if (call.member() == u"Set" && call.signature() == u"ssv") {
                // The value may arrive in any form VariantCodec decodes. The put is called by name
                // with both put kinds allowed and the decoded value as its one argument.
                Variant value = VariantCodec::decode(in[2].value<QDBusVariant>().variant(), references);
                object.invokeByName(in[1].toString(), flag(InvokeKind::PropertyPut) | flag(InvokeKind::PropertyPutRef),
                                    std::span<Variant>(&value, 1));
                return call.createReply();
            }
            if (call.member() == u"GetAll" && call.signature() == u"s") {
                QVariantMap all;
                for (const MemberDescription &m : object.members()) {
                    if (m.kind != InvokeKind::PropertyGet || !m.params.empty())
                        continue;
                    try {
                        all.insert(m.name, typedValue(object.invoke(m.dispId, InvokeKind::PropertyGet, {}), m.result, references));
                    } catch (const AutomationError &) {
                        // A property that cannot be read now is left out of the list.
                    }
                }
                // A QVariantMap goes out as "a{sv}", the form GetAll answers with.
                return call.createReply(QVariant(all));
            }
            return call.createErrorReply(QLatin1String(BusError::UnknownMethod), call.member());
        }
        if (call.interface() != interfaceName(object))
            return call.createErrorReply(QLatin1String(BusError::UnknownMethod),
                                         QStringLiteral("No interface %1 here").arg(call.interface()));
        const MemberDescription *member = nullptr;
        for (const MemberDescription &m : object.members())
            if (methodName(m).compare(call.member(), Qt::CaseInsensitive) == 0 && !(plainProperty(m) && m.kind == InvokeKind::PropertyGet)) {
                member = &m;
                break;
            }
        if (!member)
            return call.createErrorReply(QLatin1String(BusError::UnknownMethod), call.member());
        std::vector<Variant> args;
        for (const QVariant &a : in)
            args.push_back(VariantCodec::decode(a.metaType() == QMetaType::fromType<QDBusVariant>() ? a.value<QDBusVariant>().variant() : a,
                                                references));
        // args is passed as a span, so the values the member writes into by-reference parameters
        // are read back from it below.
        const Variant result = object.invoke(member->dispId, member->kind, args);
        QDBusMessage reply = call.createReply();
        if (member->result != VarType::Empty)
            reply << typedValue(result, member->result, references);
        // Bounded by both counts, so a call with fewer arguments than parameters never reads past
        // args.
        for (std::size_t i = 0; i < member->params.size() && i < args.size(); ++i)
            if (member->params[i].byRef)
                reply << typedValue(args[i], member->params[i].type, references);
        return reply;
    } catch (const AutomationError &e) {
        // Automation errors, the codec's refusals included, become error replies named by their
        // number.
        return BusError::reply(call, e);
    }
}

} // namespace quorvane

/*
 * Turns a recorded call into one line of text: the member name, prefixed by the object and a dot
 * when there is one, then a question mark for a read, an equals sign and the last argument for a
 * put, or the argument list in parentheses for a method.
 */
#include "graphics/RecordedCall.h"

#include "automation/BasicConversions.h"

#include <QStringList>

namespace quorvane {

namespace {
// Strings come out quoted, objects as their type name or Nothing when empty, and both integer
// widths alike; any type without a case here falls to debugText.
QString argumentText(const Variant &v)
{
    switch (v.type()) {
    case VarType::Single: return basic::generalDecimal(v.toSingle());
    case VarType::Double: return basic::generalDecimal(v.toDouble());
    case VarType::Int16:
    case VarType::Int32: return QString::number(v.toInt32());
    case VarType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::String: return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    case VarType::Object: return v.toObject() ? v.toObject()->typeName() : QStringLiteral("Nothing");
    default: return debugText(v);
    }
}
} // namespace

QString RecordedCall::text() const
{
    QString name = object.isEmpty() ? member : object + QLatin1Char('.') + member;
    switch (kind) {
    case InvokeKind::PropertyGet: return name + QLatin1Char('?');
    case InvokeKind::PropertyPut:
    case InvokeKind::PropertyPutRef:
        // Only the last argument is shown as the assigned value, so any earlier arguments of a put
        // are left out; a put with no arguments ends right after the equals sign.
        return name + QStringLiteral(" = ") + (args.empty() ? QString() : argumentText(args.back()));
    case InvokeKind::Method: break;
    }
    QStringList list;
    for (const Variant &v : args)
        list << argumentText(v);
    return name + QLatin1Char('(') + list.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace quorvane

/*
 * Renders an automation object's interface as text. interfaceListing writes a header line with the
 * object's type name, then asks memberLine for one line per member, in the order members() returns
 * them.
 */
#include "automation/InterfaceListing.h"

namespace quorvane {

QString memberLine(const MemberDescription &m)
{
    QStringList params;
    for (const ParamDescription &p : m.params) {
        // Empty is how hand-declared tables spell "any variant".
        const VarType type = p.type == VarType::Empty ? VarType::Variant : p.type;
        // For example, a parameter named p that is declared Empty, passed by value and optional
        // comes out as "p: Variant in optional".
        QString text = p.name + QStringLiteral(": ") + varTypeName(type);
        text += p.byRef ? QStringLiteral(" in/out") : QStringLiteral(" in");
        if (p.optional)
            text += QStringLiteral(" optional");
        params << text;
    }
    QString line = QStringLiteral("%1 %2 %3 (%4)").arg(m.dispId).arg(m.name, invokeKindName(m.kind), params.join(u", "));
    if (m.result != VarType::Empty)
        line += QStringLiteral(" -> ") + varTypeName(m.result);
    return line;
}

QStringList interfaceListing(const Dispatch &object)
{
    QStringList lines{QStringLiteral("interface %1").arg(object.typeName())};
    for (const MemberDescription &member : object.members())
        lines << memberLine(member);
    return lines;
}

} // namespace quorvane

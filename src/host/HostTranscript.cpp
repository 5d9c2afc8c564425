/*
 * Records each host interaction as an Entry and formats entries as text only when lines() is
 * called. Every recording method builds an entry only if recording is on or a listener is set. add
 * then hands the entry to the listener first and stores it only when recording is enabled. lineOf
 * picks a layout by the entry's shape, and valueText renders each Variant the way the automation
 * layer writes it, recursing into arrays.
 */
#include "host/HostTranscript.h"

#include "automation/BasicConversions.h"
#include "automation/Dispatch.h"
#include "automation/VariantArray.h"

namespace quorvane {

void HostTranscript::add(Entry entry, const AutomationError *error)
{
    // The listener is called first because the entry is moved into m_entries afterwards.
    if (m_listener)
        m_listener(entry, error);
    if (m_enabled)
        m_entries.push_back(std::move(entry));
}

void HostTranscript::call(QString member, std::vector<Variant> args, std::optional<Variant> result)
{
    if (m_enabled || m_listener)
        add({Shape::Call, std::move(member), std::move(args), std::move(result), {}});
}

void HostTranscript::read(QString member, Variant value, std::vector<Variant> indexes)
{
    if (m_enabled || m_listener)
        add({Shape::Read, std::move(member), std::move(indexes), std::move(value), {}});
}

void HostTranscript::assignment(QString member, Variant value, std::vector<Variant> indexes)
{
    if (m_enabled || m_listener)
        add({Shape::Assignment, std::move(member), std::move(indexes), std::move(value), {}});
}

// The error is flattened here to "number source: description", for example "462 HostContext: The
// remote server…"; the error object itself reaches only the listener.
void HostTranscript::failure(QString member, std::vector<Variant> args, const AutomationError &error)
{
    if (m_enabled || m_listener)
        add({Shape::Failure, std::move(member), std::move(args), {},
             QStringLiteral("%1 %2: %3").arg(error.number()).arg(error.source(), error.description())},
            &error);
}

void HostTranscript::note(QString text)
{
    if (m_enabled || m_listener)
        add({Shape::Note, std::move(text), {}, {}, {}});
}

QStringList HostTranscript::lines() const
{
    QStringList out;
    out.reserve(qsizetype(m_entries.size()));
    for (const Entry &e : m_entries)
        out << lineOf(e);
    return out;
}

// Reads and assignments put their indexes in parentheses, as in MachineProperty("DCC") -> False,
// while calls and failures put their arguments after a space, as in CommandAbort 3.
QString HostTranscript::lineOf(const Entry &e)
{
    QStringList args;
    for (const Variant &a : e.args)
        args << valueText(a);
    switch (e.shape) {
    case Shape::Note:
        return QStringLiteral("# ") + e.member;
    case Shape::Read:
    case Shape::Assignment: {
        QString target = e.member;
        if (!args.isEmpty())
            target += QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
        // Read and Assignment entries always carry a value from their recording methods, so result
        // is dereferenced without a check.
        return target + (e.shape == Shape::Read ? QStringLiteral(" -> ") : QStringLiteral(" = ")) + valueText(*e.result);
    }
    case Shape::Call:
    case Shape::Failure:
        break;
    }
    QString line = e.member;
    if (!args.isEmpty())
        line += QLatin1Char(' ') + args.join(QStringLiteral(", "));
    // A failure line ends with its error text and never shows a result.
    if (e.shape == Shape::Failure)
        return line + QStringLiteral(" !! ") + e.error;
    // Calls recorded without a result, such as agent.Terminate, print no arrow.
    if (e.result)
        line += QStringLiteral(" -> ") + valueText(*e.result);
    return line;
}

QString HostTranscript::valueText(const Variant &v)
{
    switch (v.type()) {
    case VarType::Empty: return QStringLiteral("Empty");
    case VarType::Null: return QStringLiteral("Null");
    case VarType::Missing: return QStringLiteral("Missing");
    case VarType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Int16:
    case VarType::Int32: return QString::number(v.toInt32());
    case VarType::Single: return basic::generalDecimal(v.toSingle());
    case VarType::Double: return basic::generalDecimal(v.toDouble());
    case VarType::String: {
        QString s = v.toString();
        // Embedded quotes are doubled, so a"b prints as "a""b".
        s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + s + QLatin1Char('"');
    }
    case VarType::Object: {
        const DispatchPtr o = v.toObject();
        return o ? QStringLiteral("<%1>").arg(o->typeName()) : QStringLiteral("Nothing");
    }
    case VarType::Array: {
        const VariantArray &a = v.array();
        QStringList items;
        // A one-dimensional array prints flat. Otherwise rows follow the first dimension and
        // columns the second, so a 2×2 array of 1..4 prints [[1, 2], [3, 4]].
        if (a.dimensions() == 1) {
            for (const Variant &x : a.elements())
                items << valueText(x);
            return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
        for (int32_t i = a.lowerBound(1); i <= a.upperBound(1); ++i) {
            QStringList row;
            for (int32_t j = a.lowerBound(2); j <= a.upperBound(2); ++j)
                row << valueText(a.at(i, j));
            items << QLatin1Char('[') + row.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case VarType::Variant: break; // a declared type only, never a value's
    }
    return QString();
}

} // namespace quorvane

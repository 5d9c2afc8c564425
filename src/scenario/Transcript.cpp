/*
 * Writes a scenario transcript as hand-built JSON text, so field order and spacing stay exactly as
 * given. The `encode` overloads turn strings, numbers, booleans, Qt JSON values and host
 * `Variant`s into JSON text. Arrays and objects recurse back through `encode` and `object`.
 * `object` joins field values that are already encoded, `raised` builds an error record from them,
 * and `text` joins the stored lines into bytes.
 */
#include "scenario/Transcript.h"

#include "automation/VariantArray.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace quorvane {

QByteArray Transcript::text() const
{
    // Every line ends with '\n', the last one included, so an empty transcript yields an empty
    // byte array.
    QByteArray out;
    for (const QString &line : m_lines)
        out += line.toUtf8() + '\n';
    return out;
}

QString Transcript::object(const Fields &fields)
{
    QString out = QStringLiteral("{");
    // Separators go before each field except the first, e.g. {"a": 1, "b": 2}; an empty field list
    // gives "{}".
    bool first = true;
    for (const auto &[key, value] : fields) {
        if (!first)
            out += QStringLiteral(", ");
        first = false;
        // Only the key is escaped and quoted; the value is pasted verbatim, so the caller must
        // pass encoded JSON. Duplicate keys are written twice.
        out += encode(key) + QStringLiteral(": ") + value;
    }
    return out + u'}';
}

QString Transcript::encode(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

QString Transcript::encode(double value)
{
    // NaN and the infinities have no JSON form.
    if (!std::isfinite(value))
        return QStringLiteral("null");
    // Whole numbers without a fraction; others in the shortest form that reads back the same.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(int64_t(value));
    // Fractions and whole numbers of magnitude 1e15 or more end up here: 2.5 gives "2.5" and 1e20
    // gives "1e+20". Below that bound a whole double converts to int64 exactly, so 3.0 gives "3".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString Transcript::encode(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return encode(value.toBool());
    case QJsonValue::Double: return encode(value.toDouble());
    case QJsonValue::String: return encode(value.toString());
    case QJsonValue::Array: {
        QStringList items;
        for (const QJsonValue &v : value.toArray())
            items << encode(v);
        return u'[' + items.join(QStringLiteral(", ")) + u']';
    }
    case QJsonValue::Object: {
        Fields fields;
        const QJsonObject o = value.toObject();
        // A QJsonObject iterates its keys in sorted order, so nested objects come out
        // alphabetical, unlike `Fields`.
        for (auto it = o.begin(); it != o.end(); ++it)
            fields.emplace_back(it.key(), encode(it.value()));
        return object(fields);
    }
    // Undefined falls through to the trailing null.
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("null");
}

QString Transcript::encode(const Variant &value)
{
    if (value.isArray()) {
        QStringList items;
        for (const Variant &v : value.array().elements())
            items << encode(v);
        return u'[' + items.join(QStringLiteral(", ")) + u']';
    }
    // Null, empty and missing values all read as JSON null.
    if (value.isNull() || value.isEmpty() || value.isMissing())
        return QStringLiteral("null");
    if (value.type() == VarType::Boolean)
        return encode(value.toBool());
    // Numbers go through the double encoder, so a whole value prints without a fraction.
    if (value.isNumeric())
        return encode(value.toDouble());
    if (value.isString())
        return encode(value.toString());
    // Any other type is written as the string "<object>".
    return encode(QStringLiteral("<object>"));
}

QString Transcript::raised(const QString &member, const AutomationError &e)
{
    Fields f;
    // An empty member name leaves the field out, so the record starts at "number".
    if (!member.isEmpty())
        f.emplace_back(QStringLiteral("member"), encode(member));
    // The cast selects the int64 overload, so the number never prints in exponent form.
    f.emplace_back(QStringLiteral("number"), encode(int64_t(e.number())));
    f.emplace_back(QStringLiteral("description"), encode(e.description()));
    return object(f);
}

} // namespace quorvane

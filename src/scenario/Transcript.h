#pragma once

#include "automation/AutomationError.h"
#include "automation/Variant.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace quorvane {

// The transcript of a scenario run: one JSON object per line, in the order things happened.
// Fields keep the order they are given in (a reader sees "post" before "report"), and values
// are written with ", " and ": " so that a diff of two transcripts reads like prose.
class Transcript {
public:
    // A JSON object as an ordered list of fields; values are already encoded JSON.
    using Fields = std::vector<std::pair<QString, QString>>;

    void add(const Fields &fields) { m_lines << object(fields); }
    const QStringList &lines() const { return m_lines; }
    // The lines, each ended by a newline.
    QByteArray text() const;

    static QString object(const Fields &fields);
    static QString encode(const QJsonValue &value);
    static QString encode(const QString &text);
    static QString encode(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    static QString encode(int64_t value) { return QString::number(value); }
    static QString encode(double value);
    // A value as the host received it: texts, numbers, booleans, arrays; anything else as its
    // text.
    static QString encode(const Variant &value);
    // An error as a line shows it: {"member", "number", "description"}, the member only when given.
    static QString raised(const QString &member, const AutomationError &e);

private:
    QStringList m_lines;
};

} // namespace quorvane

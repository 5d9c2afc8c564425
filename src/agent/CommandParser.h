#pragma once

#include "automation/Variant.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace quorvane {

// Splits the command string a host hands to the agent into positional arguments and named
// parameters: `CIRCLE /NOREPORT /N="x y"` gives the argument CIRCLE, the switch NOREPORT (empty
// value) and N with the value `x y`.
//
// Only space, "/", "=" and the double quote are special; a tab is an ordinary character.
// Parameter names are stored upper-cased and looked up without case (every spelling that differs
// only in case finds the name, for any letter); argument texts and values keep their case. Inside quotes "/" takes the next character literally (`"a/"b"` is `a"b`).
//
// parse() never throws. It returns false at the first syntax error, an unterminated quote or a
// repeated parameter name, and keeps whatever it stored before; callers that only want the
// feature keyword and the switches may ignore the result.
//
// Two cases the grammar leaves open are settled here:
// - A lone "/" at the very end (an empty parameter name) fails, as "/" followed by a space does.
// - A command string holds at most 32,767 characters: the host counts positions in a signed
//   16-bit number, so it cannot hand over anything longer intact. A longer text is scanned up to
//   that position (so its keyword and early switches still count) and then the parse fails;
//   whatever was pending at that point, such as an argument still being read, is not stored.
class CommandParser {
public:
    static constexpr qsizetype MaxLength = 32767;

    bool parse(const QString &text);

    int32_t argumentCount() const { return int32_t(m_arguments.size()); }
    // By 1-based position; empty for a position that doesn't exist or an index that isn't a
    // number.
    QString argument(const Variant &index) const;

    int32_t parameterCount() const { return int32_t(m_parameters.size()); }
    // A number addresses the 1-based position, a text the key (without case). Empty when absent.
    QString parameter(const Variant &key) const;
    bool parameterExists(const Variant &key) const;
    // True when the value is one of 1, T, TRUE, Y, YES in any case; false otherwise or when absent.
    bool parameterTest(const Variant &key) const;

    struct Parameter {
        QString key; // upper-cased
        QString value;
    };
    const QStringList &arguments() const { return m_arguments; }
    const std::vector<Parameter> &parameters() const { return m_parameters; }

private:

    bool addParameter(const QString &key, const QString &value);
    // The index into m_parameters, or -1.
    qsizetype find(const Variant &key) const;

    QStringList m_arguments;
    std::vector<Parameter> m_parameters;
    QHash<QString, qsizetype> m_keyIndex; // lookup form of the key -> index
};

} // namespace quorvane

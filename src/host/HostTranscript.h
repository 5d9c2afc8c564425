#pragma once

#include "automation/AutomationError.h"
#include "automation/Variant.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace quorvane {

// The calls a host received and made, in order, one line each, so that a test reads like the
// conversation it checks:
//
//   CommandPost ["CB INTERNAL", "MN"], True, True -> 1
//   agent.CommandComplete 1
//   XOB.S0D = "int"
//   InstructionAccumulator = ["3", "MeasureCIR1", "BC INTERNAL"]
//
// Values are written as the automation layer carries them: strings quoted, booleans True and
// False, numbers in invariant general form, arrays in brackets. Entries are formatted only when
// read, so recording stays cheap on a hot path.
class HostTranscript {
public:
    enum class Shape { Call, Read, Assignment, Failure, Note };
    struct Entry {
        Shape shape;
        QString member;
        std::vector<Variant> args;
        std::optional<Variant> result;
        QString error;
    };
    // Sees every entry as it is made, also while recording is off (a scenario runner writing
    // its own transcript); `error` is set for failures.
    using Listener = std::function<void(const Entry &entry, const AutomationError *error)>;
    void setListener(Listener listener) { m_listener = std::move(listener); }

    void setEnabled(bool on) { m_enabled = on; }
    bool enabled() const { return m_enabled; }

    // member args -> result
    void call(QString member, std::vector<Variant> args = {}, std::optional<Variant> result = {});
    // member(indexes) -> value, or member -> value
    void read(QString member, Variant value, std::vector<Variant> indexes = {});
    // member(indexes) = value
    void assignment(QString member, Variant value, std::vector<Variant> indexes = {});
    // member args !! number source: description
    void failure(QString member, std::vector<Variant> args, const AutomationError &error);
    // A free-form note (a test's marker between phases).
    void note(QString text);

    QStringList lines() const;
    std::size_t size() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }

    static QString valueText(const Variant &value);

private:
    static QString lineOf(const Entry &entry);
    void add(Entry entry, const AutomationError *error = nullptr);

    bool m_enabled = true;
    std::vector<Entry> m_entries;
    Listener m_listener;
};

} // namespace quorvane

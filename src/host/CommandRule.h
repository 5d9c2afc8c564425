#pragma once

#include "automation/AutomationError.h"
#include "host/CommandCompletion.h"
#include "host/HostAnswer.h"

#include <QRegularExpression>

#include <optional>

namespace quorvane {

// How the scripted host treats a command text: matched exactly or by a pattern over the whole
// text, it completes with an answer at a given time, a given number of times. As a priority
// command it also ends what is outstanding (unless told not to), with its completion as timing.
class CommandRule {
public:
    static CommandRule exact(QString text);
    // A regular expression that must match the whole text.
    static CommandRule pattern(const QString &expression);

    CommandRule &answer(HostAnswer answer) { m_answer = std::move(answer); return *this; }
    CommandRule &completes(CommandCompletion completion) { m_completion = completion; return *this; }
    // Used this many times, then skipped (unlimited unless set).
    CommandRule &times(int count) { m_remaining = count; return *this; }
    CommandRule &once() { return times(1); }
    // The post raises this error instead of being accepted.
    CommandRule &raises(AutomationError error) { m_error = std::move(error); return *this; }
    // For a priority command: leave outstanding commands running (as a delete-point request
    // does while a touch is awaited).
    CommandRule &leavesOutstanding() { m_endsOutstanding = false; return *this; }

    bool matches(const QString &text) const;
    bool exhausted() const { return m_remaining && *m_remaining <= 0; }
    void use();
    // Takes back a use (the post that used it was refused).
    void unuse();

    const HostAnswer &answer() const { return m_answer; }
    const std::optional<CommandCompletion> &completion() const { return m_completion; }
    const std::optional<AutomationError> &error() const { return m_error; }
    bool endsOutstanding() const { return m_endsOutstanding; }
    QString description() const;

private:
    CommandRule() = default;

    QString m_text;
    std::optional<QRegularExpression> m_pattern;
    HostAnswer m_answer;
    std::optional<CommandCompletion> m_completion;
    std::optional<int> m_remaining;
    std::optional<AutomationError> m_error;
    bool m_endsOutstanding = true;
};

} // namespace quorvane

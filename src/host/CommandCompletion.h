#pragma once

#include <QString>

namespace quorvane {

// When the scripted host reports a posted command complete: inside the post itself, on the next
// pass of the event loop, after a delay, or only when something else ends it (an abort, a
// priority command, or the test).
class CommandCompletion {
public:
    enum class Kind { DuringPost, NextPump, AfterDelay, Never };

    static CommandCompletion duringPost() { return CommandCompletion(Kind::DuringPost, 0); }
    static CommandCompletion nextPump() { return CommandCompletion(Kind::NextPump, 0); }
    // Milliseconds of the current TickSource: a timer on the real clock; on a manual clock the
    // command completes at the first event after the clock has passed the delay.
    static CommandCompletion after(int milliseconds);
    static CommandCompletion never() { return CommandCompletion(Kind::Never, 0); }

    Kind kind() const { return m_kind; }
    int delayMs() const { return m_delayMs; }

    // The host runs the commands of one post in order, so the post is done when the last one
    // is: delays add up, and a command that never completes holds the whole post.
    CommandCompletion followedBy(const CommandCompletion &next) const;

    QString text() const;
    bool operator==(const CommandCompletion &) const = default;

private:
    CommandCompletion(Kind kind, int delayMs) : m_kind(kind), m_delayMs(delayMs) {}

    Kind m_kind;
    int m_delayMs;
};

} // namespace quorvane

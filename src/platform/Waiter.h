#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

namespace quorvane {

// Every wait of the agent goes through here. The agent runs on one thread; host callbacks,
// button clicks, paints and timers run while a wait pumps the event loop, and only set flags.
// A wait therefore blocks on the event loop until something happens, then re-tests its
// condition, so an idle wait costs no processor time.
class Waiter {
public:
    enum class Result { Satisfied, TimedOut };

    // Processes every pending event without blocking.
    static void pump();

    // Returns Satisfied as soon as `done()` is true (tested first, and again after every batch
    // of events), or TimedOut once more than `limitMs` milliseconds of the current TickSource
    // have passed since the call. Without a limit it waits as long as it takes.
    static Result waitUntil(const std::function<bool()> &done, std::optional<qint64> limitMs = {});

    // Makes a blocked wait re-test its condition (for state changed outside an event).
    static void wake();
};

} // namespace quorvane

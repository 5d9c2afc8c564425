#pragma once

#include "automation/ScopedOverride.h"

#include <QtGlobal>

#include <memory>

namespace quorvane {

// The millisecond tick count that time limits are measured with. Process-wide; a test installs a
// ManualTickSource to run a 5-second limit in no time.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual qint64 now() const = 0;
    // Whether waits must arm a real timer to notice a deadline; a manual clock wakes them itself.
    virtual bool needsTimer() const { return true; }

    static TickSource &current();
    // The installed source (the system clock until something else is installed).
    static TickSource *&installed();

    // Installs a source for the lifetime of the scope.
    struct Scope : ScopedOverride<TickSource *> {
        explicit Scope(TickSource &source) : ScopedOverride(installed(), &source) {}
    };
};

// Milliseconds of a monotonic clock since the process started.
class SystemTickSource final : public TickSource {
public:
    qint64 now() const override;
};

// A clock that moves only when told; each move wakes the waits so they re-test their limits.
class ManualTickSource final : public TickSource {
public:
    explicit ManualTickSource(qint64 start = 0) : m_now(start) {}
    qint64 now() const override { return m_now; }
    bool needsTimer() const override { return false; }
    void advance(qint64 ms);

private:
    qint64 m_now;
};

} // namespace quorvane

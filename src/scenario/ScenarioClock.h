#pragma once

#include "platform/TickSource.h"
#include "platform/Waiter.h"

namespace quorvane {

// The host's clock in a scenario run: it moves only with the run, never with the machine the
// run happens on, so a transcript and a time limit are the same on a loaded build machine and
// on a laptop. The runner moves it by a fixed cost per posted command and by a fixed step
// whenever the agent has nothing to do but wait.
class ScenarioClock final : public TickSource {
public:
    qint64 now() const override { return m_now; }
    bool needsTimer() const override { return false; }
    // Time passes without waking anyone (inside a call that is already running).
    void pass(qint64 ms) { m_now += ms; }
    // Time passes while the agent is idle: the waits re-test their limits.
    void advance(qint64 ms)
    {
        m_now += ms;
        Waiter::wake();
    }

private:
    qint64 m_now = 0;
};

} // namespace quorvane

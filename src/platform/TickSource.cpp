/*
 * Keeps one process-wide tick source, the system clock until a Scope swaps the pointer;
 * ManualTickSource wakes the waits on each advance.
 */
#include "platform/TickSource.h"

#include "platform/Waiter.h"

#include <QElapsedTimer>

namespace quorvane {

TickSource *&TickSource::installed()
{
    static SystemTickSource system;
    static TickSource *source = &system;
    return source;
}

TickSource &TickSource::current() { return *installed(); }



qint64 SystemTickSource::now() const
{
    // Starts on the first call, so readings count from then.
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

void ManualTickSource::advance(qint64 ms)
{
    m_now += ms;
    Waiter::wake();
}

} // namespace quorvane

#include "platform/TickSource.h"

#include "platform/Waiter.h"

#include <QElapsedTimer>

namespace quorvane {

namespace {
TickSource *&installed()
{
    static SystemTickSource system;
    static TickSource *source = &system;
    return source;
}
} // namespace

TickSource &TickSource::current() { return *installed(); }

TickSource::Scope::Scope(TickSource &source) : m_previous(installed()) { installed() = &source; }

TickSource::Scope::~Scope() { installed() = m_previous; }

qint64 SystemTickSource::now() const
{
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

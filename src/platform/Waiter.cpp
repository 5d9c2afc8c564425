#include "platform/Waiter.h"

#include "platform/TickSource.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <optional>

#include <stdexcept>

namespace quorvane {

namespace {

// Receives the wake-up events; posting one makes a blocked processEvents return.
class WakeTarget : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            return true;
        return QObject::event(e);
    }
};

WakeTarget &wakeTarget()
{
    // Owned by the application object, so made anew if a test replaces the application.
    static QPointer<WakeTarget> target;
    if (!target) {
        target = new WakeTarget;
        target->setParent(QCoreApplication::instance());
    }
    return *target;
}

void requireApplication()
{
    if (!QCoreApplication::instance())
        throw std::logic_error("Waiter needs a QCoreApplication on the calling thread");
}

} // namespace

void Waiter::pump()
{
    requireApplication();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

Waiter::Result Waiter::waitUntil(const std::function<bool()> &done, std::optional<qint64> limitMs)
{
    requireApplication();
    TickSource &clock = TickSource::current();
    const qint64 start = clock.now();
    const auto expired = [&] { return limitMs && clock.now() - start > *limitMs; };

    // A real clock needs a timer to end the block at the deadline; a manual one wakes us itself.
    // Most waits have no limit and pay for no timer.
    std::optional<QTimer> deadline;
    if (limitMs && clock.needsTimer()) {
        deadline.emplace();
        deadline->setSingleShot(true);
        deadline->setTimerType(Qt::PreciseTimer);
    }

    for (;;) {
        if (done())
            return Result::Satisfied;
        if (expired())
            return Result::TimedOut;
        if (deadline) {
            const qint64 remaining = *limitMs + 1 - (clock.now() - start);
            deadline->start(int(std::clamp<qint64>(remaining, 0, std::numeric_limits<int>::max())));
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void Waiter::wake()
{
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::postEvent(&wakeTarget(), new QEvent(QEvent::User));
}

} // namespace quorvane

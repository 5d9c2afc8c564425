/*
 * Schedules callbacks through Qt timers or, with a manual TickSource, by watching every
 * application event while any call is pending and comparing each call's due tick with the clock.
 */
#include "platform/DelayedCalls.h"

#include "platform/TickSource.h"

#include <QCoreApplication>
#include <QTimer>

namespace quorvane {

DelayedCalls::~DelayedCalls()
{
    if (!m_due.empty() && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void DelayedCalls::post(qint64 delayMs, std::function<void()> call)
{
    if (delayMs <= 0) {
        QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
        return;
    }
    TickSource &clock = TickSource::current();
    if (clock.needsTimer()) {
        QTimer::singleShot(int(delayMs), Qt::PreciseTimer, this, std::move(call));
        return;
    }
    // The filter is installed with the first pending call and removed in eventFilter, or in the
    // destructor, once no call is left.
    if (m_due.empty())
        QCoreApplication::instance()->installEventFilter(this);
    m_due.push_back({clock.now() + delayMs, std::move(call)});
}

bool DelayedCalls::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_due.empty()) {
        const qint64 now = TickSource::current().now();
        std::vector<Due> ready;
        std::erase_if(m_due, [&](Due &d) {
            if (d.at > now)
                return false;
            ready.push_back(std::move(d));
            return true;
        });
        if (m_due.empty())
            QCoreApplication::instance()->removeEventFilter(this);
        // Due calls are queued rather than run here, so each one runs from its own event and never
        // inside the event being filtered.
        for (Due &d : ready)
            QMetaObject::invokeMethod(this, std::move(d.call), Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorvane

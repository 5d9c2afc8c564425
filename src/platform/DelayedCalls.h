#pragma once

#include <QObject>

#include <functional>
#include <vector>

namespace quorvane {

// Calls this thread's event loop makes later: at its next pass, or once a delay of the current
// TickSource has passed. A real clock arms a timer. A clock that moves only when told wakes the
// event loop when it does, so while a call is due every event looks at the clock, and a call
// that became due runs from an event of its own, never inside someone else's. Calls not yet
// made are dropped with the object.
class DelayedCalls : public QObject {
public:
    DelayedCalls() = default;
    ~DelayedCalls() override;
    DelayedCalls(const DelayedCalls &) = delete;
    DelayedCalls &operator=(const DelayedCalls &) = delete;

    // 0: at the event loop's next pass.
    void post(qint64 delayMs, std::function<void()> call);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Due {
        qint64 at; // tick of a manual clock
        std::function<void()> call;
    };
    std::vector<Due> m_due;
};

} // namespace quorvane

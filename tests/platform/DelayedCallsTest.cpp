/*
 * Tests DelayedCalls, which runs posted callables on later passes of the event loop, each after a
 * delay in milliseconds measured on the current TickSource. A ManualTickSource installed through
 * TickSource::Scope moves only on advance(), and Waiter::pump runs the loop, so the tests decide
 * exactly when a call becomes due.
 */
#include "platform/DelayedCalls.h"
#include "platform/TickSource.h"
#include "platform/Waiter.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace quorvane {
namespace {

TEST(DelayedCalls, TheNextPassRunsCallsInTheOrderTheyWerePostedAmongOtherEvents)
{
    DelayedCalls calls;
    QObject other;
    QStringList order;
    calls.post(0, [&] { order << "a"; });
    QMetaObject::invokeMethod(&other, [&] { order << "other"; }, Qt::QueuedConnection);
    calls.post(0, [&] { order << "b"; });
    EXPECT_TRUE(order.isEmpty()) << "nothing runs inside the call that posts";
    Waiter::pump();
    // Zero-delay calls keep their posting order and interleave with other queued events rather
    // than running as one batch.
    EXPECT_EQ(order, (QStringList{"a", "other", "b"}));
}

TEST(DelayedCalls, OnAManualClockACallRunsOnceItsTimeHasPassed)
{
    ManualTickSource clock(100);
    const TickSource::Scope scope(clock);
    DelayedCalls calls;
    QStringList order;
    calls.post(30, [&] { order << "30"; });
    calls.post(10, [&] { order << "10"; });
    Waiter::wake();
    Waiter::pump();
    EXPECT_TRUE(order.isEmpty()) << "the clock has not moved";
    clock.advance(10);
    Waiter::pump();
    Waiter::pump();
    EXPECT_EQ(order, QStringList{"10"});
    clock.advance(19);
    Waiter::pump();
    Waiter::pump();
    // The clock stands at 129 and the 30 ms call was posted at 100, so it is due at 130.
    EXPECT_EQ(order, QStringList{"10"}) << "one millisecond early";
    clock.advance(1);
    Waiter::pump();
    Waiter::pump();
    EXPECT_EQ(order, (QStringList{"10", "30"}));
}

TEST(DelayedCalls, OnTheSystemClockACallWaitsForItsTimer)
{
    DelayedCalls calls;
    bool done = false;
    calls.post(20, [&] { done = true; });
    EXPECT_EQ(Waiter::waitUntil([&] { return done; }), Waiter::Result::Satisfied);
}

TEST(DelayedCalls, CallsNotYetMadeAreDroppedWithTheObject)
{
    ManualTickSource clock;
    const TickSource::Scope scope(clock);
    int runs = 0;
    {
        DelayedCalls calls;
        calls.post(0, [&] { ++runs; });
        calls.post(5, [&] { ++runs; });
    }
    clock.advance(10);
    Waiter::pump();
    Waiter::pump();
    // Destroying calls before the clock moves leaves nothing to run, whether a call was due at
    // once or later.
    EXPECT_EQ(runs, 0);
}

} // namespace
} // namespace quorvane

#include "platform/EventBoundary.h"
#include "platform/ScreenMetrics.h"
#include "platform/TickSource.h"
#include "platform/Waiter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>

namespace quorvane {
namespace {

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

TEST(Waiter, ConditionAlreadyTrueReturnsWithoutBlocking)
{
    int tests = 0;
    EXPECT_EQ(Waiter::waitUntil([&] { return ++tests > 0; }), Waiter::Result::Satisfied);
    EXPECT_EQ(tests, 1);
}

TEST(Waiter, ReTestsTheConditionAfterEveryEvent)
{
    // Three events in a row, each setting more of the state; the wait must see each of them.
    int stage = 0;
    int tests = 0;
    QTimer::singleShot(0, [&] { stage = 1; });
    QTimer::singleShot(5, [&] { stage = 2; });
    QTimer::singleShot(10, [&] { stage = 3; });
    EXPECT_EQ(Waiter::waitUntil([&] { ++tests; return stage == 3; }), Waiter::Result::Satisfied);
    EXPECT_EQ(stage, 3);
    EXPECT_GE(tests, 3);
}

TEST(Waiter, HonoursTheDeadlineOfTheRealClock)
{
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(Waiter::waitUntil([] { return false; }, 50), Waiter::Result::TimedOut);
    EXPECT_GT(t.elapsed(), 50); // "more than" the limit, never before it
}

TEST(Waiter, IdleWaitDoesNotSpin)
{
    // A wait for an event that never comes blocks in the event loop; a spinning wait would burn
    // the whole 300 ms of processor time. The bound is generous: this is a fault check, not a
    // performance figure (the benchmark measures that).
    const double before = processCpuSeconds();
    Waiter::waitUntil([] { return false; }, 300);
    EXPECT_LT(processCpuSeconds() - before, 0.1);
}

TEST(Waiter, ManualClockWakesTheWait)
{
    ManualTickSource clock(1000);
    TickSource::Scope scope(clock);
    int checks = 0;
    QTimer::singleShot(0, [&] { clock.advance(4999); });
    QTimer::singleShot(1, [&] { clock.advance(1); });  // exactly the limit: not yet over it
    QTimer::singleShot(2, [&] { clock.advance(1); });  // now more than 5000 ms have passed
    EXPECT_EQ(Waiter::waitUntil([&] { ++checks; return false; }, 5000), Waiter::Result::TimedOut);
    EXPECT_EQ(clock.now(), 6001);
    EXPECT_GE(checks, 3);
}

TEST(Waiter, NestedWaitsEachSeeTheirOwnCondition)
{
    bool inner = false;
    bool outer = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { inner = true; });
        Waiter::waitUntil([&] { return inner; });
        outer = true;
    });
    EXPECT_EQ(Waiter::waitUntil([&] { return outer; }, 5000), Waiter::Result::Satisfied);
    EXPECT_TRUE(inner);
}

TEST(Waiter, PumpRunsWhatIsPendingWithoutBlocking)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    Waiter::pump();
    EXPECT_TRUE(ran);
    QElapsedTimer t;
    t.start();
    Waiter::pump(); // nothing pending: returns at once
    EXPECT_LT(t.elapsed(), 100);
}

TEST(EventBoundary, NoExceptionEscapesAHandler)
{
    int reported = 0;
    runGuarded("test", [] { AutomationError::raise(13); },
               [&](const AutomationError &e) { reported = e.number(); });
    EXPECT_EQ(reported, 13);
    runGuarded("test", [] { throw std::runtime_error("x"); });
    runGuarded("test", [] { throw 42; });
    SUCCEED();
}

TEST(ScreenMetrics, ScopeReplacesAndRestores)
{
    const ScreenMetrics before = ScreenMetrics::current();
    {
        ScreenMetrics::Scope scope({800, 600, 15, 15});
        EXPECT_EQ(ScreenMetrics::current().widthTwips(), 12000);
    }
    EXPECT_EQ(ScreenMetrics::current().widthPixels, before.widthPixels);
}

} // namespace
} // namespace quorvane

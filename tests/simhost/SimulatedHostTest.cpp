// The simulated host as a host: what it answers, and when its commands complete.
#include "simhost/SimulatedHost.h"

#include "automation/VariantArray.h"
#include "host/ScriptedHost.h"
#include "platform/Waiter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvane::sim {
namespace {

SimulatedHost::Options bore(bool autoTouch)
{
    SimulatedHost::Options o;
    o.feature = QStringLiteral("bore");
    o.autoTouch = autoTouch;
    return o;
}

TEST(SimulatedHost, AManualMachineWaitsForTheOperatorsTouch)
{
    ScriptedHost host;
    SimulatedHost simulated(host, bore(false));
    const int32_t id = host.commandPost(QStringLiteral("QQ $CRI"), true, false);
    Waiter::pump();
    EXPECT_TRUE(host.isOutstanding(id));
    EXPECT_TRUE(simulated.interpreter().buffer().empty());
    // The operator deletes a touch while the query stays open, then touches.
    host.commandPostPriority(QStringLiteral("8&DV"));
    Waiter::pump();
    EXPECT_TRUE(host.isOutstanding(id));
    ASSERT_TRUE(simulated.pressTouch());
    EXPECT_FALSE(host.isOutstanding(id));
    ASSERT_EQ(simulated.interpreter().buffer().size(), 1u);
    // Answered at the machine's resolution, 0.1 um; the host keeps the touch as it was taken.
    const double x = simulated.interpreter().buffer()[0].centre.x();
    EXPECT_NEAR(host.coreData().s7, x, 0.5e-4);
    EXPECT_DOUBLE_EQ(host.coreData().s7 * 1e4, std::nearbyint(x * 1e4));
    EXPECT_FALSE(simulated.pressTouch());
}

TEST(SimulatedHost, TheOperatorsDeleteAnswersTheQueryWithoutATouch)
{
    ScriptedHost host;
    SimulatedHost simulated(host, bore(false));
    EXPECT_FALSE(simulated.pressDelete()); // no query open
    host.commandPost(QStringLiteral("QQ $CRI"), true, false);
    Waiter::pump();
    ASSERT_TRUE(simulated.pressTouch());
    const int32_t id = host.commandPost(QStringLiteral("QQ $CRI"), true, false);
    Waiter::pump();
    ASSERT_TRUE(simulated.pressDelete());
    EXPECT_FALSE(host.isOutstanding(id));
    // The agent reads the request to delete its last point; the machine took no touch.
    EXPECT_EQ(host.coreData().status, -91);
    EXPECT_EQ(simulated.interpreter().buffer().size(), 1u);
    EXPECT_EQ(simulated.machine().touchesTaken(), 1);
    // The request is used up: the next query touches again.
    host.commandPost(QStringLiteral("QQ $CRI"), true, false);
    Waiter::pump();
    ASSERT_TRUE(simulated.pressTouch());
    EXPECT_EQ(host.coreData().status, 0);
    EXPECT_EQ(simulated.interpreter().buffer().size(), 2u);
}

TEST(SimulatedHost, ClosingTheQueryTakesNoTouch)
{
    ScriptedHost host;
    SimulatedHost simulated(host, bore(false));
    const int32_t id = host.commandPost(QStringLiteral("QQ $CRI"), true, false);
    host.commandPostPriority(QStringLiteral("%&17=1"));
    Waiter::pump();
    EXPECT_FALSE(host.isOutstanding(id));
    EXPECT_TRUE(simulated.interpreter().buffer().empty());
}

TEST(SimulatedHost, RulesOfAScriptComeFirstAndListsRunInOrder)
{
    ScriptedHost host;
    host.on(QStringLiteral("BC INTERNAL")).answer(HostAnswer::failed(7));
    SimulatedHost simulated(host, bore(true));
    host.setMatchListsWhole(true);
    host.commandPost(Variant(QStringLiteral("CB INTERNAL")), true, true);
    for (int i = 0; i < 3; ++i)
        host.commandPost(QStringLiteral("QQ $CRI"), true, false);
    Waiter::pump();
    host.commandPost(QStringLiteral("BC INTERNAL"), true, false);
    Waiter::pump();
    EXPECT_EQ(host.coreData().status, 7);
    EXPECT_TRUE(simulated.interpreter().features().empty());
    // A list matched as one text is still run command by command.
    host.commandPost(Variant(VariantArray{Variant(QStringLiteral("CM int")), Variant(QStringLiteral("BC INTERNAL,AP"))}),
                     true, false);
    Waiter::pump();
    EXPECT_EQ(host.coreData().status, 0);
    ASSERT_EQ(simulated.interpreter().features().size(), 1u);
    EXPECT_NEAR(host.coreData().cell(5, 0), 20.0, 1e-9);
}

} // namespace
} // namespace quorvane::sim

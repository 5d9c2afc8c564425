/*
 * Checks the host-side automation objects a ScriptedHost exposes: the context object through the
 * HostContext wrapper, and the core-data object through CoreData. ScriptedHost setters change the
 * answers of objects already handed out. The host can also drop members, make them raise, or be
 * destroyed while callers still hold its objects. The core-data tests also cover creation by class
 * name after registerHostClasses, binding to the most recently constructed host, and index checks
 * on the data table.
 */
#include "AutomationTesting.h"
#include "QtPrinters.h"

#include "automation/ClassRegistry.h"
#include "automation/VariantArray.h"
#include "host/HostClasses.h"
#include "host/ScriptedHost.h"
#include "interfaces/CoreData.h"
#include "interfaces/HostContext.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorvane {
namespace {

using test::errorOf;


TEST(HostContextObject, AnswersAsConfigured)
{
    ScriptedHost host;
    HostContext context(host.context());
    EXPECT_EQ(context.language(), 1033);
    EXPECT_EQ(context.userKey(), "Users\\Operator");
    EXPECT_EQ(context.programInformationFile(), "");
    EXPECT_EQ(context.machineProperty("DCCAvailable"), Variant(false));

    // Setters act on the context already wrapped, with no new object. Property names match without
    // regard to case, and a name never set reads as null, just like one set to null.
    host.setLanguage(1031);
    host.setUserKey("Users\\Anna");
    host.setProgramInformationFile("/parts/bracket.pif");
    host.setDccAvailable(true);
    host.setMachineProperty("RotaryTableAvailable", Variant::null());
    EXPECT_EQ(context.language(), 1031);
    EXPECT_EQ(context.userKey(), "Users\\Anna");
    EXPECT_EQ(context.programInformationFile(), "/parts/bracket.pif");
    EXPECT_EQ(context.machineProperty("dccavailable"), Variant(true));
    EXPECT_TRUE(context.machineProperty("RotaryTableAvailable").isNull());
    EXPECT_TRUE(context.machineProperty("Laser").isNull());
}

TEST(HostContextObject, MonitorEventPostCanBeMissing)
{
    ScriptedHost host;
    HostContext context(host.context());
    host.setMonitorEventPostAvailable(false);
    // Once removed, the member is unknown to name lookup (id 0), and calling it raises
    // MemberNotFound instead of reaching the host.
    EXPECT_EQ(errorOf([&] { context.monitorEventPost(9, VariantArray{5000, "x", "y"}); }), errors::MemberNotFound);
    EXPECT_EQ(host.context()->idOfName(u"MonitorEventPost", CallFlags), 0);
    EXPECT_NO_THROW(context.commandAbort(1)); // the rest is unchanged
    host.setMonitorEventPostAvailable(true);
    EXPECT_NO_THROW(context.monitorEventPost(9, VariantArray{5000, "x", "y"}));
}

TEST(HostContextObject, MembersCanBeMadeToRaise)
{
    ScriptedHost host;
    HostContext context(host.context());
    CoreData core(host.createCoreData());
    // Each injected error is raised to the caller and recorded in the transcript as the member,
    // its arguments, then !! with the error's code, source and text.
    host.setMemberError("Language", AutomationError(-2147418113, "Host", "Catastrophic failure"));
    host.setMemberError("XOB.S6A", AutomationError(70, "Host", "Permission denied"));
    EXPECT_EQ(errorOf([&] { (void)context.language(); }), -2147418113);
    EXPECT_EQ(errorOf([&] { (void)core.s6a(1); }), 70);
    EXPECT_EQ(host.transcript(), (QStringList{"Language !! -2147418113 Host: Catastrophic failure",
                                              "XOB.S6A 1 !! 70 Host: Permission denied"}));
    // Clearing matches the member name without case, and nullopt restores the normal answer.
    host.setMemberError("language", std::nullopt);
    EXPECT_EQ(context.language(), 1033);
}

TEST(HostContextObject, CallsAfterTheHostIsGoneRaise462)
{
    // The pointers outlive the host's scope, so later calls through them raise 462 instead of
    // reaching the destroyed host.
    DispatchPtr contextObject, coreObject;
    {
        ScriptedHost host;
        contextObject = host.context();
        coreObject = host.createCoreData();
    }
    EXPECT_EQ(errorOf([&] { HostContext(contextObject).commandPost("QP", true, true); }), 462);
    EXPECT_EQ(errorOf([&] { (void)CoreData(coreObject).s0(); }), 462);
}

class CoreDataByName : public ::testing::Test {
protected:
    // Registers the class names once for the suite, so createObject can resolve
    // XobCoreData.XobCoreData.
    static void SetUpTestSuite() { registerHostClasses(); }
};

TEST_F(CoreDataByName, BindsToTheCurrentHostAndInitializesWithItsHandle)
{
    ScriptedHost first;
    ScriptedHost second;
    // Status values 1 and 2 tell the two hosts apart through s0().
    first.coreData().status = 1;
    second.coreData().status = 2;
    CoreData core(createObject(u"XobCoreData.XobCoreData"));
    EXPECT_EQ(core.s0(), 2); // the newest host

    HostContext firstContext(first.context());
    // initialize rebinds to the host that owns the given process and handle. A wrong handle, an
    // unknown process string, or a host with core data switched off makes it return false.
    EXPECT_TRUE(core.initialize(firstContext.commonDataProcess(), firstContext.commonDataHandle()));
    EXPECT_EQ(core.s0(), 1);
    EXPECT_FALSE(core.initialize(firstContext.commonDataProcess(), -5));
    EXPECT_FALSE(core.initialize("not a process", firstContext.commonDataHandle()));
    first.setCoreDataAvailable(false);
    EXPECT_FALSE(core.initialize(firstContext.commonDataProcess(), firstContext.commonDataHandle()));
}

TEST_F(CoreDataByName, CannotBeCreatedWithoutAHost)
{
    // No ScriptedHost is alive in this test, so creation by name has nothing to bind to.
    EXPECT_EQ(errorOf([] { createObject(u"XobCoreData.XobCoreData"); }), errors::CannotCreateObject);
}

TEST(CoreDataObject, ShowsTheHostState)
{
    ScriptedHost host;
    // The test writes the host state directly and reads it back through CoreData: s6a(1) and
    // s6a(2) give the linear and angular places, s1 the plane, s4 the feature code and s1d the
    // feature name.
    CoreDataState &state = host.coreData();
    state.online = false;
    state.inches = true;
    state.linearPlaces = 4;
    state.angularPlaces = 2;
    state.plane = 3;
    state.featureCode = 5;
    state.altitude = 12;
    state.clearance = 1.5;
    state.snapshot = true;
    state.featureName = "CIR1";
    state.limitTolerancing = true;
    state.dataAddress = 77;
    CoreData core(host.createCoreData());
    EXPECT_FALSE(core.mpOnLine());
    EXPECT_TRUE(core.inches());
    EXPECT_EQ(core.s6a(1), 4);
    EXPECT_EQ(core.s6a(2), 2);
    EXPECT_EQ(core.s1(), 3);
    EXPECT_EQ(core.s4(), 5);
    EXPECT_EQ(core.altitude(), 12.0);
    EXPECT_EQ(core.clearance(), 1.5);
    EXPECT_TRUE(core.snapshot());
    EXPECT_EQ(core.s1d(), "CIR1");
    EXPECT_TRUE(core.limitTolerancing());
    EXPECT_EQ(core.dataAddress(), Variant(77));
    // Each reset reaches the host, so two calls give resetCount 2. setS then writes cell (17, 5)
    // of the host table, and s reads it back as a Variant.
    core.reset();
    core.reset();
    EXPECT_EQ(state.resetCount, 2);
    core.setS1d("CIR2");
    EXPECT_EQ(state.featureName, "CIR2");
    core.setS(17, 5, 0.25);
    EXPECT_EQ(state.cell(17, 5), 0.25);
    EXPECT_EQ(core.s(17, 5), Variant(0.25));
}

struct IndexCase { const char *what; std::function<void(const CoreData &)> call; };
// Lets gtest print a case by its label instead of the raw bytes of the std::function.
void PrintTo(const IndexCase &c, std::ostream *os) { *os << c.what; }
class CoreDataIndexes : public ::testing::TestWithParam<IndexCase> {};
TEST_P(CoreDataIndexes, OutsideTheTableIsSubscriptOutOfRange)
{
    ScriptedHost host;
    const CoreData core(host.createCoreData());
    EXPECT_EQ(errorOf([&] { GetParam().call(core); }), errors::SubscriptOutOfRange);
}
// s(17, 5) works in ShowsTheHostState, so s(18, 0) and s(0, 6) probe one past each end of the
// table. S6A accepts 1 and 2, so 0 and 3 sit just outside.
INSTANTIATE_TEST_SUITE_P(Cases, CoreDataIndexes, ::testing::Values(
    IndexCase{"s(18, 0)", [](const CoreData &c) { (void)c.s(18, 0); }},
    IndexCase{"s(0, 6)", [](const CoreData &c) { (void)c.s(0, 6); }},
    IndexCase{"s(-1, 0)", [](const CoreData &c) { (void)c.s(-1, 0); }},
    IndexCase{"s(2, -1) =", [](const CoreData &c) { c.setS(2, -1, 1.0); }},
    IndexCase{"S6A(0)", [](const CoreData &c) { (void)c.s6a(0); }},
    IndexCase{"S6A(3)", [](const CoreData &c) { (void)c.s6a(3); }}));

} // namespace
} // namespace quorvane

// Measure from the host's side: created by name, initialized with a command string, read through
// its members, its service objects made on demand, terminated.
#include "automation/Bind.h"
#include "AgentFixture.h"

#include "agent/Application.h"
#include "automation/AutomationError.h"
#include "automation/ClassRegistry.h"
#include "automation/ScopedOverride.h"
#include "automation/VariantArray.h"
#include "platform/IniFile.h"
#include "platform/ResStrings.h"
#include "platform/ScreenPointer.h"
#include "wizard/FeatureCatalogue.h"

#include <QRegularExpression>
#include <QSettings>

#include <optional>

namespace quorvane::test {
namespace {

// One Initialize command string and what it should leave behind: the feature type number, the
// three switches, and the feature keyword whose catalogue title the agent should then report.
struct CommandCase {
    const char *command;
    int16_t type;
    bool includeReport;
    bool actualsOnly;
    bool measureOnly;
    const char *keyword;
};
// Names each instance by its quoted command, so a failing case reads as "circles" and the empty
// command shows as "".
void PrintTo(const CommandCase &c, std::ostream *os) { *os << '"' << c.command << '"'; }

class InitializeCommand : public AgentFixture, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(InitializeCommand, SelectsTheFeatureAndTheSwitches)
{
    const CommandCase &c = GetParam();
    // Every case, the repeated-switch one included, must still make Initialize return true; a bad
    // command narrows what is read but does not fail the start.
    ASSERT_TRUE(start(QString::fromLatin1(c.command)));
    const AgentState &s = agent->state();
    EXPECT_EQ(s.feature.featureType, c.type);
    EXPECT_EQ(s.IncludeReport, c.includeReport);
    EXPECT_EQ(s.ActualsOnly, c.actualsOnly);
    EXPECT_EQ(s.MeasureOnly, c.measureOnly);
    // The member read by name must agree with the state field, so the dispatch getter and
    // AgentState stay in step.
    EXPECT_EQ(agent->get(u"MeasureOnly"), Variant(c.measureOnly));
    // A fresh start has no points taken, probe compensation "off", and no busy, terminating or
    // cancel flag left over.
    EXPECT_EQ(s.feature.pointsTaken, 0);
    EXPECT_EQ(s.ProbeCompType, "off");
    EXPECT_FALSE(agent->channel().Busy() || agent->Terminating() || agent->requests().Cancel);
    EXPECT_EQ(agent->commandString(), QString::fromLatin1(c.command));
    // The title is compared through the catalogue entry of the expected keyword, so an unknown
    // word such as "circles" must give the POINT title, not a circle one.
    EXPECT_EQ(agent->get(u"Title").toString(), DistinctStrings::text(LookupFeature(QString::fromLatin1(c.keyword)).titleMessage));
}

// Keywords match regardless of case ("circle" gives 2) but only as whole words ("circles" falls
// back to POINT, 1); switches may come before or after the keyword, and an empty command gives
// POINT.
INSTANTIATE_TEST_SUITE_P(Commands, InitializeCommand, ::testing::Values(
    CommandCase{"CIRCLE /NOREPORT", 2, false, false, false, "CIRCLE"},
    CommandCase{"circle", 2, true, false, false, "CIRCLE"},
    CommandCase{"/MEASUREONLY PLANE", 9, true, false, true, "PLANE"},
    CommandCase{"", 1, true, false, false, "POINT"},
    CommandCase{"/noreport", 1, false, false, false, "POINT"},
    CommandCase{"SPHERE /ACTUALSONLY /measureonly", 11, true, true, true, "SPHERE"},
    CommandCase{"circles", 1, true, false, false, "POINT"},
    // A repeated switch fails the parse; what was read before the failure still counts.
    CommandCase{"CONE /NOREPORT /NOREPORT", 4, false, false, false, "CONE"}));

TEST_F(AgentFixture, InitializeBindsTheWindowAndLeavesTheDefaultPointer)
{
    // The language set on the host here must reach the window, whose first call carries both the
    // keyword and 1031.
    host.setLanguage(1031);
    ASSERT_TRUE(start(QStringLiteral("LINE")));
    ASSERT_TRUE(window());
    EXPECT_EQ(window()->calls().value(0), "Initialize LINE 1031");
    EXPECT_EQ(window()->agent(), agent);
    // Initialize shows a wait pointer while it works (see the error test below), so a normal
    // return must have restored the default.
    EXPECT_EQ(ScreenPointer::current(), ScreenPointer::Default);
    ASSERT_TRUE(AgentProcess::instance().screenRes());
    // Initialize also leaves process-wide screen resolution data, whose x aspect this environment
    // gives as 1.5.
    EXPECT_FLOAT_EQ(AgentProcess::instance().screenRes()->xAspect(), 1.5f);
}

TEST_F(AgentFixture, OversizedCommandStringStillStartsAPointMeasurement)
{
    // 7 + 40000 characters; start still returns true, so an overlong command is not a reason to
    // refuse the measurement.
    const QString huge = QStringLiteral("CIRCLE ") + QString(40000, u'x');
    ASSERT_TRUE(start(huge));
    EXPECT_EQ(agent->state().feature.featureType, 2); // read before the parser gave up
}

TEST_F(AgentFixture, WindowFailureIsReportedAsMonitorEvent)
{
    // Makes the window's own initialization fail: Initialize then returns false and posts exactly
    // one monitor event instead of throwing.
    windowInitializes = false;
    EXPECT_FALSE(start(QStringLiteral("PLANE")));
    ASSERT_EQ(host.monitorEvents().size(), 1u);
    const VariantArray &report = host.monitorEvents()[0].array();
    // The event array is code 5000, the source name, then the text of message 41021 with both
    // inserts left unfilled.
    EXPECT_EQ(report.at(0), Variant(5000));
    EXPECT_EQ(report.at(1), Variant("Quorvane.Measure"));
    EXPECT_EQ(report.at(2).toString(), "text 41021 [%0%|%1%]");
    // A window that failed is not kept by the process, and the pointer is back to the default.
    EXPECT_FALSE(AgentProcess::instance().window());
    EXPECT_EQ(ScreenPointer::current(), ScreenPointer::Default);
}

TEST_F(AgentFixture, ReportErrorSurvivesAHostWithoutMonitorEvents)
{
    // With no monitor event posting on the host, reporting the failure must neither throw nor
    // record anything; start still returns false.
    host.setMonitorEventPostAvailable(false);
    windowInitializes = false;
    EXPECT_NO_THROW(EXPECT_FALSE(start(QStringLiteral("PLANE"))));
    EXPECT_TRUE(host.monitorEvents().empty());
}

TEST_F(AgentFixture, InitializeErrorsReachTheHost)
{
    // An error raised by the host while the Language member is read is not turned into a false
    // return: it reaches the caller of Initialize as AutomationError 438.
    host.setMemberError(QStringLiteral("Language"), AutomationError(438, QStringLiteral("Host"), QStringLiteral("no")));
    EXPECT_THROW(start(QStringLiteral("PLANE")), AutomationError);
    EXPECT_EQ(ScreenPointer::current(), ScreenPointer::ArrowHourglass); // left as set when it failed
    // Restores the pointer the failed Initialize left behind, so later tests start from the
    // default.
    ScreenPointer::set(ScreenPointer::Default);
}

TEST_F(AgentFixture, ARememberedCountThatIsNotANumberFailsInitialize)
{
    const QString ini = dir.filePath(QStringLiteral("part.ini"));
    // Remembers a count for Circle that is not a number; Initialize for CIRCLE reads it back and
    // fails with error 13.
    ASSERT_TRUE(WriteIniString(ini, QStringLiteral("MeasureWizard"), QStringLiteral("Circle"), QStringLiteral("many")));
    host.setProgramInformationFile(ini);
    EXPECT_EQ(errorOf([&] { start(QStringLiteral("CIRCLE")); }), 13);
    ScreenPointer::set(ScreenPointer::Default);
}

// --- service objects ----------------------------------------------------------------------

TEST_F(AgentFixture, CoreDataIsCreatedOnceAndAFailedInitializationReportedOnce)
{
    ASSERT_TRUE(start(QStringLiteral("POINT")));
    // Reading CallbackCommon does not make the core data; it stays null until XOB is asked for.
    EXPECT_EQ(agent->get(u"CallbackCommon").toObject(), nullptr); // not created by reading it
    // The first XOB request then fails: it answers null and posts one report, message 41022.
    host.setCoreDataAvailable(false);
    EXPECT_EQ(agent->get(u"XOB").toObject(), nullptr);
    ASSERT_EQ(host.monitorEvents().size(), 1u);
    EXPECT_EQ(host.monitorEvents()[0].array().at(2).toString(), "text 41022 [%0%|%1%]");
    // The object stays held: the next request returns it without a new initialization.
    const DispatchPtr held = agent->get(u"XOB").toObject();
    EXPECT_NE(held, nullptr);
    // XOB and CallbackCommon name the same held object, and the count of events stays 1, so a
    // failed initialization is reported only on the first request.
    EXPECT_EQ(agent->get(u"CallbackCommon").toObject(), held);
    EXPECT_EQ(host.monitorEvents().size(), 1u);
}

// The core-data class of one client of a process that serves several: counts what it makes.
class ClientCoreData : public ClassProvider {
public:
    explicit ClientCoreData(ScriptedHost &host) : m_host(host) {}
    // Answers only for its one progId, compared without regard to case.
    bool provides(QStringView progId) const override { return progId.compare(u"XobCoreData.XobCoreData", Qt::CaseInsensitive) == 0; }
    DispatchPtr create(QStringView) override
    {
        // Counts every object this client makes, so the test can tell which client served a
        // request.
        ++made;
        return m_host.createCoreData();
    }
    QStringList progIds() const override { return {QStringLiteral("XobCoreData.XobCoreData")}; }
    int made = 0;

private:
    ScriptedHost &m_host;
};

// A Measure made for a client takes its core data from that client, also when another client's
// classes are current as it asks (a call of another client, a timer), and again after a second
// Initialize.
TEST_F(AgentFixture, AMeasureMadeForAClientTakesItsCoreDataFromThatClientAlone)
{
    // Two providers on the same host: the one current while the Measure is constructed, and one
    // made current afterwards.
    auto creator = std::make_shared<ClientCoreData>(host);
    auto other = std::make_shared<ClientCoreData>(host);
    std::shared_ptr<ClassProvider> &current = ClassRegistry::instance().clientClasses();
    // The first override is in force only while the Measure is constructed.
    std::optional<ScopedOverride<std::shared_ptr<ClassProvider>>> scope(std::in_place, current, creator);
    agent = std::make_shared<Measure>();
    // emplace ends the first override before it starts the second, so from here on the other
    // client's classes are current for both Initialize calls and every XOB request.
    scope.emplace(current, other);
    host.attachAgent(agent);
    for (const char *command : {"CIRCLE", "PLANE"}) {
        std::array<Variant, 2> args{Variant(host.context()), Variant(QString::fromLatin1(command))};
        // Each Initialize starts a new core data object; two runs must give creator 2 objects and
        // other none.
        ASSERT_EQ(agent->invokeByName(u"Initialize", CallFlags, args), Variant(true));
        EXPECT_NE(agent->get(u"XOB").toObject(), nullptr);
    }
    EXPECT_EQ(creator->made, 2);
    EXPECT_EQ(other->made, 0);
}

// A service that counts its Initialize and Terminate calls, answers Initialize with `ok`, and
// records each type passed to SetCurrentFeature.
class CountingService : public DispatchObject<CountingService> {
public:
    static const DispatchTable<CountingService> &dispatchTable()
    {
        // A function-local static, so the table is built once on first use and shared by every
        // CountingService.
        static const DispatchTable<CountingService> table(QStringLiteral("_Service"), {
            Bind::method("Initialize", [](CountingService &s) { ++s.initialized; return s.ok; }),
            Bind::method("Terminate", [](CountingService &s) { ++s.terminated; }),
            Bind::method("SetCurrentFeature", [](CountingService &s, int16_t type) { s.features.push_back(type); }, {"iType"}),
        });
        return table;
    }
    bool ok = true;
    int initialized = 0;
    int terminated = 0;
    std::vector<int16_t> features;
};

TEST_F(AgentFixture, KeyPadFailureReportsOnceThenReturnsTheHeldWindow)
{
    auto keypad = std::make_shared<CountingService>();
    // Makes the keypad's Initialize answer false.
    keypad->ok = false;
    AgentProcess::collaborators().keyPad = [keypad] { return keypad; };
    ASSERT_TRUE(start(QStringLiteral("POINT")));
    // The first request gets null and one report, message 41024; the second returns the held
    // keypad without initializing it again, so initialized stays 1.
    EXPECT_EQ(agent->get(u"KeyPad").toObject(), nullptr);
    EXPECT_EQ(agent->get(u"KeyPad").toObject(), keypad);
    EXPECT_EQ(keypad->initialized, 1);
    ASSERT_EQ(host.monitorEvents().size(), 1u);
    EXPECT_EQ(host.monitorEvents()[0].array().at(2).toString(), "text 41024 [%0%|%1%]");
    // Terminate of the agent passes Terminate on to the held keypad exactly once.
    agent->Terminate();
    EXPECT_EQ(keypad->terminated, 1);
}

TEST_F(AgentFixture, TolSchemeFollowsTheCurrentFeatureOnEveryRequest)
{
    auto scheme = std::make_shared<CountingService>();
    AgentProcess::collaborators().tolScheme = [scheme] { return scheme; };
    // CYLINDER gives type 5, the first type the scheme receives.
    ASSERT_TRUE(start(QStringLiteral("CYLINDER")));
    EXPECT_EQ(agent->get(u"TolScheme").toObject(), scheme);
    // Changing the type between requests gives {5, 2}: each request sends SetCurrentFeature, but
    // Initialize ran only on the first.
    agent->state().feature.featureType = 2;
    EXPECT_EQ(agent->get(u"TolScheme").toObject(), scheme);
    EXPECT_EQ(scheme->initialized, 1);
    EXPECT_EQ(scheme->features, (std::vector<int16_t>{5, 2}));
    EXPECT_TRUE(host.monitorEvents().empty()); // a scheme that fails is not reported
}

TEST_F(AgentFixture, TerminateReleasesEverythingAndSkipsTheHostAfter)
{
    ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
    // Holding the library pointer here does not keep the process's own reference alive after
    // termination.
    const DispatchPtr vrd = agent->get(u"VRD").toObject();
    ASSERT_TRUE(vrd);
    ASSERT_TRUE(agent->get(u"XOB").toObject());
    const auto win = window();
    host.terminateAgent();
    // After termination the window got Terminate last, the process holds no window or library, and
    // Context and CallbackCommon read as null, so the host is no longer reached.
    EXPECT_TRUE(agent->Terminating());
    EXPECT_EQ(win->calls().last(), "Terminate");
    EXPECT_FALSE(AgentProcess::instance().window());
    EXPECT_FALSE(AgentProcess::instance().featureLibrary());
    EXPECT_EQ(agent->get(u"Context").toObject(), nullptr);
    EXPECT_EQ(agent->get(u"CallbackCommon").toObject(), nullptr);
}

TEST_F(AgentFixture, ApplicationKeepsWindowAndLibraryForTheNextAgent)
{
    // An Application object keeps the window loaded but hidden for agents started after it.
    const DispatchPtr app = createObject(u"Quorvane.Application");
    app->call(u"Initialize");
    const auto win = window();
    ASSERT_TRUE(win);
    EXPECT_TRUE(win->loaded());
    EXPECT_FALSE(win->visible()); // loaded, not shown

    ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
    EXPECT_EQ(window(), win);
    const DispatchPtr vrd = agent->get(u"VRD").toObject();
    // Changes the library's state so the next agent can show it received the same library with
    // that state.
    vrd->call(u"NewFeature", int16_t(2));
    host.terminateAgent();
    // With the Application alive, ending the agent only suspends and hides the window, and the
    // process keeps it.
    EXPECT_EQ(win->calls().mid(win->calls().size() - 2), QStringList({"Suspend", "Hide"}));
    EXPECT_EQ(AgentProcess::instance().window(), win);

    ScriptedHost second;
    second.startAgent(QStringLiteral("PLANE"));
    auto next = std::static_pointer_cast<Measure>(second.agent());
    // An agent of a second host gets the same library object and the same window.
    EXPECT_EQ(next->get(u"VRD").toObject(), vrd); // same library, state kept
    EXPECT_EQ(window(), win);
    second.terminateAgent();

    // Only the Application's Terminate releases window and library and clears keepLoaded, after
    // which the window sees Terminate.
    app->call(u"Terminate");
    EXPECT_FALSE(AgentProcess::instance().window());
    EXPECT_FALSE(AgentProcess::instance().featureLibrary());
    EXPECT_FALSE(AgentProcess::instance().keepLoaded());
    EXPECT_EQ(win->calls().last(), "Terminate");
}

TEST_F(AgentFixture, AFailedLibraryInitializationIsReportedOnceAndTheLibraryKept)
{
    auto library = std::make_shared<CountingService>();
    library->ok = false;
    // Registers the failing library under the progId the agent creates it by, for the lifetime of
    // `reg`.
    ClassRegistry::Registration reg(QStringLiteral("VRDLibrary.VRDLibrary"), [library] { return library; });
    ASSERT_TRUE(start(QStringLiteral("POINT")));
    EXPECT_EQ(agent->get(u"VRD").toObject(), nullptr);
    // As with the keypad: null and one report (41023) on the first request, then the held library,
    // initialized once.
    EXPECT_EQ(agent->get(u"VRD").toObject(), library);
    EXPECT_EQ(library->initialized, 1);
    ASSERT_EQ(host.monitorEvents().size(), 1u);
    EXPECT_EQ(host.monitorEvents()[0].array().at(2).toString(), "text 41023 [%0%|%1%]");
}

TEST_F(AgentFixture, ASecondInitializeStartsEveryFieldAfresh)
{
    auto keypad = std::make_shared<CountingService>();
    AgentProcess::collaborators().keyPad = [keypad] { return keypad; };
    ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
    const DispatchPtr firstCore = agent->get(u"XOB").toObject();
    ASSERT_TRUE(firstCore);
    ASSERT_TRUE(agent->get(u"KeyPad").toObject());
    ASSERT_TRUE(agent->get(u"TolScheme").toObject());
    // Sets fields that a second Initialize must clear.
    agent->put(u"Cancel", true);
    agent->put(u"Prompt", "old");

    ScriptedHost second;
    Variant context(second.context());
    Variant command(QStringLiteral("PLANE"));
    std::array<Variant, 2> args{context, command};
    ASSERT_EQ(agent->invokeByName(u"Initialize", CallFlags, args), Variant(true));
    // After the second Initialize, nothing of the first host remains: CallbackCommon is null until
    // XOB is asked for, and the core data is a new object.
    EXPECT_EQ(agent->get(u"CallbackCommon").toObject(), nullptr); // the first host's is gone
    const DispatchPtr secondCore = agent->get(u"XOB").toObject();
    EXPECT_NE(secondCore, firstCore);
    // Cancel and Prompt are back to false and "", and Context is the second host's.
    EXPECT_EQ(agent->get(u"Cancel"), Variant(false));
    EXPECT_EQ(agent->get(u"Prompt"), Variant(""));
    EXPECT_EQ(agent->get(u"Context").toObject(), second.context());
    EXPECT_EQ(keypad->initialized, 1); // a new keypad is made on the next request, not kept
    second.terminateAgent();
}

// A window whose Suspend and ShowSelf fail.
class FailingWindow : public HeadlessWizardWindow {
public:
    // Both throw 440, to check that the agent carries on past either failure.
    void Suspend() override { throw AutomationError(440, QStringLiteral("Window"), QStringLiteral("no")); }
    void ShowSelf() override { throw AutomationError(440, QStringLiteral("Window"), QStringLiteral("no")); }
};

TEST_F(AgentFixture, AWindowThatFailsToSuspendIsStillHidden)
{
    // Every window the process makes in this test is a FailingWindow.
    AgentProcess::collaborators().window = [] { return std::make_shared<FailingWindow>(); };
    const DispatchPtr app = createObject(u"Quorvane.Application");
    app->call(u"Initialize");
    ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
    window()->Show();
    EXPECT_NO_THROW(agent->call(u"ShowSelf")); // its error is ignored
    // Ending the agent with the Application alive suspends the window, which throws here, and
    // still hides it, so Hide is the last call.
    host.terminateAgent();
    EXPECT_FALSE(window()->visible());
    EXPECT_EQ(window()->calls().last(), "Hide");
    app->call(u"Terminate");
}

TEST_F(AgentFixture, EnableAndDisableReachTheWindow)
{
    ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
    // PostDisable and PostEnable change the window's enabled state.
    agent->call(u"PostDisable");
    EXPECT_FALSE(window()->enabled());
    agent->call(u"PostEnable");
    EXPECT_TRUE(window()->enabled());
}

TEST_F(AgentFixture, HostQuestionsAreAllAskedInOrder)
{
    ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
    // An offline host makes AllowDCC false; recording reads and clearing the transcript counts
    // only reads made from here on.
    host.setOnline(false);
    host.setRecordReads(true);
    host.clearTranscript();
    ASSERT_TRUE(agent->get(u"XOB").toObject());
    EXPECT_EQ(agent->get(u"AllowDCC"), Variant(false));
    // Keeps only the reads of interest: CommonData process and handle, then the online flag, then
    // the DCCAvailable machine property, in exactly that order.
    const QStringList reads = host.transcript().filter(QRegularExpression(QStringLiteral("^(CommonData|XOB\\.MpOnLine|MachineProperty)")));
    ASSERT_EQ(reads.size(), 4) << host.transcript().join(u'|').toStdString();
    EXPECT_TRUE(reads[0].startsWith(u"CommonDataProcess"));
    EXPECT_TRUE(reads[1].startsWith(u"CommonDataHandle"));
    EXPECT_TRUE(reads[2].startsWith(u"XOB.MpOnLine"));
    EXPECT_TRUE(reads[3].startsWith(u"MachineProperty(\"DCCAvailable\")")) << reads[3].toStdString();
}

// --- members read and steered by name ------------------------------------------------------

struct PlaneCase { int16_t value; const char *plane; bool autoPlane; };
// Names each instance by its index.
void PrintTo(const PlaneCase &c, std::ostream *os) { *os << c.value; }
class SetActivePlane : public AgentFixture, public ::testing::WithParamInterface<PlaneCase> {};
TEST_P(SetActivePlane, MapsTheIndexToThePlaneText)
{
    ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
    // Index 0 is AUTO and sets AutoPlane; 1 to 3 give XY, YZ, ZX; 4 and -1 give an empty plane and
    // AutoPlane false.
    agent->call(u"SetActivePlane", GetParam().value);
    EXPECT_EQ(agent->get(u"ActivePlane").toString(), QLatin1String(GetParam().plane));
    EXPECT_EQ(agent->get(u"AutoPlane"), Variant(GetParam().autoPlane));
}
INSTANTIATE_TEST_SUITE_P(Values, SetActivePlane, ::testing::Values(
    PlaneCase{0, "AUTO", true}, PlaneCase{1, "XY", false}, PlaneCase{2, "YZ", false},
    PlaneCase{3, "ZX", false}, PlaneCase{4, "", false}, PlaneCase{-1, "", false}));

TEST_F(AgentFixture, MembersByNameAnswerAsAutomationValues)
{
    ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
    // Names the host uses are compared without regard to case ("cancel"), but the ActivePlane
    // value is compared exactly: "auto" does not set AutoPlane.
    EXPECT_EQ(agent->get(u"Name"), Variant("Quorvane"));
    agent->put(u"ActivePlane", "auto");
    EXPECT_EQ(agent->get(u"AutoPlane"), Variant(false)); // exact case only
    // A string "True" is converted to a boolean.
    agent->put(u"Cancel", "True");
    EXPECT_EQ(agent->get(u"cancel"), Variant(true));
    // Mode 1 reads back as AutoMode true, and Process 2 as SkipMode true.
    agent->put(u"Mode", int16_t(1));
    EXPECT_EQ(agent->get(u"AutoMode"), Variant(true));
    agent->put(u"Process", 2);
    EXPECT_EQ(agent->get(u"SkipMode"), Variant(true));
    // Writing QualifyPoint also raises the QualifyChanged request.
    agent->put(u"QualifyPoint", true);
    EXPECT_TRUE(agent->requests().QualifyChanged);
    EXPECT_EQ(agent->get(u"RotaryTable"), Variant(false)); // the host reports Null
    // DCCAvailable follows the host's machine property.
    host.setDccAvailable(true);
    EXPECT_EQ(agent->get(u"DCCAvailable"), Variant(true));
    EXPECT_EQ(agent->get(u"FeatureIntExt"), Variant(true));
    // PointsNeeded comes back as a 32-bit integer, part of the contract with hosts.
    EXPECT_EQ(agent->get(u"PointsNeeded").type(), VarType::Int32);
}

TEST_F(AgentFixture, ResetTeachTogglesProcessAndMode)
{
    ASSERT_TRUE(start(QStringLiteral("PLANE")));
    // ResetTeach flips Process and Mode together: from 1 to 0, then back to 1, and raises
    // TeachToggled.
    agent->put(u"Process", 1);
    agent->call(u"ResetTeach");
    EXPECT_EQ(agent->get(u"Process"), Variant(int16_t(0)));
    EXPECT_EQ(agent->get(u"Mode"), Variant(int16_t(0)));
    agent->call(u"ResetTeach");
    EXPECT_EQ(agent->get(u"Process"), Variant(int16_t(1)));
    EXPECT_EQ(agent->get(u"Mode"), Variant(int16_t(1)));
    EXPECT_TRUE(agent->requests().TeachToggled);
}

TEST_F(AgentFixture, NumberFormatsFollowTheHostsDecimalPlaces)
{
    ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
    // The formats come from the core data, so reading one before XOB exists throws.
    EXPECT_THROW(agent->get(u"LinearFormat"), AutomationError); // before the core data exists
    ASSERT_TRUE(agent->get(u"XOB").toObject());
    // 3 linear places give "0.000"; 0 angular places give "0." with the point kept.
    host.coreData().linearPlaces = 3;
    host.coreData().angularPlaces = 0;
    EXPECT_EQ(agent->get(u"LinearFormat"), Variant("0.000"));
    EXPECT_EQ(agent->get(u"AngularFormat"), Variant("0."));
    // A negative count of places is an invalid call, not "0.".
    host.coreData().linearPlaces = -1;
    host.coreData().angularPlaces = -2;
    // Both negative counts fail with error 5.
    EXPECT_EQ(errorOf([&] { agent->get(u"LinearFormat"); }), 5);
    EXPECT_EQ(errorOf([&] { agent->get(u"AngularFormat"); }), 5);
}

struct TokenCase { const char *feature; int16_t index; const char *token; };
// Names each instance by keyword and index.
void PrintTo(const TokenCase &c, std::ostream *os) { *os << c.feature << ' ' << c.index; }
class SetProbeCompType : public AgentFixture, public ::testing::WithParamInterface<TokenCase> {};
TEST_P(SetProbeCompType, PicksTheFeaturesToken)
{
    ASSERT_TRUE(start(QString::fromLatin1(GetParam().feature)));
    agent->call(u"SetProbeCompType", GetParam().index);
    EXPECT_EQ(agent->get(u"ProbeCompType").toString(), QLatin1String(GetParam().token));
}
INSTANTIATE_TEST_SUITE_P(Tokens, SetProbeCompType, ::testing::Values(
    TokenCase{"POINT", 0, "npr,0,0"}, TokenCase{"POINT", 5, "0,0,pr"}, TokenCase{"LINE", 3, "-y"},
    TokenCase{"CIRCULARPLANE", 4, "+z"}, TokenCase{"CIRCLE", 0, "int"}, TokenCase{"WIDTH", 1, "ext"},
    TokenCase{"CIRCLE", 2, ""}, TokenCase{"RADIALPOINT", 1, "rnpr"}, TokenCase{"RADIALPOINT", 5, ""}));

// A type without sides gives "off" for any index; the index is only checked against a list.
TEST_F(AgentFixture, SetProbeCompTypeOutsideTheTableIsOffForEveryIndex)
{
    ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
    for (const int16_t type : {int16_t(0), int16_t(14), int16_t(-1)}) {
        for (const int16_t index : {int16_t(0), int16_t(6), int16_t(-1), int16_t(32767)}) {
            // Types 0, 14 and -1 have no sides: any index, even 32767, replaces the earlier "int"
            // with "off".
            agent->state().feature.featureType = type;
            agent->state().ProbeCompType = QStringLiteral("int");
            agent->call(u"SetProbeCompType", index);
            EXPECT_EQ(agent->get(u"ProbeCompType").toString(), "off") << "type " << type << " index " << index;
        }
    }
    agent->state().feature.featureType = featuretypes::Circle;
    // For CIRCLE, a type with sides, index 6 falls outside its list and fails with error 9.
    EXPECT_EQ(errorOf([&] { agent->call(u"SetProbeCompType", int16_t(6)); }), 9);
}

} // namespace
} // namespace quorvane::test

/*
 * Carries out the rules every Agent implementation shares, reaching the measurement only through
 * the virtual state, channel, services and window accessors. MainThread runs the step machine from
 * the installed factory until a step reports the measurement done, Cancel is set or the channel
 * terminates; only a finished run saves the feature settings. The derived members ask the host,
 * the core data or the feature library afresh on each call and keep no copy of the answers.
 */
#include "wizard/Agent.h"

#include "automation/AutomationError.h"
#include "automation/VariantArray.h"
#include "interfaces/CommandText.h"
#include "platform/EventBoundary.h"
#include "platform/MessageBoxService.h"
#include "platform/ResStrings.h"
#include "wizard/AgentProcess.h"
#include "wizard/FeatureCatalogue.h"
#include "wizard/WizardWindow.h"
#include "wizard/WizardMessages.h"

#include <algorithm>
#include <span>

namespace quorvane {

namespace {

constexpr int32_t AgentErrorNumber = 5000;
constexpr int32_t MonitorEventError = 9;
constexpr int32_t StepOutOfRange = 41044;
constexpr int32_t StepFailed = 41026;
constexpr int32_t StepOutOfRangeTitle = 40095;

// Builds a format with `places` decimals after "0.": 3 gives "0.000", and 0 gives "0." with
// nothing after the point.
QString decimalsFormat(int16_t places)
{
    // A negative count of places is as invalid here as it is for a string of that many zeros.
    if (places < 0)
        AutomationError::raise(errors::InvalidCall, Agent::errorSource());
    return QStringLiteral("0.") + QString(places, u'0');
}

} // namespace

WizardWindow &Agent::requireWindow()
{
    const auto win = window();
    if (!win)
        AutomationError::raise(errors::ObjectNotSet, errorSource());
    return *win;
}

// --- the run of the steps -------------------------------------------------------------------

void Agent::MainThread()
{
    const auto &factory = AgentProcess::collaborators().steps;
    std::unique_ptr<WizardSteps> steps = factory ? factory() : nullptr;
    if (!steps)
        return; // no step machine installed: the measurement has nothing to run
    AgentState &s = state();
    CommandChannel &c = channel();
    // Formats the failure as number, colon and quoted text (13 and Type mismatch become 13: "Type
    // mismatch"), shows it in message 41026 with the current step, and posts a cancelled
    // completion, all inside runGuarded.
    const auto reportFailure = [&](int32_t number, const QString &description) {
        const QString error = QStringLiteral("%1: \"%2\"").arg(number).arg(description);
        runGuarded("MainThread", [&] {
            ShowMessageBox(FormatResString(StepFailed, error, s.Step), Variant(wizardmessages::CriticalOk),
                           GetResString(wizardmessages::ErrorTitle));
            c.PostAgentComplete(true);
        });
    };
    try {
        s.Step = 1;
        if (const auto win = window())
            win->Show();
        // Step is read again on every pass, so whatever changes it between passes chooses the next
        // step; a value outside 1..7 runs nothing, shows a message and sets Cancel, so the tests
        // below end the run as cancelled.
        for (;;) {
            bool done = false;
            if (s.Step >= 1 && s.Step <= 7) {
                done = steps->run(*this, s.Step);
            } else {
                ShowMessageBox(FormatResString(StepOutOfRange, s.Step), Variant(wizardmessages::CriticalOk),
                               GetResString(StepOutOfRangeTitle));
                c.requests().Cancel = true;
            }
            if (c.Terminating())
                return;
            if (c.requests().Cancel) {
                c.PostAgentComplete(true);
                return;
            }
            // Done counts only after both tests: a host that ended the agent gets no completion at
            // all, and a step that finishes while Cancel is set still ends cancelled and saves
            // nothing.
            if (done)
                break;
        }
        SaveFeatureSettings(s.feature, s.feature.featureKey, context());
        c.PostAgentComplete(false);
    } catch (const AutomationError &e) {
        reportFailure(e.number(), e.description());
    } catch (const std::exception &e) {
        reportFailure(errors::Internal, QString::fromUtf8(e.what()));
    } catch (...) {
        reportFailure(errors::Internal, QStringLiteral("unknown error"));
    }
}

// --- error report ----------------------------------------------------------------------------

void Agent::ReportError(int32_t number, const QString &source, const QString &description)
{
    try {
        // The context is fetched for each report, and a Nothing context drops it without a host
        // call; the event carries a three-element array of number, source and description.
        const HostContext host = context();
        if (host.isNothing())
            return;
        host.monitorEventPost(MonitorEventError, Variant(VariantArray{number, source, description}));
    } catch (...) {
        // A host without MonitorEventPost, or one that fails in it, loses the report; the agent
        // must not fail because its error report failed.
    }
}

void Agent::ReportAgentError(int32_t messageId)
{
    // Text starts empty and stays empty if the lookup does not complete, so the report is still
    // sent.
    QString text;
    ignoringErrors([&] { text = GetResString(messageId); });
    ReportError(AgentErrorNumber, errorSource(), text);
}

// --- derived members -------------------------------------------------------------------------

bool Agent::RotaryTable()
{
    const Variant v = context().machineProperty(QStringLiteral("RotaryTableAvailable"));
    return !v.isNull() && v.toBool();
}

bool Agent::DCCAvailable()
{
    const Variant v = context().machineProperty(QStringLiteral("DCCAvailable"));
    return !v.isNull() && v.toBool();
}

bool Agent::AllowDCC()
{
    // Both host questions are asked every time, online or not: a host sees the same calls for
    // every answer.
    const bool online = coreData().mpOnLine();
    const bool dcc = DCCAvailable();
    return online && dcc && !state().MeasureOnly;
}

// The online test goes in as a callable, leaving it to the shared rule whether the host is asked.
bool Agent::AutoPlaneAllowed()
{
    const AgentState &s = state();
    return quorvane::AutoPlaneAllowed(s.feature.featureType, s.feature.process, [this] { return coreData().mpOnLine(); });
}

QString Agent::ClearDirection()
{
    return quorvane::ClearDirection(state().ActivePlane, [this] { return featureLibrary().activePlane(); });
}

// The decimal count comes from the core object's s6a(1), and AngularFormat's from s6a(2); without
// a callback common object both raise ObjectNotSet, and a negative count raises InvalidCall.
QString Agent::LinearFormat()
{
    const DispatchPtr &core = services().CallbackCommon();
    if (!core)
        AutomationError::raise(errors::ObjectNotSet, errorSource());
    return decimalsFormat(CoreData(core).s6a(1));
}

QString Agent::AngularFormat()
{
    const DispatchPtr &core = services().CallbackCommon();
    if (!core)
        AutomationError::raise(errors::ObjectNotSet, errorSource());
    return decimalsFormat(CoreData(core).s6a(2));
}

void Agent::SetActivePlane(int16_t value)
{
    static const char *const planes[] = {"AUTO", "XY", "YZ", "ZX"};
    // Indexes 0 to 3 give AUTO, XY, YZ and ZX; any other value, such as 4 or -1, leaves
    // ActivePlane empty, which AutoPlane reads as not automatic.
    state().ActivePlane = value >= 0 && value <= 3 ? QString::fromLatin1(planes[value]) : QString();
}

void Agent::SetProbeCompType(int16_t value)
{
    using namespace featuretypes;
    static const char *const point[] = {"npr,0,0", "pr,0,0", "0,npr,0", "0,pr,0", "0,0,npr", "0,0,pr"};
    static const char *const axis[] = {"+x", "-x", "+y", "-y", "+z", "-z"};
    static const char *const side[] = {"int", "ext"};
    static const char *const radial[] = {"rpr", "rnpr"};
    AgentState &s = state();
    std::span<const char *const> tokens;
    // The list follows the feature type: a Circle with value 1 gets "ext", with 3 an empty token,
    // with 6 a SubscriptOutOfRange error; a Point with 5 gets "0,0,pr".
    switch (s.feature.featureType) {
    case featuretypes::Point: tokens = point; break;
    case CircularPlane: case Line: case OffsetPlane: case Plane: tokens = axis; break;
    case Circle: case Cone: case Cylinder: case Ellipse: case Sphere: case StepCylinder: case Width:
        tokens = side;
        break;
    case RadialPoint: tokens = radial; break;
    // A feature without sides has nothing to choose from, whatever the index.
    default: s.ProbeCompType = QStringLiteral("off"); return;
    }
    // The choice index addresses a list of six; a shorter list leaves its tail empty.
    if (value < 0 || value > 5)
        AutomationError::raise(errors::SubscriptOutOfRange, errorSource());
    s.ProbeCompType = std::size_t(value) < tokens.size() ? QString::fromLatin1(tokens[std::size_t(value)]) : QString();
}

void Agent::DeletePoint()
{
    AgentState &s = state();
    if (AlwaysTeach(s.feature.featureType)) {
        s.feature.pointsTaken = featureLibrary().deletePoint();
        // Drop the touch's recorded instructions: everything from the last entry that ends a
        // touch on.
        auto &inserts = s.PendingInserts;
        // Example: with kinds [a, end, b, end, c], where end carries the end-of-touch bit, the
        // backward search stops at index 3, so entries 3 and 4 are erased, leaving [a, end, b];
        // when no entry carries the bit, the whole list is erased.
        auto it = std::find_if(inserts.rbegin(), inserts.rend(),
                               [](const PendingInsert &p) { return p.kind & commandtext::EndOfTouchBit; });
        inserts.erase(it == inserts.rend() ? inserts.begin() : std::prev(it.base()), inserts.end());
    } else {
        channel().InternalPostPriority(QStringLiteral("8&DV"));
        s.feature.pointsTaken = featureLibrary().deletePoint();
    }
    if (const auto win = window())
        win->MeasureComplete(false);
}

void Agent::ResetTeach()
{
    AgentState &s = state();
    // In teach mode (process 1) process and mode both become 0; from any other process, skip
    // mode's 2 included, both become 1. TeachToggled then interrupts a command wait in the
    // channel.
    const int16_t value = TeachMode() ? 0 : 1;
    s.feature.process = value;
    s.feature.mode = value;
    requests().TeachToggled = true;
}

void Agent::InternalInsertCommand(const QString &text, int16_t kind)
{
    if (Terminating() || text.isEmpty())
        return;
    const FeatureLibrary vrd = featureLibrary();
    vrd.resetCommandList();
    // The list is scanned from its start; with no flagged record the key stays 0 and the insertion
    // is made with key 0.
    int32_t key = 0;
    Variant record;
    while (vrd.getNextRecord(record)) {
        // Only the flag word of a record is read until the flagged one: the key of any other
        // record may be anything, a text too.
        if (FeatureLibrary::flagsOf(record) & FeatureLibrary::InsertionKeyFlag) {
            key = FeatureLibrary::keyOf(record);
            break;
        }
    }
    vrd.insertRecordByKey(kind, text, key);
}

} // namespace quorvane

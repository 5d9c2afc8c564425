#include "agent/Measure.h"

#include "agent/AgentProcess.h"
#include "agent/CommandParser.h"
#include "agent/WizardWindow.h"
#include "automation/AutomationError.h"
#include "automation/ClassRegistry.h"
#include "automation/VariantArray.h"
#include "platform/EventBoundary.h"
#include "platform/MessageBoxService.h"
#include "platform/ResStrings.h"
#include "platform/ScreenMetrics.h"
#include "platform/ScreenPointer.h"
#include "platform/Waiter.h"
#include "ui/ScreenRes.h"
#include "wizard/FeatureCatalogue.h"

#include <algorithm>
#include <span>

namespace quorvane {

namespace {

Measure::StepsFactory &stepsFactory()
{
    static Measure::StepsFactory factory;
    return factory;
}

// Runs a release step; a failure in one must not keep the others from running.
template <typename F>
void ignoringErrors(F &&step)
{
    try {
        step();
    } catch (...) {
    }
}

constexpr qint64 PreviousCommandLimitMs = 5000;
constexpr int32_t AgentErrorNumber = 5000;
constexpr int32_t MonitorEventError = 9;

} // namespace

void Measure::setStepsFactory(StepsFactory factory) { stepsFactory() = std::move(factory); }

Measure::Measure() = default;

Measure::~Measure() = default;

std::shared_ptr<WizardWindow> Measure::window() const { return AgentProcess::instance().window(); }

// --- lifecycle ---------------------------------------------------------------------------

bool Measure::Initialize(const DispatchPtr &context, const QString &command)
{
    // No error trap here: a failure reaches the host as the failure of this call, with the
    // pointer left busy, as hosts expect of a start that went wrong.
    ScreenPointer::set(ScreenPointer::Hourglass);

    m_context = context;
    m_state = State{};
    m_commandString = command;

    auto screenRes = std::make_unique<ScreenRes>();
    screenRes->initialize(ScreenMetrics::current());
    screenRes->setXAspect(1.5f);
    AgentProcess::instance().screenRes = std::move(screenRes);

    InitResStrings();
    SetResLanguage(this->context().language());

    // The parse result is not looked at: whatever was read before a syntax error counts.
    CommandParser parser;
    parser.parse(command);
    m_state.IncludeReport = !parser.parameterExists(QStringLiteral("NOREPORT"));
    m_state.ActualsOnly = parser.parameterExists(QStringLiteral("ACTUALSONLY"));
    m_state.MeasureOnly = parser.parameterExists(QStringLiteral("MEASUREONLY"));

    SelectFeature(m_state.feature, parser.argument(1), this->context());

    std::shared_ptr<WizardWindow> win = AgentProcess::instance().ensureWindow();
    const auto self = std::static_pointer_cast<Measure>(shared_from_this());
    if (win->Initialize(self, command, this->context().language())) {
        ScreenPointer::set(ScreenPointer::Default);
        return true;
    }
    ScreenPointer::set(ScreenPointer::Default);
    ReportError(AgentErrorNumber, errorSource(), GetResString(41021));
    AgentProcess::instance().releaseWindow();
    return false;
}

void Measure::Terminate()
{
    m_state.Terminating = true;
    Cleanup();
    Waiter::wake(); // a wait in progress re-tests its flags and leaves
}

void Measure::Cleanup()
{
    AgentProcess &process = AgentProcess::instance();
    if (m_report) {
        ignoringErrors([&] { m_report->call(u"Terminate"); });
        m_report.reset();
    }
    if (m_keyPad) {
        ignoringErrors([&] { m_keyPad->call(u"Terminate"); });
        m_keyPad.reset();
    }
    if (const auto win = process.window()) {
        if (process.keepLoaded) {
            ignoringErrors([&] {
                win->Suspend();
                win->Hide();
            });
        } else {
            ignoringErrors([&] { win->Terminate(); });
            process.releaseWindow();
        }
    }
    if (!process.keepLoaded && process.featureLibrary()) {
        ignoringErrors([&] { process.featureLibrary()->call(u"Terminate"); });
        process.setFeatureLibrary(nullptr);
    }
    m_tolScheme.reset();
    m_coreData.reset();
    m_context.reset();
}

void Measure::MainThread()
{
    auto steps = stepsFactory() ? stepsFactory()() : nullptr;
    if (!steps)
        return; // no step machine in this build: the measurement has nothing to run
    try {
        m_state.Step = 1;
        if (const auto win = window())
            win->Show();
        for (;;) {
            bool done = false;
            if (m_state.Step >= 1 && m_state.Step <= 7) {
                done = steps->run(*this, m_state.Step);
            } else {
                ShowMessageBox(FormatResString(41044, m_state.Step), Variant(int16_t(16)),
                               GetResString(40095));
                m_state.Cancel = true;
            }
            if (m_state.Terminating)
                return;
            if (m_state.Cancel) {
                PostAgentComplete(true);
                return;
            }
            if (done)
                break;
        }
        SaveFeatureSettings(m_state.feature, m_state.feature.featureKey, context());
        PostAgentComplete(false);
    } catch (const AutomationError &e) {
        const QString error = QStringLiteral("%1: \"%2\"").arg(e.number()).arg(e.description());
        runGuarded("MainThread", [&] {
            ShowMessageBox(FormatResString(41026, error, m_state.Step),
                           Variant(int16_t(16)), GetResString(40071));
            PostAgentComplete(true);
        });
    }
}

void Measure::ReportError(int32_t number, const QString &source, const QString &description)
{
    try {
        if (!m_context)
            return;
        context().monitorEventPost(MonitorEventError, Variant(VariantArray{number, source, description}));
    } catch (...) {
        // A host without MonitorEventPost, or one that fails in it, loses the report; the agent
        // must not fail because its error report failed.
    }
}

// --- service objects -----------------------------------------------------------------------

DispatchPtr Measure::XOB()
{
    if (!m_coreData) {
        m_coreData = createObject(u"XobCoreData.XobCoreData");
        const HostContext host = context();
        if (!CoreData(m_coreData).initialize(host.commonDataProcess(), host.commonDataHandle())) {
            ReportError(AgentErrorNumber, errorSource(), GetResString(41022));
            return nullptr;
        }
    }
    return m_coreData;
}

DispatchPtr Measure::VRD()
{
    AgentProcess &process = AgentProcess::instance();
    if (!process.featureLibrary()) {
        process.setFeatureLibrary(createObject(u"VRDLibrary.VRDLibrary"));
        if (!FeatureLibrary(process.featureLibrary()).initialize()) {
            ReportError(AgentErrorNumber, errorSource(), GetResString(41023));
            return nullptr;
        }
    }
    return process.featureLibrary();
}

DispatchPtr Measure::KeyPad()
{
    if (!m_keyPad) {
        const auto &factory = AgentProcess::instance().keypadFactory;
        m_keyPad = factory ? factory() : nullptr;
        if (!m_keyPad || !m_keyPad->call(u"Initialize").toBool()) {
            ReportError(AgentErrorNumber, errorSource(), GetResString(41024));
            return nullptr;
        }
    }
    return m_keyPad;
}

DispatchPtr Measure::TolScheme()
{
    if (!m_tolScheme) {
        const auto &factory = AgentProcess::instance().tolSchemeFactory;
        m_tolScheme = factory ? factory() : nullptr;
        if (!m_tolScheme || !m_tolScheme->call(u"Initialize").toBool())
            return nullptr;
    }
    m_tolScheme->call(u"SetCurrentFeature", m_state.feature.featureType);
    return m_tolScheme;
}

// --- derived members -----------------------------------------------------------------------

bool Measure::RotaryTable() const
{
    const Variant v = context().machineProperty(QStringLiteral("RotaryTableAvailable"));
    return !v.isNull() && v.toBool();
}

bool Measure::DCCAvailable() const
{
    const Variant v = context().machineProperty(QStringLiteral("DCCAvailable"));
    return !v.isNull() && v.toBool();
}

bool Measure::AllowDCC() { return coreData().mpOnLine() && DCCAvailable() && !m_state.MeasureOnly; }

bool Measure::AutoPlaneAllowed()
{
    return quorvane::AutoPlaneAllowed(m_state.feature.featureType, m_state.feature.process,
                                      [this] { return coreData().mpOnLine(); });
}

QString Measure::ClearDirection()
{
    return quorvane::ClearDirection(m_state.ActivePlane, [this] { return featureLibrary().activePlane(); });
}

void Measure::SetActivePlane(int16_t value)
{
    static const char *const planes[] = {"AUTO", "XY", "YZ", "ZX"};
    m_state.ActivePlane = value >= 0 && value <= 3 ? QString::fromLatin1(planes[value]) : QString();
}

void Measure::SetProbeCompType(int16_t value)
{
    static const char *const point[] = {"npr,0,0", "pr,0,0", "0,npr,0", "0,pr,0", "0,0,npr", "0,0,pr"};
    static const char *const axis[] = {"+x", "-x", "+y", "-y", "+z", "-z"};
    static const char *const side[] = {"int", "ext"};
    static const char *const radial[] = {"rpr", "rnpr"};
    // The choice index addresses a list of six; a shorter list leaves its tail empty.
    if (value < 0 || value > 5)
        AutomationError::raise(errors::SubscriptOutOfRange, errorSource());
    std::span<const char *const> tokens;
    switch (m_state.feature.featureType) {
    case 1: tokens = point; break;
    case 3: case 7: case 8: case 9: tokens = axis; break;
    case 2: case 4: case 5: case 6: case 11: case 12: case 13: tokens = side; break;
    case 10: tokens = radial; break;
    default: m_state.ProbeCompType = QStringLiteral("off"); return;
    }
    m_state.ProbeCompType = std::size_t(value) < tokens.size() ? QString::fromLatin1(tokens[std::size_t(value)]) : QString();
}

void Measure::DeletePoint()
{
    if (AlwaysTeach(m_state.feature.featureType)) {
        m_state.feature.pointsTaken = featureLibrary().deletePoint();
        // Drop the touch's recorded instructions: everything from the last entry that starts a
        // touch (kind bit 64) on.
        auto &inserts = m_state.PendingInserts;
        auto it = std::find_if(inserts.rbegin(), inserts.rend(), [](const PendingInsert &p) { return p.kind & 64; });
        inserts.erase(it == inserts.rend() ? inserts.begin() : std::prev(it.base()), inserts.end());
    } else {
        InternalPostPriority(QStringLiteral("8&DV"));
        m_state.feature.pointsTaken = featureLibrary().deletePoint();
    }
    if (const auto win = window())
        win->MeasureComplete(false);
}

void Measure::ResetTeach()
{
    const int16_t value = TeachMode() ? 0 : 1;
    m_state.feature.process = value;
    m_state.feature.mode = value;
    m_state.TeachToggled = true;
}

void Measure::ShowSelf()
{
    ignoringErrors([&] {
        if (const auto win = window())
            win->ShowSelf();
    });
}

QString Measure::LinearFormat()
{
    if (!m_coreData)
        AutomationError::raise(errors::ObjectNotSet, errorSource());
    return QStringLiteral("0.") + QString(CoreData(m_coreData).s6a(1), u'0');
}

QString Measure::AngularFormat()
{
    if (!m_coreData)
        AutomationError::raise(errors::ObjectNotSet, errorSource());
    return QStringLiteral("0.") + QString(CoreData(m_coreData).s6a(2), u'0');
}

// --- command channel -----------------------------------------------------------------------

void Measure::clearInterrupts()
{
    m_state.Advance = m_state.Back = m_state.Cancel = m_state.Drive = false;
    m_state.TeachToggled = m_state.QualifyChanged = false;
}

bool Measure::interrupted() const
{
    return m_state.Advance || m_state.Back || m_state.Cancel || m_state.Drive || m_state.QualifyChanged
           || m_state.TeachToggled;
}

void Measure::InternalSendCommand(Variant &command, const Variant &reportFlag)
{
    if (m_state.Terminating)
        return;
    clearInterrupts();
    const bool report = reportFlag.isMissing() ? true : reportFlag.toBool();

    // Only one command may be outstanding; an earlier one that never completes ends the
    // measurement rather than hanging it.
    if (m_state.Busy) {
        const auto result = Waiter::waitUntil([&] { return !m_state.Busy || m_state.Terminating; },
                                              PreviousCommandLimitMs);
        if (m_state.Terminating)
            return;
        if (result == Waiter::Result::TimedOut) {
            const auto win = window();
            ShowMessageBox(GetResString(41025), Variant(int16_t(16)),
                           win ? Variant(win->Caption()) : Variant::missing());
            m_state.Cancel = true;
            return;
        }
    }

    // Busy goes up before the post: a host that completes during CommandPost itself clears it.
    m_state.Busy = true;
    if (!m_context) {
        m_state.Busy = false;
        AutomationError::raise(errors::ObjectNotSet, errorSource());
    }
    m_state.CommandId = context().commandPost(command, true, report);

    Waiter::waitUntil([&] { return !m_state.Busy || m_state.Terminating || interrupted(); });
    if (!m_state.Terminating && interrupted() && m_state.Busy)
        return; // the command stays outstanding; the caller aborts it or forces its end
    m_state.Busy = false;
}

void Measure::CommandComplete(int32_t)
{
    // The id is not compared: the host completes the one command outstanding. The host calls
    // this from inside a pump (or from inside its CommandPost), and the wait re-tests Busy after
    // every pump, so nothing needs waking.
    m_state.Busy = false;
}

bool Measure::CallbackSendCommand(const Variant &command)
{
    Variant copy = command;
    InternalSendCommand(copy);
    return true;
}

void Measure::InternalPostPriority(const Variant &command)
{
    if (hostReachable())
        context().commandPostPriority(command);
}

void Measure::PostPriorityAndWait(const Variant &command)
{
    if (m_state.Terminating)
        return;
    if (m_context)
        context().commandPostPriority(command);
    Waiter::waitUntil([&] { return !m_state.Busy || m_state.Terminating; });
    if (m_state.Terminating)
        m_state.Busy = false;
}

void Measure::PostInstructions(const Variant &block)
{
    if (hostReachable())
        context().setInstructionAccumulator(block);
}

void Measure::AbortCommand(int32_t id)
{
    if (hostReachable())
        context().commandAbort(id);
}

void Measure::PostAgentComplete(bool cancelled)
{
    if (hostReachable())
        context().agentComplete(cancelled);
}

void Measure::WaitForButton()
{
    m_state.Advance = m_state.Back = m_state.Cancel = false;
    Waiter::waitUntil([&] { return m_state.Terminating || m_state.Advance || m_state.Back || m_state.Cancel; });
}

void Measure::InternalInsertCommand(const QString &text, int16_t kind)
{
    if (m_state.Terminating || text.isEmpty())
        return;
    const FeatureLibrary vrd = featureLibrary();
    vrd.resetCommandList();
    int32_t key = 0;
    Variant record;
    while (vrd.getNextRecord(record)) {
        const FeatureLibrary::Record r = FeatureLibrary::recordOf(record);
        if (r.flags & FeatureLibrary::InsertionKeyFlag) {
            key = r.key;
            break;
        }
    }
    vrd.insertRecordByKey(kind, text, key);
}

void Measure::PostEnable()
{
    if (const auto win = window())
        win->PostEnable();
}

void Measure::PostDisable()
{
    if (const auto win = window())
        win->PostDisable();
}

} // namespace quorvane

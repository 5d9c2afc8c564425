#include "agent/Measure.h"

#include "agent/CommandParser.h"
#include "interfaces/FeatureLibrary.h"
#include "platform/EventBoundary.h"
#include "platform/ResStrings.h"
#include "platform/ScreenMetrics.h"
#include "platform/ScreenPointer.h"
#include "ui/ScreenRes.h"
#include "wizard/AgentProcess.h"
#include "wizard/FeatureCatalogue.h"
#include "wizard/WizardWindow.h"

namespace quorvane {

namespace {

constexpr int32_t WindowFailed = 41021;

} // namespace

Measure::Measure()
    : m_channel([this]() -> Variant {
          const auto win = window();
          return win ? Variant(win->Caption()) : Variant::missing();
      })
{
}

Measure::~Measure() = default;

std::shared_ptr<WizardWindow> Measure::window() const { return AgentProcess::instance().window(); }

bool Measure::Initialize(const DispatchPtr &context, const QString &command)
{
    // No error trap here: a failure reaches the host as the failure of this call, with the
    // pointer left busy, as hosts expect of a start that went wrong.
    ScreenPointer::set(ScreenPointer::ArrowHourglass);

    // Every field starts afresh, also on a second Initialize of the same object: nothing of the
    // first host's measurement (its core-data object, keypad, scheme, report, requests) survives.
    m_state = AgentState{};
    m_services.clear();
    m_channel.start(context);
    m_commandString = command;

    auto screenRes = std::make_unique<ScreenRes>();
    screenRes->initialize(ScreenMetrics::current());
    screenRes->setXAspect(1.5f);
    AgentProcess::instance().setScreenRes(std::move(screenRes));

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
    ReportAgentError(WindowFailed);
    AgentProcess::instance().releaseWindow();
    return false;
}

void Measure::Terminate()
{
    m_channel.Terminate();
    Cleanup();
}

void Measure::Cleanup()
{
    AgentProcess &process = AgentProcess::instance();
    m_services.releaseReportAndKeyPad();
    if (const auto win = process.window()) {
        if (process.keepLoaded()) {
            // Each step ignores only its own failure: a window whose Suspend fails is still hidden.
            ignoringErrors([&] { win->Suspend(); });
            ignoringErrors([&] { win->Hide(); });
        } else {
            ignoringErrors([&] { win->Terminate(); });
            process.releaseWindow();
        }
    }
    if (!process.keepLoaded() && process.featureLibrary()) {
        ignoringErrors([&] { FeatureLibrary(process.featureLibrary()).terminate(); });
        process.setFeatureLibrary(nullptr);
    }
    m_services.releaseSchemeAndCoreData();
    m_channel.release();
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

void Measure::ShowSelf()
{
    ignoringErrors([&] {
        if (const auto win = window())
            win->ShowSelf();
    });
}

} // namespace quorvane

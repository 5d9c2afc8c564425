/*
 * Implements the screenless wizard window. Each call from the agent is appended as text to the
 * call list, and the flags a caller can read back (loaded, visible, enabled, Cancel, qualify,
 * step) are set as that call implies. Initialize stores the agent and arms the one-shot timer,
 * whose timeout runs the agent's MainThread. Suspend and Terminate stop the timer and drop the
 * agent, so later button presses find no agent and do nothing. PageLoad carries the page side
 * effects: step 5 picks an axis direction, step 7 posts the report to the host, and the test's
 * handler runs last.
 */
#include "wizard/HeadlessWizardWindow.h"

#include "interfaces/CommandText.h"
#include "interfaces/FeatureTypes.h"
#include "interfaces/ReportFacade.h"
#include "wizard/Agent.h"
#include "wizard/AxisDirections.h"
#include "wizard/FeatureCatalogue.h"
#include "platform/EventBoundary.h"
#include "platform/ResStrings.h"

namespace quorvane {

HeadlessWizardWindow::HeadlessWizardWindow()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // Hold the agent while it runs: the host may terminate it from inside the run.
        const std::shared_ptr<Agent> agent = m_agent;
        // With a null agent passed to Initialize, the timeout runs nothing.
        if (agent)
            runGuarded("wizard timer", [&] { agent->MainThread(); });
    });
}

HeadlessWizardWindow::~HeadlessWizardWindow() = default;

bool HeadlessWizardWindow::Initialize(const std::shared_ptr<Agent> &agent, const QString &command, int32_t language)
{
    // The call is recorded and the window marked loaded before the result is decided, so a failing
    // Initialize still shows in calls().
    record(QStringLiteral("Initialize %1 %2").arg(command).arg(language));
    m_loaded = true;
    // With setInitializeResult(false), the agent is not stored, the step is not reset and the
    // timer is not armed, so MainThread never starts from here.
    if (!m_initializeResult)
        return false;
    m_agent = agent;
    m_step = 0;
    // The caption names the feature, as the window on screen does; messages take it as title.
    if (agent)
        m_caption = FormatResString(41001, agent->state().feature.title);
    if (m_autoStart)
        m_timer.start(1);
    return true;
}

void HeadlessWizardWindow::Load()
{
    record(QStringLiteral("Load"));
    m_loaded = true;
}

void HeadlessWizardWindow::Show()
{
    record(QStringLiteral("Show"));
    m_visible = true;
}

void HeadlessWizardWindow::Hide()
{
    record(QStringLiteral("Hide"));
    m_visible = false;
}

void HeadlessWizardWindow::PageLoad(int16_t step)
{
    record(QStringLiteral("PageLoad %1").arg(step));
    // The step is stored before the side effects, so currentStep() and the handler already see the
    // new page.
    m_step = step;
    if (m_agent && step == 5) {
        // The axis page selects a direction as it loads, as the window on screen does.
        const AgentState &s = m_agent->state();
        const int16_t type = s.feature.featureType;
        // The feature's inside/outside kind, whether it is a line, the active plane and the
        // current token decide the direction, and the result becomes the agent's
        // probe-compensation token.
        m_agent->SetProbeCompType(AxisDirections::selectedOnLoad(FeatureIntExt(type), type == featuretypes::Line,
                                                                 s.ActivePlane, s.ProbeCompType));
    }
    if (step == 7)
        UpdateResultDisplay();
    if (m_pageLoadHandler)
        m_pageLoadHandler(step);
}

void HeadlessWizardWindow::InitComplete()
{
    record(QStringLiteral("InitComplete"));
    // InitComplete turns Cancel back on, whatever SetCancelEnabled set before.
    m_cancelEnabled = true;
}

void HeadlessWizardWindow::MeasureComplete(bool pointTaken)
{
    record(QStringLiteral("MeasureComplete %1").arg(pointTaken ? "True" : "False"));
}

void HeadlessWizardWindow::DeletePoint()
{
    record(QStringLiteral("DeletePoint"));
    if (m_agent)
        m_agent->DeletePoint();
}

void HeadlessWizardWindow::SetExtras() { record(QStringLiteral("SetExtras")); }

void HeadlessWizardWindow::UpdateResultDisplay()
{
    record(QStringLiteral("UpdateResultDisplay"));
    if (!m_agent)
        return;
    // The report is posted only when the agent has a report object; otherwise only the call is
    // recorded.
    if (const DispatchPtr report = m_agent->services().Report())
        m_agent->channel().InternalSendCommand(commandtext::ShowResults(ReportFacade(report).createRptCmd()), true);
}

void HeadlessWizardWindow::GetDriveMoves(bool processing)
{
    record(QStringLiteral("GetDriveMoves %1").arg(processing ? "True" : "False"));
}

void HeadlessWizardWindow::Suspend()
{
    record(QStringLiteral("Suspend"));
    // Suspend keeps visible and loaded as they are; only Terminate clears them as well.
    m_timer.stop();
    m_agent.reset();
}

void HeadlessWizardWindow::Terminate()
{
    record(QStringLiteral("Terminate"));
    m_timer.stop();
    m_agent.reset();
    m_visible = false;
    m_loaded = false;
}

void HeadlessWizardWindow::ShowSelf()
{
    record(QStringLiteral("ShowSelf"));
    m_visible = true;
}

void HeadlessWizardWindow::PostEnable()
{
    record(QStringLiteral("PostEnable"));
    m_enabled = true;
}

void HeadlessWizardWindow::PostDisable()
{
    record(QStringLiteral("PostDisable"));
    m_enabled = false;
}

void HeadlessWizardWindow::SetPointer(int shape) { record(QStringLiteral("SetPointer %1").arg(shape)); }

void HeadlessWizardWindow::SetCancelEnabled(bool enabled)
{
    record(QStringLiteral("SetCancelEnabled %1").arg(enabled ? "True" : "False"));
    m_cancelEnabled = enabled;
}

void HeadlessWizardWindow::SelectQualifyOption(bool qualify)
{
    record(QStringLiteral("SelectQualifyOption %1").arg(qualify ? "True" : "False"));
    m_qualify = qualify;
}

void HeadlessWizardWindow::pressFinish()
{
    if (m_agent)
        m_agent->requests().Advance = true;
}

void HeadlessWizardWindow::pressRepeat()
{
    // Repeat is the agent's Back request.
    if (m_agent)
        m_agent->requests().Back = true;
}

void HeadlessWizardWindow::chooseAxis(int16_t index)
{
    if (m_agent)
        m_agent->SetProbeCompType(index);
}

void HeadlessWizardWindow::pressCancel()
{
    // A press while Cancel is disabled is ignored, as on a disabled button.
    if (m_agent && m_cancelEnabled)
        m_agent->requests().Cancel = true;
}

} // namespace quorvane

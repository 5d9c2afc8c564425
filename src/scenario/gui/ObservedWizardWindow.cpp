/*
 * Wraps a `QtWizardWindow` and forwards every `WizardWindow` call to it. Some calls also report to
 * the scenario run through the hooks: `Show` fires `onShow`, `PageLoad` fires `onPageLoad` with
 * the step, and six calls fire `onCall` with their method name. Each hook runs after the real
 * window has finished the call, so the run sees the window in its new state. Every other method
 * only forwards.
 */
#include "scenario/gui/ObservedWizardWindow.h"

#include "windows/QtWizardWindow.h"

namespace quorvane {

ObservedWizardWindow::ObservedWizardWindow(std::shared_ptr<QtWizardWindow> window, ScenarioWindowDriver::Hooks hooks)
    : m_window(std::move(window)), m_hooks(std::move(hooks))
{
}

void ObservedWizardWindow::called(const QString &name) const
{
    // Each hook is optional; an empty function is skipped.
    if (m_hooks.onCall)
        m_hooks.onCall(name);
}

bool ObservedWizardWindow::Initialize(const std::shared_ptr<Agent> &agent, const QString &command, int32_t language)
{
    // Initialization is not reported; the window's result is returned unchanged.
    return m_window->Initialize(agent, command, language);
}

void ObservedWizardWindow::Load() { m_window->Load(); }

void ObservedWizardWindow::Show()
{
    m_window->Show();
    // Fired after the window is shown, not before.
    if (m_hooks.onShow)
        m_hooks.onShow();
}

void ObservedWizardWindow::Hide() { m_window->Hide(); }

void ObservedWizardWindow::PageLoad(int16_t step)
{
    m_window->PageLoad(step);
    // The step is reported exactly as the agent passed it.
    if (m_hooks.onPageLoad)
        m_hooks.onPageLoad(step);
}

void ObservedWizardWindow::InitComplete()
{
    m_window->InitComplete();
    // The reported name is the literal method name, and that name is what scenarios trigger on.
    called(QStringLiteral("InitComplete"));
}

void ObservedWizardWindow::MeasureComplete(bool pointTaken)
{
    m_window->MeasureComplete(pointTaken);
    called(QStringLiteral("MeasureComplete"));
}

void ObservedWizardWindow::DeletePoint() { m_window->DeletePoint(); }

void ObservedWizardWindow::SetExtras()
{
    m_window->SetExtras();
    called(QStringLiteral("SetExtras"));
}

void ObservedWizardWindow::UpdateResultDisplay() { m_window->UpdateResultDisplay(); }

void ObservedWizardWindow::GetDriveMoves(bool processing)
{
    m_window->GetDriveMoves(processing);
    called(QStringLiteral("GetDriveMoves"));
}

void ObservedWizardWindow::Suspend() { m_window->Suspend(); }
void ObservedWizardWindow::Terminate() { m_window->Terminate(); }
void ObservedWizardWindow::ShowSelf() { m_window->ShowSelf(); }

void ObservedWizardWindow::PostEnable()
{
    m_window->PostEnable();
    called(QStringLiteral("PostEnable"));
}

void ObservedWizardWindow::PostDisable()
{
    m_window->PostDisable();
    called(QStringLiteral("PostDisable"));
}

QString ObservedWizardWindow::Caption() const { return m_window->Caption(); }
void ObservedWizardWindow::SetPointer(int shape) { m_window->SetPointer(shape); }
void ObservedWizardWindow::SetCancelEnabled(bool enabled) { m_window->SetCancelEnabled(enabled); }
bool ObservedWizardWindow::QualifyOption() const { return m_window->QualifyOption(); }
void ObservedWizardWindow::SelectQualifyOption(bool qualify) { m_window->SelectQualifyOption(qualify); }

} // namespace quorvane

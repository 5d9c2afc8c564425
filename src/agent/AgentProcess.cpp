/*
 * Holds agent state in one function-local singleton. The constructor sets the tolerance-scheme
 * factory, then reset() clears window and library and restores the headless window factory.
 */
#include "agent/AgentProcess.h"

#include "agent/HeadlessWizardWindow.h"
#include "results/TolScheme.h"

namespace quorvane {

AgentProcess::AgentProcess()
{
    tolSchemeFactory = [] { return std::make_shared<TolScheme>(); };
    reset();
}

AgentProcess &AgentProcess::instance()
{
    static AgentProcess process;
    return process;
}

std::shared_ptr<WizardWindow> AgentProcess::ensureWindow()
{
    if (!m_window)
        m_window = m_windowFactory();
    return m_window;
}

void AgentProcess::setWindowFactory(WindowFactory factory)
{
    // A null factory falls back to the headless one, so ensureWindow always has a factory to call.
    m_windowFactory = factory ? std::move(factory)
                              : WindowFactory([] { return std::make_shared<HeadlessWizardWindow>(); });
}

void AgentProcess::reset()
{
    m_window.reset();
    m_featureLibrary.reset();
    setWindowFactory(nullptr);
    keepLoaded = false;
    screenRes.reset();
}

} // namespace quorvane

/*
 * Holds the process-wide agent objects in function-local statics, made on first call. The window
 * comes from the installed factory only when none is held, so later calls share it until
 * releaseWindow or reset drops it.
 */
#include "wizard/AgentProcess.h"

#include "automation/AutomationError.h"

namespace quorvane {

AgentProcess &AgentProcess::instance()
{
    static AgentProcess process;
    return process;
}

AgentCollaborators &AgentProcess::collaborators()
{
    static AgentCollaborators installed;
    return installed;
}

std::shared_ptr<WizardWindow> AgentProcess::ensureWindow()
{
    if (!m_window) {
        const auto &factory = collaborators().window;
        if (!factory)
            throw AutomationError(errors::Internal, QStringLiteral("Quorvane.Measure"),
                                  QStringLiteral("No wizard window is installed in this process"));
        m_window = factory();
    }
    return m_window;
}

void AgentProcess::reset()
{
    m_window.reset();
    m_featureLibrary.reset();
    m_keepLoaded = false;
    m_screenRes.reset();
}

} // namespace quorvane

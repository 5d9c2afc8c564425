/*
 * Builds the headless collaborator set, where each field is a factory, so each call yields a new
 * window, tolerance scheme, step machine or report.
 */
#include "agent/AgentDefaults.h"

#include "results/Report.h"
#include "results/TolScheme.h"
#include "wizard/HeadlessWizardWindow.h"
#include "wizard/StepMachine.h"

namespace quorvane {

AgentCollaborators HeadlessAgentCollaborators()
{
    AgentCollaborators c;
    c.window = [] { return std::make_shared<HeadlessWizardWindow>(); };
    c.tolScheme = [] { return std::make_shared<TolScheme>(); };
    c.steps = [] { return std::make_unique<StepMachine>(); };
    c.report = [] { return std::make_shared<Report>(); };
    return c;
}

} // namespace quorvane

#include "agent/AgentDefaults.h"

#include "results/TolScheme.h"
#include "wizard/HeadlessWizardWindow.h"

namespace quorvane {

AgentCollaborators HeadlessAgentCollaborators()
{
    AgentCollaborators c;
    c.window = [] { return std::make_shared<HeadlessWizardWindow>(); };
    c.tolScheme = [] { return std::make_shared<TolScheme>(); };
    return c;
}

} // namespace quorvane

/*
 * Starts from the headless collaborators and swaps in Qt factories only for the window and the
 * keypad, so each call builds new objects.
 */
#include "windows/QtAgentCollaborators.h"

#include "agent/AgentDefaults.h"
#include "windows/KeyPad.h"
#include "windows/QtWizardWindow.h"

namespace quorvane {

AgentCollaborators QtAgentCollaborators()
{
    AgentCollaborators c = HeadlessAgentCollaborators();
    c.window = [] { return std::make_shared<QtWizardWindow>(); };
    c.keyPad = [] { return std::make_shared<KeyPad>(); };
    return c;
}

} // namespace quorvane

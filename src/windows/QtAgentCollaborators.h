#pragma once

#include "wizard/AgentProcess.h"

namespace quorvane {

// The collaborators of an agent process with windows: the Qt wizard window and the keypad
// dialog in place of the headless window and no keypad; the step machine, tolerance scheme and
// report as headless. The message box and the help window are process-wide services of their
// own, installed beside these by the same main.
AgentCollaborators QtAgentCollaborators();

} // namespace quorvane

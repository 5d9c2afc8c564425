#pragma once

#include "wizard/AgentProcess.h"

namespace quorvane {

// The collaborators a headless agent process works with: the headless wizard window, the step
// machine, a new TolScheme per measurement and a new Report per finish step; no keypad (a
// process with windows installs its own). A program's
// main installs them with ScopedOverride, so the libraries never pick their collaborators.
AgentCollaborators HeadlessAgentCollaborators();

} // namespace quorvane

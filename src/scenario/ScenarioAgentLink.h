#pragma once

#include "automation/Dispatch.h"

namespace quorvane {

// How a scenario's host reaches its agent when not by direct calls: while the link lives, the
// agent's classes the host creates by name are created across it, and every call between host
// and agent crosses it.
class ScenarioAgentLink {
public:
    virtual ~ScenarioAgentLink() = default;
    // The agent object the host's latest creation made, when the agent runs in this process
    // (its window, messages and state are then the run's to see); none when it runs elsewhere.
    virtual DispatchPtr localAgent() const = 0;
    virtual bool agentInThisProcess() const = 0;
    // False once the agent can no longer be reached (its process or connection ended).
    virtual bool connected() const = 0;
};

} // namespace quorvane

#pragma once

#include "bus/AgentLoopback.h"
#include "scenario/ScenarioAgentLink.h"

namespace quorvane {

// The run's agent served to the run's host over a D-Bus connection of this process to itself:
// Initialize, the host's callbacks, the core data and every completion cross the wire, while the
// agent's window, messages and state stay where the run watches them.
class LoopbackAgentLink : public ScenarioAgentLink {
public:
    // Throws ScenarioError when the connection cannot be made.
    LoopbackAgentLink();

    DispatchPtr localAgent() const override { return m_agent; }
    bool agentInThisProcess() const override { return true; }
    bool connected() const override { return m_loopback.connected(); }

private:
    DispatchPtr m_agent;
    AgentLoopback m_loopback;
};

} // namespace quorvane

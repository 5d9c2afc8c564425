#pragma once

namespace quorvane {

class Agent;

// The teach step's touch loops: what the operator does on the machine is recorded as pending
// part-program instructions (absolute moves and touch records), inserted into the command list
// when it is made. TeachPoints serves touches that are not qualified (the host reports each
// touch, a delete request or a recorded position through its status); TeachQualifyPoints
// serves qualified touches, which the operator asks for on the remote-control unit. A post
// during which the host terminated the agent ends the loop at once: the host's data and the
// library are released then, and nothing reads them again.
class TeachRecorder {
public:
    explicit TeachRecorder(Agent &agent) : m_agent(agent) {}

    void TeachPoints();
    void TeachQualifyPoints();

private:
    // Adds the touched point to the library and the window; true when the count is reached.
    bool takePoint();

    Agent &m_agent;
};

} // namespace quorvane

#pragma once

#include <QString>

namespace quorvane {

class Agent;

// The touches of the measuring step: the touch loop, the drive moves recorded on the machine's
// remote-control unit, the check of the step-plane offsets and of the offline extras. Every
// exit but termination leaves no touch query open at the host: an interrupted query is closed
// with the priority command "%&17=1" before anything else is posted. On termination every loop
// returns right after the post: the host's data and the library are released then.
class PointAcquisition {
public:
    explicit PointAcquisition(Agent &agent) : m_agent(agent) {}

    // Asks the host for touches until enough are taken, or the operator moves on.
    void AcquirePoints();
    // Records drive moves: prompts on the remote-control unit until the operator answers "R"
    // or presses a wizard button; every "D" or "P" posts the current position as a drive move.
    void RecordDriveMoves();
    // False only when both step-plane offsets are 0 and the operator declines to go on.
    static bool ConfirmOffsets(Agent &agent);
    // The machine is offline and the feature needs values the operator enters.
    static bool OfflineExtrasNeeded(Agent &agent);

    // Whether the user's touch mode ("TouchMode" below the host's user key) qualifies touches:
    // empty or "QUALIFY" in any case. A missing user key raises.
    static bool TouchesQualified(const QString &userKey);

private:
    void closeOpenQuery();

    Agent &m_agent;
};

} // namespace quorvane

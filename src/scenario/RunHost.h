#pragma once

#include "automation/Dispatch.h"

#include <QString>
#include <QStringList>

namespace quorvane {

// The host of a scenario run as the run drives it, wherever it lives: in the run's process or
// in a process of its own.
class RunHost {
public:
    virtual ~RunHost() = default;
    // Creates the agent by class name and initializes it with the command string; raises what
    // Initialize raised.
    virtual bool startAgent(const QString &command) = 0;
    // Calls the agent's Terminate, as a host that gives up on it.
    virtual void terminateAgent() = 0;
    // The agent object when it lives in the run's process (its window and state are the run's
    // to see); none otherwise.
    virtual DispatchPtr localAgent() const = 0;
    // Stops reporting, lets go of the agent and returns what the host logged.
    virtual QStringList finish() = 0;
};

} // namespace quorvane

#pragma once

#include "simhost/CommandInterpreter.h"
#include "simhost/SimulatedMachine.h"

#include <QString>

#include <memory>

namespace quorvane {

class ScriptedHost;

namespace sim {

// The simulated CMM host: a host whose every command is run by the command interpreter on a
// simulated machine. It serves the agent through a ScriptedHost, which owns the automation
// side every host shares (the context object, the core-data object created by class name,
// command ids, completion, aborts and priority commands, the instruction accumulator); rules
// a script adds before this host is attached still come first, so a scenario can make a
// simulated host fail one command on purpose.
//
// Commands complete on the next pass of the event loop. A touch query on a manual machine
// waits for the operator (pressTouch) unless the operator is scripted (autoTouch).
class SimulatedHost {
public:
    // The address the host's DataAddress returns unless its core data already has one: its
    // result block (the data rows the interpreter fills, "DT" deviations included) is
    // registered under it for the report graphic. A fixed number, so that a run repeats.
    static constexpr int32_t ResultBlockAddress = 0x51D0;

    struct Options {
        QString feature;          // the workpiece feature the operator measures
        double probeRadius = 1.0; // millimetres
        NoiseModel noise;         // exact unless set
        bool dcc = false;
        bool autoTouch = true;    // a scripted operator touches at once on a manual machine
    };

    // Installs the simulation on `host`; the host must outlive this object's use.
    SimulatedHost(ScriptedHost &host, const Options &options);
    ~SimulatedHost();
    SimulatedHost(const SimulatedHost &) = delete;
    SimulatedHost &operator=(const SimulatedHost &) = delete;

    SimulatedMachine &machine() { return *m_machine; }
    CommandInterpreter &interpreter() { return *m_interpreter; }
    ScriptedHost &host() { return m_host; }

    // The operator presses Touch: the open touch query completes with a touch. False when the
    // host is not waiting for one.
    bool pressTouch();
    // The operator presses Delete: the open touch query completes without a touch, asking the
    // agent to delete its last point. False when the host is not waiting for a touch.
    bool pressDelete();

private:
    ScriptedHost &m_host;
    std::unique_ptr<SimulatedMachine> m_machine;
    std::unique_ptr<CommandInterpreter> m_interpreter;
};

} // namespace sim
} // namespace quorvane

#pragma once

#include "automation/Dispatch.h"
#include "host/ScriptedHost.h"
#include "scenario/RunHost.h"
#include "scenario/Scenario.h"
#include "scenario/Transcript.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quorvane {

namespace sim {
class SimulatedHost;
}

// The host a scenario describes: a scripted host answering by the scenario's rules (or the
// simulated CMM when the scenario measures the workpiece), whose every call from the agent
// becomes a transcript line. It is the same in the run's process and in a host process of its
// own; only where its lines go and who runs its deferred work differ.
class ScenarioHost : public RunHost {
public:
    struct Events {
        std::function<void(const Transcript::Fields &)> line;
        // After the line of a CommandPost: the command takes host time.
        std::function<void()> posted;
        // A part-program block the agent handed over, before its line.
        std::function<void(const QStringList &)> instructions;
    };

    // Throws ScenarioError for a workpiece feature the test block does not have.
    // `programInformationPath`: the file the host names to the agent, when the scenario has one.
    ScenarioHost(const Scenario &scenario, const QString &programInformationPath, Events events);
    ~ScenarioHost() override;
    ScenarioHost(const ScenarioHost &) = delete;
    ScenarioHost &operator=(const ScenarioHost &) = delete;

    // Throws ScenarioError when the scenario's host cannot be composed.
    static void check(const Scenario &scenario);

    bool startAgent(const QString &command) override { return m_host.startAgent(command); }
    // Whether the agent has reported AgentComplete.
    bool agentCompleted() const { return m_host.agentCompleted().has_value(); }
    void terminateAgent() override { m_host.terminateAgent(); }
    DispatchPtr localAgent() const override { return m_host.agent(); }
    QStringList finish() override;

    ScriptedHost &scriptedHost() { return m_host; }
    // The simulated CMM, when the scenario measures the workpiece.
    sim::SimulatedHost *simulated() { return m_simulated.get(); }

private:
    void onEntry(const HostTranscript::Entry &e, const AutomationError *error);

    Events m_events;
    ScriptedHost m_host;
    std::unique_ptr<sim::SimulatedHost> m_simulated;
};

} // namespace quorvane

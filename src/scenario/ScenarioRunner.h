#pragma once

#include "scenario/HostChildProcess.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioAgentLink.h"
#include "scenario/ScenarioWindowDriver.h"
#include "wizard/AgentProcess.h"
#include "scenario/Transcript.h"
#include "simhost/BuiltFeature.h"
#include "simhost/CommandInterpreter.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorvane {

// What a run produced: its transcript and whether the agent hung (the scenario's time limit of
// host-clock time passed before the measurement ended).
struct ScenarioResult {
    Transcript transcript;
    bool hung = false;
    // The part program: the instruction blocks the agent handed to the host, in order.
    std::vector<QStringList> instructionBlocks;
    // With a simulated host: its feature stack at the end (the last built on top) and the
    // reports it printed (when the host ran in this process), and what it logged (refused
    // commands, prompts answered).
    std::vector<sim::BuiltFeature> features;
    std::vector<sim::PrintedReport> reports;
    QStringList hostLog;
};

// Plays one scenario: composes the agent process headless exactly as the agent program does,
// with a scripted host, a private registry store imported from the scenario, the string tables
// of a directory, the operator's actions and a clock of its own, and runs one measurement from
// the host's Initialize to its Terminate. Needs a QCoreApplication on the calling thread; one
// run at a time per process (the agent process's state is process-wide).
class ScenarioRunner {
public:
    struct Options {
        // Where the string tables (ENU41000.strings, ...) are.
        QString stringsDirectory;
        // Each command the agent posts takes this much host-clock time; each time the agent
        // has nothing to do but wait, this much passes.
        qint64 postCostMs = 1;
        qint64 idleStepMs = 10;
        // The process's collaborators (none: the headless ones); the window is always the
        // driver's.
        std::function<AgentCollaborators()> collaborators;
        // The window the operator acts on (none: the headless window).
        std::function<std::unique_ptr<ScenarioWindowDriver>()> windowDriver;
        // The link the host reaches its agent across (none: direct calls in this process). Made
        // once the run's registry and host are in place, just before the host starts the agent.
        std::function<std::unique_ptr<ScenarioAgentLink>()> agentLink;
        // The host in a child process of its own (none: in this process, as the agent); the
        // agent stays here, where the operator sees its window. The run fills in the program
        // information file. Not with an agent link, nor with a window that draws the host's data.
        std::optional<HostChildProcess::Options> hostProcess;
    };

    ScenarioRunner(Scenario scenario, Options options);
    // Throws ScenarioError for a scenario whose registry text does not import.
    ScenarioResult run();

private:
    Scenario m_scenario;
    Options m_options;
};

} // namespace quorvane

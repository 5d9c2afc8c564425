#pragma once

#include "automation/ScopedOverride.h"
#include "wizard/AgentProcess.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace quorvane {

// The agent process composed for a person at the simulated host, for as long as the host's
// window is open: a private registry store imported from the shipped sample settings (so that
// the operator's own registry is never written), the string tables, the automation classes the
// host creates by name, and the agent's collaborators. The host itself (a ScriptedHost with a
// SimulatedHost on it) is the window's; it starts one agent per measurement.
class SimulatedSession {
public:
    struct Options {
        QString stringsDirectory;
        QString sampleRegistryFile; // may be empty
    };

    // Throws ScenarioError when the sample settings do not import.
    SimulatedSession(const Options &options, AgentCollaborators collaborators);
    ~SimulatedSession();
    SimulatedSession(const SimulatedSession &) = delete;
    SimulatedSession &operator=(const SimulatedSession &) = delete;

    // The headless wizard, answering its pages as the demo's operator does (the points needed
    // where the default falls short and the offset of an offset plane, the side the workpiece
    // shows on the axis page, Finish on the axis and results pages) while the person touches:
    // without a wizard window of its own nobody else could. `keyword` names the
    // measurement under way ("CIRCLE"); none: the first word of the command the agent was given
    // (an agent process serving a host that runs the demo).
    static AgentCollaborators headlessWizard(std::function<QString()> keyword);

    // The program information file the host hands the agent (empty at first): the agent keeps
    // its feature counters there, and hands the host a part program only when there is one.
    QString programInformationFile() const { return m_dir.filePath(QStringLiteral("program.ini")); }

private:
    QTemporaryDir m_dir;
    ScopedOverride<QString> m_registry;
    ScopedOverride<QString> m_programDirectory;
    ScopedOverride<AgentCollaborators> m_collaborators;
};

} // namespace quorvane

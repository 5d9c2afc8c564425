#pragma once

#include "bus/AgentChildProcess.h"
#include "scenario/ScenarioAgentLink.h"

#include <QString>
#include <QStringList>
#include <QTimer>

namespace quorvane {

// The agent program as a child process of the run's host: the agent's Measure lives there, the
// host's objects stay here and are called back across the connection. The child shares the
// run's private registry store and is given the run's string tables; whatever answers its
// wizard is named by `arguments` ("--operator demo").
class ChildAgentLink : public ScenarioAgentLink {
public:
    struct Options {
        QString program;          // the agent program
        QString stringsDirectory;
        QStringList arguments;
        QString bus;              // empty: peer to peer; else the bus the child serves on
        // Wall-clock time the child may serve before it is taken to hang and ended: the run's
        // own clock stands still while the agent works in another process.
        int lifetimeMs = 120000;
    };

    // Throws ScenarioError when the child does not start serving.
    explicit ChildAgentLink(const Options &options);

    DispatchPtr localAgent() const override { return {}; }
    bool agentInThisProcess() const override { return false; }
    bool connected() const override { return m_child.connected(); }

private:
    AgentChildProcess m_child;
    QTimer m_watchdog;
};

} // namespace quorvane

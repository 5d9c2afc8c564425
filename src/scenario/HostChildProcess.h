#pragma once

#include "automation/Dispatch.h"
#include "platform/DelayedCalls.h"
#include "scenario/RunHost.h"
#include "scenario/ScenarioHost.h"

#include <QProcess>
#include <QString>

#include <memory>

namespace quorvane {

class AgentServer;

// The host of a scenario run in a child process of its own, reached over D-Bus (a peer-to-peer
// connection, or a bus where the run serves under a name of its own): the agent lives in the run's process, served as the agent program serves it, and
// every call between host and agent crosses the connection, with the host's context and core
// data served back from the child.
//
// The two processes take turns, so a run gives the transcript it gives in one process. Each
// side waits for an answer serving only the calls across the connection. The child does nothing
// on its own: the work its host does later (a command that completes at the next pump or after
// a delay, the Terminate after AgentComplete) is handed to the run, which calls it back from its
// own event loop, at the moment the same work would run in one process, and on the run's clock.
class HostChildProcess : public RunHost {
public:
    struct Options {
        QString program;                // run as "PROGRAM serve-host SCENARIO --connect ADDRESS"
        QString scenarioFile;
        QString programInformationPath; // the run's file, when the scenario has one
        QString bus;                    // empty: peer to peer; else "session", "system" or an address
        int startMs = 20000;            // wall-clock time the child may take to attach
    };

    static const QString RunProgId;  // the run's object, created by the child
    // What the child passes to Line: a transcript line's fields as [name, value, name, value ...].
    static Variant wireLine(const Transcript::Fields &fields);

    // Throws ScenarioError when the child cannot be started or does not attach.
    HostChildProcess(Options options, ScenarioHost::Events events);
    ~HostChildProcess() override;
    HostChildProcess(const HostChildProcess &) = delete;
    HostChildProcess &operator=(const HostChildProcess &) = delete;

    bool startAgent(const QString &command) override;
    void terminateAgent() override;
    DispatchPtr localAgent() const override { return m_agent; }
    QStringList finish() override;

private:
    class RunObject;
    DispatchPtr host() const;
    void start();
    // Lets go of the child and waits for it to end (ending it when it does not).
    void close();
    void defer(int32_t id, qint64 delayMs);

    Options m_options;
    ScenarioHost::Events m_events;
    std::unique_ptr<AgentServer> m_server;
    QProcess m_process;
    DispatchPtr m_agent;
    DispatchPtr m_host; // the child's host, once it attached
    DelayedCalls m_later;
    QString m_busConnection; // on a bus: the run's connection to it
};

} // namespace quorvane

/*
 * Starts the agent program as a child process with options derived from the link's own, and kills
 * it when it serves longer than its allowed lifetime.
 */
#include "scenario/ChildAgentLink.h"

#include "platform/RegistryStore.h"
#include "scenario/ScenarioFile.h"

namespace quorvane {

namespace {

AgentChildProcess::Options childOptions(const ChildAgentLink::Options &o)
{
    AgentChildProcess::Options c;
    c.program = o.program;
    c.arguments = o.arguments;
    // The strings directory is added only when set, after the caller's own arguments.
    if (!o.stringsDirectory.isEmpty())
        c.arguments << QStringLiteral("--strings") << o.stringsDirectory;
    // Host and agent share one settings store, as on a machine: the run's private one.
    c.environment << QStringLiteral("QUORVANE_REGISTRY=") + RegistryStore::installedPath();
    c.bus = o.bus;
    return c;
}

} // namespace

ChildAgentLink::ChildAgentLink(const Options &options) : m_child(childOptions(options))
{
    QString error;
    if (!m_child.start(&error))
        throw ScenarioError(QStringLiteral("agent"), error);
    // Single-shot: the child is killed lifetimeMs after a successful start, whether or not it is
    // still busy. A failed start throws before the timer exists to run.
    m_watchdog.setSingleShot(true);
    m_watchdog.callOnTimeout([this] {
        qWarning("the agent process did not end its measurement within %d ms: ended", m_watchdog.interval());
        m_child.kill();
    });
    m_watchdog.start(options.lifetimeMs);
}

} // namespace quorvane

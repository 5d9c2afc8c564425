/*
 * Serves the run's agent and core data over this process's own D-Bus loopback, and throws
 * ScenarioError when the loopback cannot start.
 */
#include "scenario/LoopbackAgentLink.h"

#include "agent/Measure.h"
#include "host/ScriptedHost.h"
#include "scenario/ScenarioFile.h"

namespace quorvane {

LoopbackAgentLink::LoopbackAgentLink()
    : m_loopback({{QStringLiteral("Quorvane.Measure")},
                  [this](QStringView) {
                      // Every creation of the agent replaces m_agent, so localAgent returns the
                      // latest one.
                      m_agent = std::make_shared<Measure>();
                      return m_agent;
                  }},
                 {{QStringLiteral("XobCoreData.XobCoreData")}, [](QStringView) -> DispatchPtr {
                      ScriptedHost *host = ScriptedHost::current();
                      return host ? host->createCoreData() : nullptr;
                  }})
{
    QString error;
    if (!m_loopback.start(&error))
        throw ScenarioError(QStringLiteral("agent"), QStringLiteral("cannot serve the agent over D-Bus: %1").arg(error));
}

} // namespace quorvane

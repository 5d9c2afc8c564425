/*
 * Registers both creatable agent classes with the process-wide class registry; each factory makes
 * a new shared object for every creation.
 */
#include "agent/AgentClasses.h"

#include "agent/Application.h"
#include "agent/Measure.h"
#include "automation/ClassRegistry.h"

namespace quorvane {

void registerAgentClasses()
{
    ClassRegistry &registry = ClassRegistry::instance();
    registry.registerClass(QStringLiteral("Quorvane.Measure"), [] { return std::make_shared<Measure>(); });
    registry.registerClass(QStringLiteral("Quorvane.Application"), [] { return std::make_shared<Application>(); });
}

} // namespace quorvane

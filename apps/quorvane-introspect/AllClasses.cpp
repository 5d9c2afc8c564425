/*
 * Registers the creatable classes of the agent, host, feature library and graphics, in that order,
 * each module through its own registration function.
 */
#include "AllClasses.h"

#include "agent/AgentClasses.h"
#include "featurelib/FeatureLibraryClasses.h"
#include "graphics/GraphicsClasses.h"
#include "host/HostClasses.h"

namespace quorvane {

void registerAllClasses()
{
    registerAgentClasses();
    registerHostClasses();
    registerFeatureLibraryClasses();
    registerGraphicsClasses();
}

} // namespace quorvane

/*
 * Registers the core-data class name with a factory that binds each new object to the newest live
 * scripted host, or yields null without one.
 */
#include "host/HostClasses.h"

#include "automation/ClassRegistry.h"
#include "host/ScriptedHost.h"

namespace quorvane {

void registerHostClasses()
{
    ClassRegistry::instance().registerClass(QStringLiteral("XobCoreData.XobCoreData"), []() -> DispatchPtr {
        ScriptedHost *host = ScriptedHost::current();
        return host ? host->createCoreData() : nullptr;
    });
}

} // namespace quorvane

/*
 * Registers the library class under its name with the process-wide ClassRegistry. Each creation by
 * that name builds a separate FeatureLibraryObject, with its own feature and list, returned as a
 * DispatchPtr.
 */
#include "featurelib/FeatureLibraryClasses.h"

#include "automation/ClassRegistry.h"
#include "featurelib/FeatureLibraryObject.h"

namespace quorvane {

void registerFeatureLibraryClasses()
{
    ClassRegistry::instance().registerClass(QStringLiteral("VRDLibrary.VRDLibrary"),
                                            []() -> DispatchPtr { return std::make_shared<FeatureLibraryObject>(); });
}

} // namespace quorvane

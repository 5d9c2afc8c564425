/*
 * Each creation by that name runs the lambda, so every caller gets its own shared PartGraphic.
 */
#include "graphics/GraphicsClasses.h"

#include "automation/ClassRegistry.h"
#include "graphics/PartGraphic.h"

namespace quorvane {

void registerGraphicsClasses()
{
    ClassRegistry::instance().registerClass(QStringLiteral("Quorvane.PartGraphic"),
                                            [] { return std::make_shared<PartGraphic>(); });
}

} // namespace quorvane

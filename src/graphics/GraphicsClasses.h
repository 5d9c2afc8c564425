#pragma once

namespace quorvane {

// Makes the graphics subsystem's public classes creatable by name ("Quorvane.PartGraphic").
// Called once at start-up; calling it again re-registers the same factories.
void registerGraphicsClasses();

} // namespace quorvane

#pragma once

namespace quorvane {

// Makes the host's classes creatable by name: "XobCoreData.XobCoreData" yields a core-data
// object bound to the current scripted host (creation fails with 429 while there is none).
void registerHostClasses();

} // namespace quorvane

#pragma once

namespace quorvane {

// Registers every class this build can create by name: the agent's public classes and the
// part graphic, and the stand-ins for the host and the maker's libraries.
void registerAllClasses();

} // namespace quorvane

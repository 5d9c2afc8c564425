#pragma once

namespace quorvane {

// Registers the agent's creatable classes "Quorvane.Measure" and "Quorvane.Application".
void registerAgentClasses();

} // namespace quorvane

#pragma once

namespace quorvane {

class Agent;

// Builds the feature from the touches with the host (step 5), or defines it by its type when no
// touch was taken. True when the sequence ran through or the operator or host ended it (the step
// machine tells those apart by the agent's flags); false only when the host failed to build the
// feature, so that the step machine measures again rather than hand on a feature not built.
// A type outside the catalogue has no sequence and nothing to fail.
bool ComputeFeature(Agent &agent);

} // namespace quorvane

#pragma once

namespace quorvane {

class Agent;

// Builds the measured feature from the touches with the host (step 5): true when the host built
// it. A feature whose sequence does not exist yet reports failure, never success, so the step
// machine measures again rather than hand on a feature that was not built.
bool ComputeFeature(Agent &agent);

} // namespace quorvane

#pragma once

#include <cstdint>

namespace quorvane {

class Agent;

// The step routines of the wizard (set-up, measure, teach, extras, compute, commands, finish)
// that MainThread runs, one call per step.
class WizardSteps {
public:
    virtual ~WizardSteps() = default;
    // Runs step 1..7, sets the agent's next step, and returns true when the measurement is
    // complete.
    virtual bool run(Agent &agent, int16_t step) = 0;
};

} // namespace quorvane

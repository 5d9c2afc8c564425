#pragma once

#include "wizard/WizardSteps.h"

#include <QString>

namespace quorvane {

class Agent;

// The seven steps of one measurement: set-up and drive moves (1), measuring (2) or teaching (3)
// the touches, the offline extras (4), building the feature (5), making the command list (6),
// and the report with the hand-over of the finished instructions (7). Each step sets the step
// that follows and returns true only when the measurement is complete.
class StepMachine : public WizardSteps {
public:
    bool run(Agent &agent, int16_t step) override;

    static bool StepInitialize(Agent &agent);
    static bool StepMeasure(Agent &agent);
    static bool StepTeach(Agent &agent);
    static bool StepExtras(Agent &agent);
    static bool StepCompute(Agent &agent);
    static bool StepCommands(Agent &agent);
    static bool StepFinish(Agent &agent);

private:
    // The extras loop after the touches: the offsets are asked for again while the operator
    // declines to go on without them. Returns false when the step must end at once.
    static bool ExtrasLoop(Agent &agent, bool leaveOnTeachToggle, bool *teachToggled);
    // Empties the library's touches before the points are taken again.
    static void DropTouches(Agent &agent);
    // Runs the report on the results page; returns the feature name and whether the operator
    // asked to measure again. False when the step ended (cancelled or terminated).
    static bool RunReport(Agent &agent, QString &featureName, bool &back);
};

} // namespace quorvane

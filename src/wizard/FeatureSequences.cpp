/*
 * Sends step 5 to the sequence for the agent's feature type. Circle, ellipse, offset plane, step
 * cylinder and width go to their own sequences; every other type runs its row through the
 * skeleton. `ComputeFeature` turns only HostFailed into false.
 */
#include "wizard/FeatureSequences.h"

#include "interfaces/FeatureTypes.h"
#include "wizard/Agent.h"
#include "wizard/DepartingSequences.h"
#include "wizard/FeatureSequence.h"
#include "wizard/SequenceRow.h"

namespace quorvane {

namespace {

SequenceResult computeByType(FeatureSequence &sequence, int16_t featureType)
{
    namespace ft = featuretypes;
    switch (featureType) {
    case ft::Circle: return sequences::ComputeCircle(sequence);
    case ft::Ellipse: return sequences::ComputeEllipse(sequence);
    case ft::OffsetPlane: return sequences::ComputeOffsetPlane(sequence);
    case ft::StepCylinder: return sequences::ComputeStepCylinder(sequence);
    case ft::Width: return sequences::ComputeWidth(sequence);
    default:
        // A type with no table row posts nothing and ends Done.
        if (const SequenceRow *row = SequenceRow::find(featureType))
            return sequence.run(*row);
        return SequenceResult::Done;
    }
}

} // namespace

bool ComputeFeature(Agent &agent)
{
    FeatureSequence sequence(agent);
    return computeByType(sequence, agent.state().feature.featureType) == SequenceResult::Done;
}

} // namespace quorvane

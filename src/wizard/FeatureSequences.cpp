#include "wizard/FeatureSequences.h"

namespace quorvane {

bool ComputeFeature(Agent &)
{
    return false;
}

} // namespace quorvane

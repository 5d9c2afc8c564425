#pragma once

#include "simhost/FitBase.h"

namespace quorvane::fit {

// The plane through the centroid normal to the points' least principal direction (SVD).
class PlaneFit : public FitBase {
public:
    using FitBase::FitBase;
    Result fit(const PointSet &points) const;
};

} // namespace quorvane::fit

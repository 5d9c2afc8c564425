#pragma once

#include "simhost/FitBase.h"

namespace quorvane::fit {

// Start: the algebraic sphere.
class SphereFit : public FitBase {
public:
    using FitBase::FitBase;
    Result fit(const PointSet &points) const;
};

} // namespace quorvane::fit

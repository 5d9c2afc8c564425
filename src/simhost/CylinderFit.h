#pragma once

#include "simhost/FitBase.h"

namespace quorvane::fit {

// Start: the axis direction minimizing an algebraic cylinder error over a hemisphere of
// directions, then the algebraic circle of the points projected along it.
class CylinderFit : public FitBase {
public:
    using FitBase::FitBase;
    Result fit(const PointSet &points) const;
};

} // namespace quorvane::fit

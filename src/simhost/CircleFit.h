#pragma once

#include "simhost/FitBase.h"

namespace quorvane::fit {

// A circle in a working plane, or in space: the least-squares plane through the points, then
// the circle of the points projected on it. Start: the algebraic (Kasa) circle.
class CircleFit : public FitBase {
public:
    using FitBase::FitBase;
    Result fit(const PointSet &points) const;
};

} // namespace quorvane::fit

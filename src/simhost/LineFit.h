#pragma once

#include "simhost/FitBase.h"

namespace quorvane::fit {

// The line through the centroid along the points' principal direction (closed form, SVD).
// In a working plane: the 2-D line of the projected points, with signed residuals.
class LineFit : public FitBase {
public:
    using FitBase::FitBase;
    Result fit(const PointSet &points) const;
};

} // namespace quorvane::fit

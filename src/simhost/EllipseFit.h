#pragma once

#include "simhost/FitBase.h"

namespace quorvane::fit {

// An ellipse in a working plane, or in space on the least-squares plane as the circle.
// Start: the direct least-squares ellipse (Fitzgibbon, in Halir and Flusser's stable form).
class EllipseFit : public FitBase {
public:
    using FitBase::FitBase;
    Result fit(const PointSet &points) const;
};

} // namespace quorvane::fit

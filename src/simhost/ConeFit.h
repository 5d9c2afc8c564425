#pragma once

#include "simhost/FitBase.h"

namespace quorvane::fit {

// Start: as the cylinder, with the algebraic cone error (the opening constrained to a real
// cone, which keeps spheres out of the search).
class ConeFit : public FitBase {
public:
    using FitBase::FitBase;
    Result fit(const PointSet &points) const;
};

} // namespace quorvane::fit

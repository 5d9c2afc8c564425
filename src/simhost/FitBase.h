#pragma once
// What every fit class holds: its options. Each is configured with Options and fits a point set:
//
//   fit::Result r = fit::CircleFit({.plane = fit::WorkPlane::XY}).fit(points);
//
// Every fit works on the points moved to their centroid and scaled to unit size, so the
// results do not depend on where the part lies on the table or on the unit of length.

#include "simhost/Fit.h"

namespace quorvane::fit {

class FitBase {
public:
    explicit FitBase(Options options = {}) : m_options(options) {}
    const Options &options() const { return m_options; }

protected:
    Options m_options;
};

} // namespace quorvane::fit

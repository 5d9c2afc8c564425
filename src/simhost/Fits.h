#pragma once
// One class per fitted shape. Each is configured with Options and fits a point set:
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

// The line through the centroid along the points' principal direction (closed form, SVD).
// In a working plane: the 2-D line of the projected points, with signed residuals.
class LineFit : public FitBase {
public:
    using FitBase::FitBase;
    Result fit(const PointSet &points) const;
};

// The plane through the centroid normal to the points' least principal direction (SVD).
class PlaneFit : public FitBase {
public:
    using FitBase::FitBase;
    Result fit(const PointSet &points) const;
};

// A circle in a working plane, or in space: the least-squares plane through the points, then
// the circle of the points projected on it. Start: the algebraic (Kasa) circle.
class CircleFit : public FitBase {
public:
    using FitBase::FitBase;
    Result fit(const PointSet &points) const;
};

// An ellipse in a working plane, or in space on the least-squares plane as the circle.
// Start: the direct least-squares ellipse (Fitzgibbon, in Halir and Flusser's stable form).
class EllipseFit : public FitBase {
public:
    using FitBase::FitBase;
    Result fit(const PointSet &points) const;
};

// Start: the algebraic sphere.
class SphereFit : public FitBase {
public:
    using FitBase::FitBase;
    Result fit(const PointSet &points) const;
};

// Start: the axis direction minimizing an algebraic cylinder error over a hemisphere of
// directions, then the algebraic circle of the points projected along it.
class CylinderFit : public FitBase {
public:
    using FitBase::FitBase;
    Result fit(const PointSet &points) const;
};

// Start: as the cylinder, with the algebraic cone error (the opening constrained to a real
// cone, which keeps spheres out of the search).
class ConeFit : public FitBase {
public:
    using FitBase::FitBase;
    Result fit(const PointSet &points) const;
};

} // namespace quorvane::fit

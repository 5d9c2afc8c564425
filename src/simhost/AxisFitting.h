#pragma once
// What the cylinder and the cone fits share. Both are parameterized about their current axis, as
// in Forbes's "Least-squares best-fit geometric elements" (NPL DITC 140/89): each step moves the
// axis point in the plane normal to the axis and tilts the axis, so no parameter is singular for
// any pose. After each step the axis point moves along the axis to the level of the points'
// centroid. Internal to the fits.

#include "simhost/FitSupport.h"

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace quorvane::fit::detail {

struct LocalFrame {
    Eigen::Matrix3d B; // rows u, v, n
    explicit LocalFrame(const Eigen::Vector3d &n)
    {
        Eigen::Vector3d u, v;
        completeBasis(n, u, v);
        B.row(0) = u;
        B.row(1) = v;
        B.row(2) = n;
    }
};

// The distance e of a point from the axis (p, n) and its level f along it.
struct AxisCoordinates {
    double e, f;
    AxisCoordinates(const Eigen::Vector3d &x, const Eigen::Vector3d &p, const Eigen::Vector3d &n)
    {
        const Eigen::Vector3d d = x - p;
        f = n.dot(d);
        e = (d - n * f).norm();
    }
};

// A point in the frame of the axis: across it (x, y), its distance e from it, and along it z.
// One pass per linearization, point by point: no temporaries the size of the points.
struct FramePoint {
    double x, y, z, e, xe, ye;
    FramePoint(const LocalFrame &frame, const Eigen::Vector3d &x0, const Eigen::Vector3d &p)
    {
        const Eigen::Vector3d l = frame.B * (x0 - p);
        x = l.x();
        y = l.y();
        z = l.z();
        e = std::sqrt(x * x + y * y);
        const double inv = 1 / std::max(e, std::numeric_limits<double>::min());
        xe = x * inv;
        ye = y * inv;
    }
};

// Residual e - r.
struct CylinderModel {
    static constexpr int ParameterCount = 5;
    const Eigen::Matrix3Xd *X = nullptr;
    Eigen::Vector3d p, n;
    double r = 0;

    void linearize(Eigen::Matrix<double, Eigen::Dynamic, 5> &J, Eigen::VectorXd &res) const
    {
        const LocalFrame frame(n);
        for (Eigen::Index i = 0; i < X->cols(); ++i) {
            const FramePoint q(frame, X->col(i), p);
            res(i) = q.e - r;
            J(i, 0) = -q.xe;
            J(i, 1) = -q.ye;
            J(i, 2) = -q.xe * q.z;
            J(i, 3) = -q.ye * q.z;
            J(i, 4) = -1;
        }
    }
    CylinderModel stepped(const Eigen::Matrix<double, 5, 1> &d) const
    {
        const LocalFrame frame(n);
        CylinderModel m = *this;
        m.p = p + d(0) * frame.B.row(0).transpose() + d(1) * frame.B.row(1).transpose();
        m.n = (n + d(2) * frame.B.row(0).transpose() + d(3) * frame.B.row(1).transpose()).normalized();
        m.r = r + d(4);
        m.p -= m.p.dot(m.n) * m.n;
        return m;
    }
    bool residuals(Eigen::VectorXd &res) const
    {
        res.resize(X->cols());
        for (Eigen::Index i = 0; i < X->cols(); ++i)
            res(i) = AxisCoordinates(X->col(i), p, n).e - r;
        return true;
    }
};

// Residual e cos(psi) - f sin(psi) - s: the signed distance from the cone of half angle psi whose
// radius at the axis point p is s / cos(psi), widening toward +n when psi > 0.
struct ConeModel {
    static constexpr int ParameterCount = 6;
    const Eigen::Matrix3Xd *X = nullptr;
    Eigen::Vector3d p, n;
    double psi = 0, s = 0;

    void linearize(Eigen::Matrix<double, Eigen::Dynamic, 6> &J, Eigen::VectorXd &res) const
    {
        const LocalFrame frame(n);
        const double c = std::cos(psi), sn = std::sin(psi);
        for (Eigen::Index i = 0; i < X->cols(); ++i) {
            const FramePoint q(frame, X->col(i), p);
            res(i) = q.e * c - q.z * sn - s;
            J(i, 0) = -c * q.xe;
            J(i, 1) = -c * q.ye;
            J(i, 2) = -c * q.xe * q.z - sn * q.x;
            J(i, 3) = -c * q.ye * q.z - sn * q.y;
            J(i, 4) = -sn * q.e - c * q.z;
            J(i, 5) = -1;
        }
    }
    ConeModel stepped(const Eigen::Matrix<double, 6, 1> &d) const
    {
        const LocalFrame frame(n);
        ConeModel m = *this;
        m.p = p + d(0) * frame.B.row(0).transpose() + d(1) * frame.B.row(1).transpose();
        m.n = (n + d(2) * frame.B.row(0).transpose() + d(3) * frame.B.row(1).transpose()).normalized();
        m.psi = psi + d(4);
        m.s = s + d(5);
        const double t = -m.p.dot(m.n);
        m.p += t * m.n;
        m.s += t * std::sin(m.psi);
        return m;
    }
    bool residuals(Eigen::VectorXd &res) const
    {
        res.resize(X->cols());
        const double c = std::cos(psi), sn = std::sin(psi);
        for (Eigen::Index i = 0; i < X->cols(); ++i) {
            const AxisCoordinates a(X->col(i), p, n);
            res(i) = a.e * c - a.f * sn - s;
        }
        return std::isfinite(psi) && std::isfinite(s);
    }
};

// The checks and the normalization both axis fits share.
Normalized<3> axisPoints(const PointSet &points, Shape shape, Spread3 &s);

// The algebraic circle of the points projected along w: axis point and radius.
bool projectedCircle(const Eigen::Matrix3Xd &X, const Eigen::Vector3d &w, Eigen::Vector3d &p, double &r);

// The start of a cone along w: the axis point C from the algebraic surface of revolution
// |y - C|^2 = a + b f + c f^2 (y the points projected along w, f their level; rank-revealing, as
// points on two levels leave a, b, c undetermined), then the radius at each level as a straight
// line r0 + k f through the points' distances from the axis: k = tan(psi).
bool coneStart(const Eigen::Matrix3Xd &X, const Eigen::Vector3d &w, Eigen::Vector3d &p, double &psi, double &s);

// Up to this many points the algebraic error has spurious minima near zero (the cone's family
// has seven parameters) and a true minimum with a narrow basin.
constexpr Eigen::Index FewPoints = 30;

[[noreturn]] void throwNoConvergence(Shape shape, int maxIterations);

// Levenberg-Marquardt from the start along each candidate axis whose algebraic error is near the
// lowest, or along every candidate when few points leave the search ambiguous; the fit with the
// least sum of squares wins. iterations: the linearizations of the winning run; residuals: its
// residuals.
template <class Model, class Start>
Model bestFit(const Eigen::Matrix3Xd &X, AxisSearch::Family family, const Spread3 &spread, const Start &start,
    Shape shape, int maxIterations, int &iterations, Eigen::VectorXd &residuals)
{
    const bool few = X.cols() <= FewPoints;
    const std::vector<AxisSearch::Candidate> candidates = AxisSearch(X, family).candidates(spread.V, few);
    const double near = 10 * candidates.front().error + 1e-12 * double(X.cols());
    std::optional<Model> best;
    double bestCost = std::numeric_limits<double>::infinity();
    Eigen::VectorXd res;
    for (const AxisSearch::Candidate &c : candidates) {
        if (!few && c.error > near)
            break;
        std::optional<Model> m = start(c.direction);
        if (!m)
            continue;
        const LmOutcome out = levenbergMarquardt(*m, X.cols(), maxIterations, res);
        if (!out.converged)
            continue;
        const double cost = res.squaredNorm();
        if (cost < bestCost) {
            bestCost = cost;
            best = m;
            iterations = out.iterations;
            residuals.swap(res);
        }
    }
    if (!best)
        throwNoConvergence(shape, maxIterations);
    return *best;
}

} // namespace quorvane::fit::detail

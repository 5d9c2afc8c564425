#pragma once
// What the fits share: moving the points to unit size, the checks for degenerate sets, the
// algebraic starts, the direction search of the axis fits and the Levenberg-Marquardt driver.
// Internal to the fits; tests reach it for the pieces they check on their own.

#include "simhost/Fit.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>

#include <cmath>
#include <vector>

namespace quorvane::fit::detail {

// Points moved to their centroid and divided by their RMS distance from it.
template <int Dim>
struct Normalized {
    Eigen::Matrix<double, Dim, 1> centroid;
    double scale = 1;
    Eigen::Matrix<double, Dim, Eigen::Dynamic> X;
};

// Throws Error(TooFewPoints) when the set has fewer points than the shape needs, and
// Error(Degenerate) when a coordinate is not finite.
void requirePoints(Shape shape, WorkPlane plane, const PointSet &points);

// Throws Error(Degenerate, "... coincide") when the points have no spread.
Normalized<3> normalize3(const PointSet &points, Shape shape);
Normalized<2> normalize2(const Eigen::Matrix2Xd &points, Shape shape);

// Singular values (descending) and right singular vectors of the normalized points.
struct Spread3 {
    Eigen::Vector3d sigma;
    Eigen::Matrix3d V;
};
Spread3 spread(const Eigen::Matrix3Xd &X);
struct Spread2 {
    Eigen::Vector2d sigma;
    Eigen::Matrix2d V;
};
Spread2 spread(const Eigen::Matrix2Xd &X);

// Points closer than this (relative to their size) to a line or a plane count as lying on it.
constexpr double FlatTolerance = 1e-9;

[[noreturn]] void throwCollinear(Shape shape);
[[noreturn]] void throwCoplanar(Shape shape);

// The point set of a planar shape (line in a working plane, circle, ellipse) in 2-D coordinates
// of its plane, normalized; the plane is the working plane or the least-squares plane.
struct PlanarPoints {
    Eigen::Vector3d origin;             // the centroid
    double scale = 1;
    Eigen::Matrix<double, 3, 2> axes;   // in-plane unit vectors u, v (u x v = normal)
    Eigen::Vector3d normal;             // oriented (see orientLargestPositive)
    Eigen::Matrix2Xd uv;                // normalized in-plane coordinates
    bool collinear = false;             // the projected points lie on a line
};
PlanarPoints planarPoints(const PointSet &points, WorkPlane plane, Shape shape);

// The unit normal of a working plane: XY +Z, YZ +X, ZX +Y.
Eigen::Vector3d workPlaneNormal(WorkPlane plane);

// Sign conventions of directions without a natural sense: the component of largest magnitude
// positive (normals); along the order the points were taken (lines and cylinder axes).
void orientLargestPositive(Eigen::Vector3d &d);
void orientAlong(Eigen::Vector3d &d, const Eigen::Vector3d &first, const Eigen::Vector3d &last, double scale);

// Two unit vectors completing n (unit) to a right-handed orthonormal basis, a smooth choice.
void completeBasis(const Eigen::Vector3d &n, Eigen::Vector3d &u, Eigen::Vector3d &v);

// The algebraic circle or sphere (Kasa): |x|^2 regressed on 1 and x.
template <int Dim>
struct Ball {
    Eigen::Matrix<double, Dim, 1> centre;
    double radius = 0;
    bool valid = false;
};
Ball<2> algebraicCircle(const Eigen::Matrix2Xd &X);
Ball<3> algebraicSphere(const Eigen::Matrix3Xd &X);

// The foot point of u on the axis-aligned ellipse with semi-axes a, b (any order) centred at the
// origin: the nearest point, the outward unit normal there, the signed distance (outside
// positive). After Eberly, "Distance from a point to an ellipse", with a monotone Newton root.
struct EllipseFoot {
    Eigen::Vector2d point;
    Eigen::Vector2d normal;
    double distance = 0;
};
EllipseFoot ellipseFoot(double a, double b, const Eigen::Vector2d &u);

// The same for many points of one ellipse, with what depends on the ellipse alone computed once.
class EllipseAxes {
public:
    EllipseAxes(double a, double b);
    EllipseFoot foot(const Eigen::Vector2d &u) const;

private:
    bool m_swap;        // a < b: the first coordinate is the minor axis
    double m_e0, m_e1;  // the semi-axes, e0 >= e1
    double m_inverse0, m_inverse1, m_r0, m_inverseR0; // 1 / e0, 1 / e1, (e0 / e1)^2, 1 / r0
};

// The direct least-squares ellipse of the points (Fitzgibbon; Halir and Flusser): centre, semi-
// axes and the angle of the first axis; valid is false when the conic is no real ellipse.
struct AlgebraicEllipse {
    Eigen::Vector2d centre;
    double a = 0, b = 0, angle = 0;
    bool valid = false;
};
AlgebraicEllipse algebraicEllipse(const Eigen::Matrix2Xd &X);

// The algebraic error of the best cylinder or cone with axis direction w, at constant cost per
// direction after one pass over the points. Cylinder: |x|^2 - (w.x)^2 regressed on 1 and the
// components of x normal to w (the algebraic circle of the points projected along w). Cone:
// |x|^2 regressed on 1, x and (w.x)^2 with a multiple gamma >= 1 (gamma = 1 / cos^2 of the half
// angle; the bound keeps spheres, which pass through any two coaxial circles, out of the search).
// Both are zero at the axis of points exactly on the shape. candidates() searches a hemisphere of
// directions and refines the best distinct ones.
class AxisSearch {
public:
    enum class Family { Cylinder, Cone };
    struct Candidate {
        double error;
        Eigen::Vector3d direction;
    };
    AxisSearch(const Eigen::Matrix3Xd &X, Family family);
    double error(const Eigen::Vector3d &w) const;
    // Distinct local minima of the error, the lowest first: descents from the best local minima
    // on a lattice of directions (a finer one when thorough) and from the principal axes.
    static constexpr std::size_t MaxSeeds = 6;
    std::vector<Candidate> candidates(const Eigen::Matrix3d &principalAxes, bool thorough) const;

private:
    Eigen::Vector3d refine(Eigen::Vector3d w, double &value, bool quadraticSteps) const;
    Family m_family;
    Eigen::Matrix3d m_xx;            // Gram of the centred points
    Eigen::Matrix<double, 3, 6> m_xq; // ... with the centred quadratic monomials
    Eigen::Matrix<double, 6, 6> m_qq; // of the monomials
    Eigen::Matrix<double, 6, 6> m_q;  // of the monomials residualized on 1 and x
    double m_cc = 0;                  // c' m_q c, c the monomials of |x|^2
};

// Levenberg-Marquardt on a model with ParameterCount parameters, linearized at its current state:
//   void linearize(Eigen::Matrix<double, Eigen::Dynamic, P> &J, Eigen::VectorXd &r) const;
//   Model stepped(const Eigen::Matrix<double, P, 1> &delta) const;
//   bool residuals(Eigen::VectorXd &r) const;   // false: the state is not a valid shape
// The model's coordinates are normalized, so the step tolerance is absolute. On a converged
// return r holds the residuals of the model's final state: the fits report them without
// another pass over the points.
//
// Far from the minimum a step is taken when it lowers the sum of squares. Near it the sum cannot
// see steps below about sqrt(eps * residual) (1e-9 of the size for 1% noise), while Gauss-Newton
// steps, computed from the gradient, stay exact: steps that small are taken as long as each is at
// most half the one before (the iteration contracts), and the fit ends when one is below 1e-12.
struct LmOutcome {
    int iterations = 0;
    bool converged = false;
};

constexpr double StepTolerance = 1e-12;
constexpr double PolishSteps = 1e-6;

template <class Model>
LmOutcome levenbergMarquardt(Model &model, Eigen::Index count, int maxIterations, Eigen::VectorXd &r)
{
    constexpr int P = Model::ParameterCount;
    using Jacobian = Eigen::Matrix<double, Eigen::Dynamic, P>;
    using Vector = Eigen::Matrix<double, P, 1>;
    using Matrix = Eigen::Matrix<double, P, P>;
    Jacobian J(count, P);
    r.resize(count);
    Eigen::VectorXd trialR(count), scratch(count);
    // The residuals always from residuals(), so that a trial compares with the same formula.
    if (!model.residuals(r) || !r.allFinite())
        return {};
    model.linearize(J, scratch);
    LmOutcome out{1, false};
    // J'J with a ridge far below any meaningful curvature, which keeps directions the points do
    // not determine (the angle of a round ellipse) from taking random steps; and J'r.
    Matrix A;
    Vector g;
    const auto normalEquations = [&](const Eigen::VectorXd &residuals) {
        // Coefficient by coefficient: with P columns a product kernel's packing costs more
        // than the dot products themselves.
        A.noalias() = J.transpose().lazyProduct(J);
        g.noalias() = J.transpose().lazyProduct(residuals);
        const double top = A.diagonal().maxCoeff();
        A.diagonal().array() += 1e-14 * top;
        return top > 0 && std::isfinite(top) && g.allFinite();
    };
    // model and r stay the last state that contracted.
    const auto polish = [&](Vector step) {
        Model current = model.stepped(step);
        for (;;) {
            if (out.iterations >= maxIterations || !current.residuals(trialR) || !trialR.allFinite())
                break;
            current.linearize(J, scratch);
            ++out.iterations;
            if (!normalEquations(trialR))
                break;
            const Vector next = A.ldlt().solve(-g);
            if (!next.allFinite() || next.norm() > 0.5 * step.norm())
                break; // no longer contracting: the last state that did is the minimum
            model = current;
            r.swap(trialR);
            if (next.norm() <= StepTolerance)
                break;
            step = next;
            current = current.stepped(step);
        }
        out.converged = true;
        return out;
    };
    double lambda = 1e-6;
    for (;;) {
        if (!normalEquations(r))
            return out; // no information: not converged
        const Vector scaling = A.diagonal();
        for (;;) {
            Matrix damped = A;
            damped.diagonal() += lambda * scaling;
            const Vector step = damped.ldlt().solve(-g);
            if (!step.allFinite()) {
                lambda *= 10;
                if (lambda > 1e16)
                    return out;
                continue;
            }
            if (step.norm() <= StepTolerance) {
                out.converged = true;
                return out;
            }
            Model trial = model.stepped(step);
            // The change of the sum of squares as a sum of (r' - r)(r' + r), which keeps the
            // precision of the residuals' differences.
            if (trial.residuals(trialR) && trialR.allFinite()
                && ((trialR - r).array() * (trialR + r).array()).sum() < 0) {
                model = std::move(trial);
                r.swap(trialR);
                lambda = std::max(lambda * 0.1, 1e-12);
                break;
            }
            if (lambda <= 1e-3 && step.norm() <= PolishSteps)
                return polish(step);
            lambda *= 10;
            if (lambda > 1e16) {
                // No step lowers the sum any more: a minimum to the precision of the numbers.
                out.converged = true;
                return out;
            }
        }
        if (out.iterations >= maxIterations)
            return out;
        model.linearize(J, scratch);
        ++out.iterations;
    }
}

// Fills form and rms from the residuals (form: max minus min, or twice the largest for a line
// in space), and checks that every number of the result is finite.
void finish(Result &result);

} // namespace quorvane::fit::detail

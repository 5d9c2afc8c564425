// The ellipse: Levenberg-Marquardt on centre, angle and semi-axes, with the exact orthogonal
// distance of every point (its foot point on the ellipse) as the residual. The derivative of a
// distance holds the foot point's curve parameter fixed: the distance is minimal in it.
#include "simhost/FitSupport.h"
#include "simhost/EllipseFit.h"

#include <numbers>
#include <vector>

namespace quorvane::fit {

using namespace detail;

namespace {

// The state the Levenberg-Marquardt driver steps: five parameters in the order centre x, centre y,
// angle, a, b, matching the Jacobian columns and the delta in stepped(). X points at the caller's
// planar points, so they must outlive the model.
struct EllipseModel {
    static constexpr int ParameterCount = 5;
    const Eigen::Matrix2Xd *X = nullptr;
    Eigen::Vector2d centre;
    double angle = 0, a = 1, b = 1;

    // A state with a non-positive or non-finite value has no residuals: residuals() returns false
    // for it, so the driver can reject that step.
    bool valid() const { return a > 0 && b > 0 && std::isfinite(a) && std::isfinite(b) && std::isfinite(angle) && centre.allFinite(); }

    // The foot points of this state, as residuals() found them: the driver always asks for the
    // residuals of a state before it linearizes it, and the feet are nearly all of the work.
    mutable std::vector<EllipseFoot> feet;

    // Moves a point into the ellipse's own frame, where a lies along x and b along y, by turning
    // its offset from the centre through minus the angle. With angle pi/2 (c 0, s 1), the offset
    // (0, 1) becomes (1, 0).
    Eigen::Vector2d local(Eigen::Index i, double c, double s) const
    {
        const Eigen::Vector2d d = X->col(i) - centre;
        return {c * d.x() + s * d.y(), -s * d.x() + c * d.y()};
    }

    void linearize(Eigen::Matrix<double, Eigen::Dynamic, 5> &J, Eigen::VectorXd &r) const
    {
        const double c = std::cos(angle), s = std::sin(angle);
        // The stored feet are reused only if there is one per point; otherwise, as after
        // stepped(), each foot is computed again here.
        const bool found = feet.size() == std::size_t(X->cols());
        const EllipseAxes axes(a, b);
        for (Eigen::Index i = 0; i < X->cols(); ++i) {
            const Eigen::Vector2d u = local(i, c, s);
            const EllipseFoot f = found ? feet[std::size_t(i)] : axes.foot(u);
            r(i) = f.distance;
            const Eigen::Vector2d &n = f.normal;
            // Columns 0 and 1 are the local normal turned back into the plane's frame and negated,
            // column 2 is the change from turning the point about the centre, and columns 3 and 4
            // come from stretching a semi-axis: f.point.x() / a is the cosine of the foot's
            // parameter.
            J(i, 0) = -(c * n.x() - s * n.y());
            J(i, 1) = -(s * n.x() + c * n.y());
            J(i, 2) = n.x() * u.y() - n.y() * u.x();
            J(i, 3) = -n.x() * f.point.x() / a;
            J(i, 4) = -n.y() * f.point.y() / b;
        }
    }
    EllipseModel stepped(const Eigen::Matrix<double, 5, 1> &delta) const
    {
        // The new state carries no feet, so residuals() has to run on it before linearize() can
        // reuse any.
        return {X, centre + delta.head<2>(), angle + delta(2), a + delta(3), b + delta(4), {}};
    }
    bool residuals(Eigen::VectorXd &r) const
    {
        // Cleared first, so that a state rejected as invalid keeps no feet from an earlier state.
        feet.clear();
        if (!valid())
            return false;
        const double c = std::cos(angle), s = std::sin(angle);
        r.resize(X->cols());
        feet.resize(std::size_t(X->cols()));
        const EllipseAxes axes(a, b);
        for (Eigen::Index i = 0; i < X->cols(); ++i) {
            feet[std::size_t(i)] = axes.foot(local(i, c, s));
            r(i) = feet[std::size_t(i)].distance;
        }
        return true;
    }
};

} // namespace

Result EllipseFit::fit(const PointSet &points) const
{
    requirePoints(Shape::Ellipse, m_options.plane, points);
    const PlanarPoints p = planarPoints(points, m_options.plane, Shape::Ellipse);
    if (p.collinear)
        throwCollinear(Shape::Ellipse);
    EllipseModel m;
    m.X = &p.uv;
    m.centre = Eigen::Vector2d::Zero();
    // Starts from the algebraic ellipse; failing that, from the algebraic circle with both
    // semi-axes equal to its radius and angle 0; if neither is valid, the fit throws.
    if (const AlgebraicEllipse start = algebraicEllipse(p.uv); start.valid) {
        m.centre = start.centre;
        m.angle = start.angle;
        m.a = start.a;
        m.b = start.b;
    } else if (const Ball<2> circle = algebraicCircle(p.uv); circle.valid) {
        m.centre = circle.centre;
        m.a = m.b = circle.radius;
    } else {
        throw Error(Error::Kind::Degenerate, "the points determine no ellipse");
    }
    Result r;
    r.shape = Shape::Ellipse;
    r.plane = m_options.plane;
    Eigen::VectorXd res;
    // Runs in the normalized planar coordinates; res holds the residuals of the final state.
    const LmOutcome out = levenbergMarquardt(m, p.uv.cols(), m_options.maxIterations, res);
    if (!out.converged) {
        throw Error(Error::Kind::NoConvergence,
            "the ellipse fit did not converge in " + std::to_string(m_options.maxIterations) + " iterations");
    }
    // Rejects a result whose semi-axes differ by a factor of more than 1e9 either way; the negated
    // comparisons also reject NaN.
    if (!m.valid() || !(m.b > 1e-9 * m.a) || !(m.a > 1e-9 * m.b))
        throw Error(Error::Kind::Degenerate, "the points determine no ellipse (it flattens to a line)");
    r.iterations = out.iterations;
    double angle = m.angle;
    double a = m.a, b = m.b;
    // Makes a the major semi-axis. Swapping turns the major axis by 90 degrees: a 1, b 2 at angle
    // 0 becomes a 2, b 1 at pi/2.
    if (a < b) {
        std::swap(a, b);
        angle += std::numbers::pi / 2;
    }
    // Maps the centre back into space: the plane's axes lift it into 3D, then the scale and origin
    // undo the normalization.
    r.point = p.origin + p.scale * (p.axes * m.centre);
    r.direction = p.normal;
    r.diameters = {2 * a * p.scale, 2 * b * p.scale};
    r.majorAxis = p.axes * Eigen::Vector2d(std::cos(angle), std::sin(angle));
    orientLargestPositive(r.majorAxis);
    r.residuals = res * p.scale;
    finish(r);
    return r;
}

} // namespace quorvane::fit

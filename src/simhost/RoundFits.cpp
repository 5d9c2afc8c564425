// The circle and the sphere: Levenberg-Marquardt on the centre and the radius from the
// algebraic (Kasa) start; the residual of a point is its distance from the centre minus the radius.
#include "simhost/FitSupport.h"
#include "simhost/Fits.h"

#include <limits>

namespace quorvane::fit {

using namespace detail;

namespace {

// Residual model for levenbergMarquardt: the parameters are the Dim centre coordinates followed by
// the radius, and a point's residual is its distance from the centre minus the radius. X points at
// the caller's points, which must outlive the model.
template <int Dim>
struct BallModel {
    static constexpr int ParameterCount = Dim + 1;
    using Points = Eigen::Matrix<double, Dim, Eigen::Dynamic>;
    using Vector = Eigen::Matrix<double, Dim, 1>;
    const Points *X = nullptr;
    Vector centre;
    double radius = 0;

    // Jacobian of |x−c|−R: ∂/∂c_k = −(x_k−c_k)/ρ and ∂/∂R = −1. ρ is floored at the smallest
    // positive normal double, so a point exactly on the centre gives a zero row instead of a
    // division by zero.
    void linearize(Eigen::Matrix<double, Eigen::Dynamic, ParameterCount> &J, Eigen::VectorXd &r) const
    {
        const Points D = X->colwise() - centre;
        const Eigen::ArrayXd rho = D.colwise().norm().transpose();
        r = rho - radius;
        const Eigen::ArrayXd inv = rho.max(std::numeric_limits<double>::min()).inverse();
        for (int k = 0; k < Dim; ++k)
            J.col(k) = -(D.row(k).transpose().array() * inv);
        J.col(Dim).setConstant(-1);
    }
    // Returns a new model and leaves this one unchanged; the first Dim entries of delta move the
    // centre, the last moves the radius.
    BallModel stepped(const Eigen::Matrix<double, ParameterCount, 1> &delta) const
    {
        return {X, centre + delta.template head<Dim>(), radius + delta(Dim)};
    }
    bool residuals(Eigen::VectorXd &r) const
    {
        r = (X->colwise() - centre).colwise().norm().transpose().array() - radius;
        return true;
    }
};

// Starts from the algebraic circle or sphere; throws Degenerate when that start is invalid and
// NoConvergence when the iteration does not converge within maxIterations. iterations is written
// only on success.
template <int Dim>
BallModel<Dim> solveBall(const Eigen::Matrix<double, Dim, Eigen::Dynamic> &X, Shape shape, int maxIterations, int &iterations)
{
    Ball<Dim> start;
    if constexpr (Dim == 2)
        start = algebraicCircle(X);
    else
        start = algebraicSphere(X);
    if (!start.valid)
        throw Error(Error::Kind::Degenerate, "the points determine no " + std::string(shapeName(shape)));
    BallModel<Dim> model{&X, start.centre, start.radius};
    const LmOutcome out = levenbergMarquardt(model, X.cols(), maxIterations);
    if (!out.converged) {
        throw Error(Error::Kind::NoConvergence, "the " + std::string(shapeName(shape)) + " fit did not converge in "
                + std::to_string(maxIterations) + " iterations");
    }
    iterations = out.iterations;
    return model;
}

} // namespace

Result CircleFit::fit(const PointSet &points) const
{
    requirePoints(Shape::Circle, m_options.plane, points);
    // The fit runs on the scaled 2-D uv coordinates; centre, diameter and residuals are mapped
    // back through p.axes and p.scale.
    const PlanarPoints p = planarPoints(points, m_options.plane, Shape::Circle);
    if (p.collinear)
        throwCollinear(Shape::Circle);
    Result r;
    r.shape = Shape::Circle;
    r.plane = m_options.plane;
    const BallModel<2> m = solveBall<2>(p.uv, Shape::Circle, m_options.maxIterations, r.iterations);
    r.point = p.origin + p.scale * (p.axes * m.centre);
    r.direction = p.normal;
    r.diameter = 2 * m.radius * p.scale;
    Eigen::VectorXd res;
    m.residuals(res);
    r.residuals = res * p.scale;
    finish(r);
    return r;
}

Result SphereFit::fit(const PointSet &points) const
{
    requirePoints(Shape::Sphere, WorkPlane::Space, points);
    const Normalized<3> n = normalize3(points, Shape::Sphere);
    const Spread3 s = spread(n.X);
    // Collinear points are rejected before coplanar ones: a tiny sigma(1) means the points lie on
    // a line, a tiny sigma(2) alone means they lie on a plane, and neither determines a sphere.
    if (!(s.sigma(1) > FlatTolerance * s.sigma(0)))
        throwCollinear(Shape::Sphere);
    if (!(s.sigma(2) > FlatTolerance * s.sigma(0)))
        throwCoplanar(Shape::Sphere);
    Result r;
    r.shape = Shape::Sphere;
    const BallModel<3> m = solveBall<3>(n.X, Shape::Sphere, m_options.maxIterations, r.iterations);
    // The centre was found in normalized coordinates, relative to the centroid and divided by
    // n.scale, so it is scaled and shifted back.
    r.point = n.centroid + n.scale * m.centre;
    // The pole of the measured cap: from the centre toward the points' centroid.
    const Eigen::Vector3d pole = -m.centre;
    // When the centre lies on the centroid, within 1e-9 in normalized units, there is no pole
    // direction and +Z is used.
    r.direction = pole.norm() > 1e-9 ? Eigen::Vector3d(pole.normalized()) : Eigen::Vector3d::UnitZ();
    r.diameter = 2 * m.radius * n.scale;
    Eigen::VectorXd res;
    m.residuals(res);
    r.residuals = res * n.scale;
    finish(r);
    return r;
}

} // namespace quorvane::fit

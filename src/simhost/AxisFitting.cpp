// The pieces of the axis fits that are not templates.
#include "simhost/AxisFitting.h"

#include <Eigen/QR>

#include <string>

namespace quorvane::fit::detail {

Normalized<3> axisPoints(const PointSet &points, Shape shape, Spread3 &s)
{
    // Counts are checked before any arithmetic on the points.
    requirePoints(shape, WorkPlane::Space, points);
    Normalized<3> n = normalize3(points, shape);
    s = spread(n.X);
    // The negated comparison also rejects NaN. A second spread tiny next to the first means the
    // points lie on a line, and that is tested before the plane test because collinear points are
    // coplanar too.
    if (!(s.sigma(1) > FlatTolerance * s.sigma(0)))
        throwCollinear(shape);
    if (!(s.sigma(2) > FlatTolerance * s.sigma(0)))
        throwCoplanar(shape);
    return n;
}

// The algebraic circle of the points projected along w: axis point and radius.
bool projectedCircle(const Eigen::Matrix3Xd &X, const Eigen::Vector3d &w, Eigen::Vector3d &p, double &r)
{
    Eigen::Vector3d u, v;
    // u and v span the plane normal to w; `uv` holds each point's coordinates in it.
    completeBasis(w, u, v);
    Eigen::Matrix<double, 3, 2> axes;
    axes << u, v;
    const Eigen::Matrix2Xd uv = axes.transpose() * X;
    const Ball<2> ball = algebraicCircle(uv);
    if (!ball.valid)
        return false;
    // The 2-D centre maps back to a 3-D point with no component along w.
    p = axes * ball.centre;
    r = ball.radius;
    return true;
}

bool coneStart(const Eigen::Matrix3Xd &X, const Eigen::Vector3d &w, Eigen::Vector3d &p, double &psi, double &s)
{
    Eigen::Vector3d u, v;
    completeBasis(w, u, v);
    const Eigen::Index count = X.cols();
    // Expanding |y - C|^2 = a + b f + c f^2 gives |y|^2 = 2C·y + a' + b f + c f^2. The columns 1,
    // u, v, f, f^2 are fitted to rho, so the centre is half of coefficients 1 and 2.
    Eigen::Matrix<double, Eigen::Dynamic, 5> Z(count, 5);
    Z.col(0).setOnes();
    Z.col(1) = (u.transpose() * X).transpose();
    Z.col(2) = (v.transpose() * X).transpose();
    const Eigen::VectorXd f = (w.transpose() * X).transpose();
    Z.col(3) = f;
    Z.col(4) = f.array().square();
    const Eigen::VectorXd rho = Z.col(1).array().square() + Z.col(2).array().square();
    Eigen::CompleteOrthogonalDecomposition<Eigen::Matrix<double, Eigen::Dynamic, 5>> cod;
    // Columns that are nearly dependent, such as f and f^2 on two levels, count as rank-deficient,
    // and the solve takes the minimum-norm solution.
    cod.setThreshold(1e-9);
    cod.compute(Z);
    const Eigen::Matrix<double, 5, 1> beta = cod.solve(rho);
    if (!beta.allFinite())
        return false;
    const Eigen::Vector2d centre = beta.segment<2>(1) / 2;
    const Eigen::ArrayXd e = ((Z.middleCols<2>(1).rowwise() - centre.transpose()).rowwise().norm()).array();
    const double ff = f.squaredNorm();
    // If every level is zero the slope over f is undefined.
    if (!(ff > 0))
        return false;
    const double r0 = e.mean(); // the levels are centred: f sums to zero
    // Least-squares slope of distance over level; no intercept term is needed because the levels
    // are centred.
    const double k = (e.matrix().dot(f)) / ff;
    psi = std::atan(k);
    // At level 0 the residual e cos(psi) - s vanishes for e = r0.
    s = r0 * std::cos(psi);
    p = centre.x() * u + centre.y() * v;
    return std::isfinite(psi) && std::isfinite(s);
}

[[noreturn]] void throwNoConvergence(Shape shape, int maxIterations)
{
    // The message names the shape and the iteration limit.
    throw Error(Error::Kind::NoConvergence, "the " + std::string(shapeName(shape)) + " fit did not converge in "
            + std::to_string(maxIterations) + " iterations");
}

} // namespace quorvane::fit::detail

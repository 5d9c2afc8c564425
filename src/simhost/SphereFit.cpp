// The sphere.
#include "simhost/SphereFit.h"

#include "simhost/BallFitting.h"

namespace quorvane::fit {

using namespace detail;

Result SphereFit::fit(const PointSet &points) const
{
    requirePoints(Shape::Sphere, WorkPlane::Space, points);
    const Normalized<3> n = normalize3(points, Shape::Sphere);
    const Spread3 s = spread(n.X);
    // Written as a negated comparison, so a NaN spread also ends the fit. The fit stops when the
    // second spread is not above FlatTolerance times the first, and again for the third.
    if (!(s.sigma(1) > FlatTolerance * s.sigma(0)))
        throwCollinear(Shape::Sphere);
    if (!(s.sigma(2) > FlatTolerance * s.sigma(0)))
        throwCoplanar(Shape::Sphere);
    Result r;
    r.shape = Shape::Sphere;
    Eigen::VectorXd res;
    const BallModel<3> m = solveBall<3>(n.X, Shape::Sphere, m_options.maxIterations, r.iterations, res);
    // The ball is solved in centred, scaled coordinates, so the centre, diameter and residuals are
    // all mapped back with n.scale and n.centroid.
    r.point = n.centroid + n.scale * m.centre;
    // The pole of the measured cap: from the centre toward the points' centroid.
    const Eigen::Vector3d pole = -m.centre;
    // When the centre lies on the centroid, within 1e-9 in scaled units, the pole has no direction
    // and +Z is reported.
    r.direction = pole.norm() > 1e-9 ? Eigen::Vector3d(pole.normalized()) : Eigen::Vector3d::UnitZ();
    r.diameter = 2 * m.radius * n.scale;
    r.residuals = res * n.scale;
    finish(r);
    return r;
}

} // namespace quorvane::fit

// The circle, in a working plane or on the least-squares plane of the points.
#include "simhost/CircleFit.h"

#include "simhost/BallFitting.h"

namespace quorvane::fit {

using namespace detail;

Result CircleFit::fit(const PointSet &points) const
{
    requirePoints(Shape::Circle, m_options.plane, points);
    const PlanarPoints p = planarPoints(points, m_options.plane, Shape::Circle);
    if (p.collinear)
        throwCollinear(Shape::Circle);
    Result r;
    r.shape = Shape::Circle;
    r.plane = m_options.plane;
    Eigen::VectorXd res;
    const BallModel<2> m = solveBall<2>(p.uv, Shape::Circle, m_options.maxIterations, r.iterations, res);
    r.point = p.origin + p.scale * (p.axes * m.centre);
    r.direction = p.normal;
    r.diameter = 2 * m.radius * p.scale;
    r.residuals = res * p.scale;
    finish(r);
    return r;
}

} // namespace quorvane::fit

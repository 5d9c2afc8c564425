// The plane: closed-form, through the centroid normal to the least principal direction.
#include "simhost/PlaneFit.h"

#include "simhost/FitSupport.h"

namespace quorvane::fit {

using namespace detail;

Result PlaneFit::fit(const PointSet &points) const
{
    requirePoints(Shape::Plane, WorkPlane::Space, points);
    const Normalized<3> n = normalize3(points, Shape::Plane);
    const Spread3 s = spread(n.X);
    if (!(s.sigma(1) > FlatTolerance * s.sigma(0)))
        throwCollinear(Shape::Plane);
    Result r;
    r.shape = Shape::Plane;
    r.point = n.centroid;
    r.direction = s.V.col(2);
    orientLargestPositive(r.direction);
    r.residuals = (r.direction.transpose() * n.X).transpose() * n.scale;
    finish(r);
    return r;
}

} // namespace quorvane::fit

// The line and the plane: their orthogonal least-squares solutions are closed-form, through the
// centroid along the principal directions of the points (the SVD of the centred points).
#include "simhost/FitSupport.h"
#include "simhost/Fits.h"

namespace quorvane::fit {

using namespace detail;

Result LineFit::fit(const PointSet &points) const
{
    requirePoints(Shape::Line, m_options.plane, points);
    Result r;
    r.shape = Shape::Line;
    r.plane = m_options.plane;
    const Eigen::Vector3d first = points.col(0), last = points.col(points.cols() - 1);
    if (m_options.plane == WorkPlane::Space) {
        const Normalized<3> n = normalize3(points, Shape::Line);
        Eigen::Vector3d d = spread(n.X).V.col(0);
        orientAlong(d, first, last, n.scale);
        r.point = n.centroid;
        r.direction = d;
        // Distances from the line, unsigned in space.
        r.residuals = (n.X - d * (d.transpose() * n.X)).colwise().norm().transpose() * n.scale;
    } else {
        const PlanarPoints p = planarPoints(points, m_options.plane, Shape::Line);
        Eigen::Vector3d d = p.axes * spread(p.uv).V.col(0);
        orientAlong(d, first, last, p.scale);
        const Eigen::Vector2d d2 = p.axes.transpose() * d;
        const Eigen::Vector2d left(-d2.y(), d2.x()); // the in-plane normal, right-handed about the plane's
        r.point = p.origin;
        r.direction = d;
        r.residuals = (left.transpose() * p.uv).transpose() * p.scale;
    }
    finish(r);
    return r;
}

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

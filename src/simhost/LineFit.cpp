// The line: closed-form, through the centroid along the principal direction of the points.
#include "simhost/LineFit.h"

#include "simhost/FitSupport.h"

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

} // namespace quorvane::fit

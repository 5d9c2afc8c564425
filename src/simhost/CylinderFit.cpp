// The cylinder: Levenberg-Marquardt on the axis and the radius from the best of the axis
// search's algebraic starts; the residual of a point is its distance from the axis minus the radius.
#include "simhost/CylinderFit.h"

#include "simhost/AxisFitting.h"

#include <optional>

namespace quorvane::fit {

using namespace detail;

Result CylinderFit::fit(const PointSet &points) const
{
    Spread3 spread;
    const Normalized<3> n = axisPoints(points, Shape::Cylinder, spread);
    const auto starts = [&](const Eigen::Vector3d &w) {
        CylinderModel m{&n.X, Eigen::Vector3d::Zero(), w, 1};
        return projectedCircle(n.X, w, m.p, m.r) ? std::optional<CylinderModel>(m) : std::nullopt;
    };
    int iterations = 0;
    Eigen::VectorXd res;
    CylinderModel m = bestFit<CylinderModel>(n.X, AxisSearch::Family::Cylinder, spread, starts, Shape::Cylinder,
        m_options.maxIterations, iterations, res);
    if (!(m.r > 0))
        throw Error(Error::Kind::Degenerate, "the points determine no cylinder");
    Result r;
    r.shape = Shape::Cylinder;
    r.iterations = iterations;
    r.point = n.centroid + n.scale * m.p;
    r.direction = m.n;
    orientAlong(r.direction, points.col(0), points.col(points.cols() - 1), n.scale);
    r.diameter = 2 * m.r * n.scale;
    r.residuals = res * n.scale;
    finish(r);
    return r;
}

} // namespace quorvane::fit

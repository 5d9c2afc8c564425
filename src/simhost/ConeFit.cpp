// The cone: Levenberg-Marquardt on the axis, the half angle and the radius at the axis point, from
// the best of the axis search's starts; the residual of a point is its signed distance from the cone.
#include "simhost/ConeFit.h"

#include "simhost/AxisFitting.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace quorvane::fit {

using namespace detail;

Result ConeFit::fit(const PointSet &points) const
{
    Spread3 spread;
    const Normalized<3> n = axisPoints(points, Shape::Cone, spread);
    const auto starts = [&](const Eigen::Vector3d &w) -> std::optional<ConeModel> {
        ConeModel m{&n.X, Eigen::Vector3d::Zero(), w, 0, 1};
        if (!coneStart(n.X, w, m.p, m.psi, m.s))
            return std::nullopt;
        return m;
    };
    int iterations = 0;
    Eigen::VectorXd res;
    ConeModel m = bestFit<ConeModel>(n.X, AxisSearch::Family::Cone, spread, starts, Shape::Cone, m_options.maxIterations,
        iterations, res);
    // Half angle into [0, pi/2]: psi + pi describes the same surface with the sides swapped,
    // so each such turn changes the sign of every residual.
    while (m.psi > std::numbers::pi / 2) {
        m.psi -= std::numbers::pi;
        m.s = -m.s;
        res = -res;
    }
    while (m.psi < -std::numbers::pi / 2) {
        m.psi += std::numbers::pi;
        m.s = -m.s;
        res = -res;
    }
    if (m.psi < 0) {
        m.n = -m.n;
        m.psi = -m.psi;
    }
    if (!(m.psi > 1e-8)) {
        throw Error(Error::Kind::Degenerate,
            "the points lie on a cylinder: the cone's apex angle is zero and it has no apex");
    }
    Result r;
    r.shape = Shape::Cone;
    r.iterations = iterations;
    r.point = n.centroid + n.scale * m.p;
    r.direction = m.n;
    r.apex = n.centroid + n.scale * (m.p - m.s / std::sin(m.psi) * m.n);
    r.apexAngle = 2 * m.psi * 180 / std::numbers::pi;
    r.residuals = res * n.scale;
    finish(r);
    return r;
}

} // namespace quorvane::fit

/*
 * Builds reproducible test samples of fitted shapes and computes an independent reference fit for
 * each. makeSample draws a pose from the case's seed, places points of the shape in its local
 * frame, maps them to the world and adds noise. It fills the Truth that referenceFit later reads:
 * pose, size, radius, minor axis, half angle and, in a working plane, the points' mean height.
 * referenceFit maps the points back into the true local frame and minimizes a per-shape sum of
 * squared distances with nelderMead, starting at the true shape. Every random number comes from
 * one engine in a fixed order, so reordering any draw changes every sample of a seed.
 */
#include "FitTesting.h"

#include <algorithm>
#include <vector>

namespace quorvane::fit::test {

namespace {

using LD = long double;
using V3 = Eigen::Matrix<LD, 3, 1>;
using V2 = Eigen::Matrix<LD, 2, 1>;

constexpr double Pi = std::numbers::pi;

// Local axes of a working plane: u, v, normal (right-handed).
Eigen::Matrix3d workPlaneAxes(WorkPlane plane)
{
    Eigen::Matrix3d P;
    // The columns are u, v and the normal; each choice stays right-handed (Y×Z = X, Z×X = Y), and
    // XY and Space both fall to the identity.
    switch (plane) {
    case WorkPlane::YZ: P << Eigen::Vector3d::UnitY(), Eigen::Vector3d::UnitZ(), Eigen::Vector3d::UnitX(); break;
    case WorkPlane::ZX: P << Eigen::Vector3d::UnitZ(), Eigen::Vector3d::UnitX(), Eigen::Vector3d::UnitY(); break;
    default: P.setIdentity(); break;
    }
    return P;
}

// The k-th of n parameters spread over [0, 1] (over [0, 1) for a closed curve), jittered.
double spreadParameter(Rng &rng, int k, int n, bool closed)
{
    // A closed curve uses 1/n so that the last point does not repeat the first at t = 1; an open
    // one uses 1/(n − 1) to reach both ends, with the max keeping n = 1 from dividing by zero.
    // Example: n = 5 open gives step 0.25, so k = 2 lands near 0.5.
    const double step = 1.0 / (closed ? n : std::max(n - 1, 1));
    // The jitter is at most ±0.2 step, so neighbours keep at least 0.6 step apart and never swap;
    // with two or fewer points the parameters stay exact.
    const double t = k * step + (n > 2 ? rng.uniform(-0.2, 0.2) * step : 0);
    // Only open parameters are clamped; a closed one is an angle and may run past the ends.
    return closed ? t : std::clamp(t, 0.0, 1.0);
}

} // namespace

Sample makeSample(const ShapeCase &c, double noise)
{
    // Seeding from the case makes the same case give the same sample on every run.
    Rng rng(c.seed);
    Sample s;
    Truth &t = s.truth;
    t.shape = c.shape;
    t.plane = c.plane;
    // In a working plane the pose is the plane's axes times a random spin about its normal, so
    // local z stays the plane normal.
    if (c.plane == WorkPlane::Space)
        t.R = rng.rotation();
    else
        t.R = workPlaneAxes(c.plane) * Eigen::AngleAxisd(rng.uniform(0, 2 * Pi), Eigen::Vector3d::UnitZ()).toRotationMatrix();
    t.T = rng.direction() * c.offset;
    const double r = c.size;
    t.size = r;
    // Any arc of 360 degrees or more is treated as a full, closed curve.
    const bool closed = c.arc >= 360;
    const double arc = c.arc * Pi / 180;
    const double phase = rng.uniform(0, 2 * Pi);
    // In a working plane, lines, circles and ellipses get random local z in [−r, r]: the points
    // spread along the normal, which the plane's fit ignores.
    const bool inPlane = c.plane != WorkPlane::Space;
    std::vector<Eigen::Vector3d> local;
    switch (c.shape) {
    case Shape::Line:
        for (int k = 0; k < c.count; ++k)
            local.emplace_back(r * (2 * spreadParameter(rng, k, c.count, false) - 1), 0, inPlane ? rng.uniform(-r, r) : 0);
        break;
    case Shape::Plane:
        for (int k = 0; k < c.count; ++k)
            local.emplace_back(rng.uniform(-r, r), rng.uniform(-r, r), 0);
        break;
    case Shape::Circle:
        t.radius = r;
        for (int k = 0; k < c.count; ++k) {
            const double a = phase + arc * spreadParameter(rng, k, c.count, closed);
            local.emplace_back(r * std::cos(a), r * std::sin(a), inPlane ? rng.uniform(-r, r) : 0);
        }
        break;
    case Shape::Ellipse:
        t.radius = r;
        // The semi-minor axis is 0.4 to 0.8 of the semi-major, so the ellipse never degenerates
        // into a circle.
        t.minor = r * rng.uniform(0.4, 0.8);
        for (int k = 0; k < c.count; ++k) {
            const double a = phase + arc * spreadParameter(rng, k, c.count, closed);
            local.emplace_back(r * std::cos(a), t.minor * std::sin(a), inPlane ? rng.uniform(-r, r) : 0);
        }
        break;
    case Shape::Sphere: {
        t.radius = r;
        // The cap spans half the arc from the pole; the min makes any arc of 360 or more give cos
        // π = −1, the whole sphere. Example: 90 degrees gives lowest z = cos 45° ≈ 0.707. Uniform
        // z with uniform azimuth spreads points evenly over the cap's area.
        const double lowest = std::cos(std::min(arc, 2 * Pi) / 2);
        for (int k = 0; k < c.count; ++k) {
            const double z = rng.uniform(lowest, 1), a = rng.uniform(0, 2 * Pi);
            const double rho = std::sqrt(1 - z * z);
            local.emplace_back(r * rho * std::cos(a), r * rho * std::sin(a), r * z);
        }
        break;
    }
    case Shape::Cylinder: {
        t.radius = r;
        const double length = r * rng.uniform(1, 3);
        for (int k = 0; k < c.count; ++k) {
            const double a = phase + arc * spreadParameter(rng, k, c.count, closed);
            // With levels, k % levels picks a circle and heights are evenly spaced over the
            // length. Example: 3 levels give −0.5, 0 and 0.5 of the length; 1 level puts every
            // point at −length/2.
            const double z = c.levels > 0 ? length * ((k % c.levels) / std::max(c.levels - 1.0, 1.0) - 0.5)
                                          : rng.uniform(-length / 2, length / 2);
            local.emplace_back(r * std::cos(a), r * std::sin(a), z);
        }
        break;
    }
    case Shape::Cone: {
        // The radius at the middle level is the case's size.
        t.halfAngle = rng.uniform(10, 60) * Pi / 180;
        // The radius at height z is z·tan(halfAngle), so mid is the height where it equals r.
        const double mid = r / std::tan(t.halfAngle);
        // The cap of 1.6·mid keeps the lowest height mid − length/2 at or above 0.2·mid, in front
        // of the apex. Example: 45° and r = 1 give mid = 1 and lowest z ≥ 0.2.
        const double length = std::min(r * rng.uniform(0.5, 1.5), 1.6 * mid);
        for (int k = 0; k < c.count; ++k) {
            const double a = phase + arc * spreadParameter(rng, k, c.count, closed);
            const double z = c.levels > 0 ? mid + length * ((k % c.levels) / std::max(c.levels - 1.0, 1.0) - 0.5)
                                          : rng.uniform(mid - length / 2, mid + length / 2);
            const double rho = z * std::tan(t.halfAngle);
            local.emplace_back(rho * std::cos(a), rho * std::sin(a), z);
        }
        break;
    }
    }
    s.points.resize(3, c.count);
    for (int k = 0; k < c.count; ++k) {
        Eigen::Vector3d x = t.R * local[k] + t.T;
        // Noise is added in the world after the pose, so it is isotropic whatever the rotation.
        if (noise > 0)
            x += noise * Eigen::Vector3d(rng.normal(), rng.normal(), rng.normal());
        s.points.col(k) = x;
    }
    if (inPlane)
        t.meanHeight = (t.R.col(2).transpose() * s.points).mean();
    return s;
}

namespace {

V3 ld(const Eigen::Vector3d &v) { return v.cast<LD>(); }
Eigen::Vector3d dbl(const V3 &v) { return v.cast<double>(); }

// The true pose in long double; local holds the points in the true frame, so each objective's
// parameters are near zero at the truth.
struct Frame {
    Eigen::Matrix<LD, 3, 3> R;
    V3 T;
    std::vector<V3> local; // the points in the true local frame
    V3 world(const V3 &l) const { return R * l + T; }
    V3 worldDir(const V3 &d) const { return R * d; }
};

// Callers fix one component at 1, so the two free slopes are zero along the true axis.
V3 unit(LD a, LD b, LD c) { return V3(a, b, c).normalized(); }

// In-plane basis of the normal n, continuous near n = z.
void planeBasis(const V3 &n, V3 &u, V3 &v)
{
    // Projecting the x axis off n keeps u near (1, 0, 0) while n stays near z; n must not lie
    // along x, where the projection vanishes.
    u = (V3(1, 0, 0) - n.x() * n).normalized();
    v = n.cross(u);
}

// The least-squares plane n.l = c by the reference minimizer.
void referencePlane(const Frame &f, LD size, V3 &n, LD &c, LD &cost)
{
    const auto objective = [&](const Params<3> &p) {
        const V3 nn = unit(p[0], p[1], 1);
        LD sum = 0;
        for (const V3 &l : f.local) {
            const LD d = nn.dot(l) - p[2];
            sum += d * d;
        }
        return sum;
    };
    // Slopes start with steps of 1e-3 and the offset with 1e-3 of the size, so both move on the
    // shape's scale.
    const Params<3> p = nelderMead<3>(objective, {0, 0, 0}, {1e-3L, 1e-3L, 1e-3L * size});
    n = unit(p[0], p[1], 1);
    c = p[2];
    // The cost is evaluated again because nelderMead returns only the parameters.
    cost = objective(p);
}

LD ellipseDistance2(LD a, LD b, const V2 &q)
{
    // Coarse samples of the curve parameter, then Newton on the derivative of the squared distance.
    auto g = [&](LD t) {
        const LD dx = a * std::cos(t) - q.x(), dy = b * std::sin(t) - q.y();
        return dx * dx + dy * dy;
    };
    // Sampling every 7.5 degrees picks the right basin before Newton refines it.
    constexpr int Samples = 48;
    LD best = 0, bestG = g(0);
    for (int k = 1; k < Samples; ++k) {
        const LD t = 2 * std::numbers::pi_v<LD> * k / Samples;
        const LD v = g(t);
        if (v < bestG) {
            bestG = v;
            best = t;
        }
    }
    LD t = best;
    for (int i = 0; i < 30; ++i) {
        const LD c = std::cos(t), s = std::sin(t);
        const LD dx = a * c - q.x(), dy = b * s - q.y();
        // g1 and g2 are half the first and second derivatives of the squared distance in t; their
        // ratio is the Newton step.
        const LD g1 = -dx * a * s + dy * b * c;
        const LD g2 = a * a * s * s - dx * a * c + b * b * c * c - dy * b * s;
        // A non-positive or NaN curvature means no local minimum ahead, so the sampled best is
        // kept.
        if (!(g2 > 0))
            break;
        const LD step = g1 / g2;
        t -= step;
        if (std::abs(step) < 1e-19L)
            break;
    }
    // The min keeps a Newton run that went uphill from worsening the sampled value.
    return std::min(g(t), bestG);
}

} // namespace

Reference referenceFit(const Sample &s)
{
    const Truth &t = s.truth;
    Frame f;
    f.R = t.R.cast<LD>();
    f.T = ld(t.T);
    for (Eigen::Index k = 0; k < s.points.cols(); ++k)
        f.local.push_back(f.R.transpose() * (ld(s.points.col(k)) - f.T));
    const LD size = t.size;
    const LD pos = 1e-3L * size, ang = 1e-3L;
    Reference ref;
    const bool inPlane = t.plane != WorkPlane::Space;
    const V3 planeNormal = f.R.col(2);
    // A point of a working plane's fit: its height is the points' mean.
    auto atMeanHeight = [&](const V3 &worldPoint) {
        // The point moves along the plane normal until its height equals the points' mean height.
        return dbl(worldPoint + planeNormal * (LD(t.meanHeight) - planeNormal.dot(worldPoint)));
    };
    switch (t.shape) {
    case Shape::Line: {
        if (inPlane) {
            const auto objective = [&](const Params<2> &p) {
                const V2 d = V2(1, p[1]).normalized();
                LD sum = 0;
                for (const V3 &l : f.local) {
                    // Only local x and y count: the line passes through (0, p0) with unit
                    // direction along (1, p1), and the 2D cross product is the perpendicular
                    // distance; height is ignored.
                    const LD cross = (l.x() - 0) * d.y() - (l.y() - p[0]) * d.x();
                    sum += cross * cross;
                }
                return sum;
            };
            const Params<2> p = nelderMead<2>(objective, {0, 0}, {pos, ang});
            ref.point = atMeanHeight(f.world(V3(0, p[0], 0)));
            ref.direction = dbl(f.worldDir(V3(1, p[1], 0).normalized()));
            ref.cost = objective(p);
        } else {
            const auto objective = [&](const Params<4> &p) {
                const V3 d = unit(1, p[2], p[3]);
                // The line's point is where it crosses local x = 0, and its direction stays near
                // local x.
                const V3 o(0, p[0], p[1]);
                LD sum = 0;
                for (const V3 &l : f.local)
                    sum += (l - o).cross(d).squaredNorm();
                return sum;
            };
            const Params<4> p = nelderMead<4>(objective, {0, 0, 0, 0}, {pos, pos, ang, ang});
            ref.point = dbl(f.world(V3(0, p[0], p[1])));
            ref.direction = dbl(f.worldDir(unit(1, p[2], p[3])));
            ref.cost = objective(p);
        }
        break;
    }
    case Shape::Plane: {
        V3 n;
        LD c, cost;
        referencePlane(f, size, n, c, cost);
        // c·n is the foot of the perpendicular from the local origin to the plane.
        ref.point = dbl(f.world(c * n));
        ref.direction = dbl(f.worldDir(n));
        ref.cost = cost;
        break;
    }
    case Shape::Circle:
    case Shape::Ellipse: {
        // The plane (the working plane, or the reference's least-squares plane), then the curve of
        // the projected points in it.
        V3 n(0, 0, 1), u(1, 0, 0), v(0, 1, 0);
        LD c = 0, planeCost = 0;
        if (!inPlane) {
            referencePlane(f, size, n, c, planeCost);
            planeBasis(n, u, v);
        }
        std::vector<V2> q;
        for (const V3 &l : f.local)
            q.emplace_back(u.dot(l), v.dot(l));
        if (t.shape == Shape::Circle) {
            const auto objective = [&](const Params<3> &p) {
                LD sum = 0;
                for (const V2 &x : q) {
                    const LD d = (x - V2(p[0], p[1])).norm() - p[2];
                    sum += d * d;
                }
                return sum;
            };
            // The circle starts centred at the local origin with the true radius.
            const Params<3> p = nelderMead<3>(objective, {0, 0, LD(t.radius)}, {pos, pos, pos});
            const V3 centre = p[0] * u + p[1] * v + c * n;
            ref.point = inPlane ? atMeanHeight(f.world(centre)) : dbl(f.world(centre));
            ref.diameter = double(2 * p[2]);
            ref.cost = objective(p);
        } else {
            const auto objective = [&](const Params<5> &p) {
                const LD cs = std::cos(p[2]), sn = std::sin(p[2]);
                LD sum = 0;
                for (const V2 &x : q) {
                    const V2 d = x - V2(p[0], p[1]);
                    // The offset is rotated by −p2 into the ellipse's own axes, where p3 and p4
                    // are the semi-axes.
                    sum += ellipseDistance2(p[3], p[4], V2(cs * d.x() + sn * d.y(), -sn * d.x() + cs * d.y()));
                }
                return sum;
            };
            const Params<5> p =
                nelderMead<5>(objective, {0, 0, 0, LD(t.radius), LD(t.minor)}, {pos, pos, ang, pos, pos});
            const V3 centre = p[0] * u + p[1] * v + c * n;
            ref.point = inPlane ? atMeanHeight(f.world(centre)) : dbl(f.world(centre));
            ref.diameters = {double(2 * p[3]), double(2 * p[4])};
            ref.majorAxis = dbl(f.worldDir(std::cos(p[2]) * u + std::sin(p[2]) * v));
            ref.cost = objective(p);
        }
        ref.direction = dbl(f.worldDir(n));
        break;
    }
    case Shape::Sphere: {
        const auto objective = [&](const Params<4> &p) {
            LD sum = 0;
            for (const V3 &l : f.local) {
                const LD d = (l - V3(p[0], p[1], p[2])).norm() - p[3];
                sum += d * d;
            }
            return sum;
        };
        const Params<4> p = nelderMead<4>(objective, {0, 0, 0, LD(t.radius)}, {pos, pos, pos, pos});
        ref.point = dbl(f.world(V3(p[0], p[1], p[2])));
        ref.diameter = double(2 * p[3]);
        ref.cost = objective(p);
        break;
    }
    case Shape::Cylinder: {
        const auto objective = [&](const Params<5> &p) {
            // The axis passes through (p0, p1, 0), so the reported point lies at local height
            // zero.
            const V3 d = unit(p[2], p[3], 1), o(p[0], p[1], 0);
            LD sum = 0;
            for (const V3 &l : f.local) {
                const LD e = (l - o).cross(d).norm() - p[4];
                sum += e * e;
            }
            return sum;
        };
        const Params<5> p = nelderMead<5>(objective, {0, 0, 0, 0, LD(t.radius)}, {pos, pos, ang, ang, pos});
        ref.point = dbl(f.world(V3(p[0], p[1], 0)));
        ref.direction = dbl(f.worldDir(unit(p[2], p[3], 1)));
        ref.diameter = double(2 * p[4]);
        ref.cost = objective(p);
        break;
    }
    case Shape::Cone: {
        // The distance from the nappe: from the generator ray, or from the apex behind it.
        const auto objective = [&](const Params<6> &p) {
            const V3 apex(p[0], p[1], p[2]), d = unit(p[3], p[4], 1);
            const LD c = std::cos(p[5]), sn = std::sin(p[5]);
            LD sum = 0;
            for (const V3 &l : f.local) {
                const V3 w = l - apex;
                const LD along = w.dot(d), e = (w - along * d).norm();
                // When along·cos + e·sin ≥ 0 the point's foot on the generator lies beyond the
                // apex and the distance is e·cos − along·sin; otherwise the apex is nearest.
                // Example: 45°, along = 1, e = 1 gives 0; along = −1, e = 0 gives the apex
                // distance 1.
                const LD dist = along * c + e * sn >= 0 ? e * c - along * sn : w.norm();
                sum += dist * dist;
            }
            return sum;
        };
        const Params<6> p =
            nelderMead<6>(objective, {0, 0, 0, 0, 0, LD(t.halfAngle)}, {pos, pos, pos, ang, ang, ang});
        ref.apex = dbl(f.world(V3(p[0], p[1], p[2])));
        ref.point = ref.apex;
        ref.direction = dbl(f.worldDir(unit(p[3], p[4], 1)));
        // The apex angle is the full angle in degrees: a half angle of π/6 gives 60.
        ref.apexAngle = double(2 * p[5] * 180 / std::numbers::pi_v<LD>);
        ref.cost = objective(p);
        break;
    }
    }
    return ref;
}

} // namespace quorvane::fit::test

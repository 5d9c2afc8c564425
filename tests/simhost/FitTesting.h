#pragma once
// Points on the fitted shapes in general position, and an independent reference for the fits: a
// Nelder-Mead minimizer of the sum of squared orthogonal distances, computed in long double with
// distance formulas and parameters of its own.

#include "simhost/Fit.h"

#include <Eigen/Geometry>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <numbers>
#include <random>
#include <string>

namespace quorvane::fit::test {

// Uniform and normal numbers from a fixed seed, the same on every standard library (the
// distributions of <random> are not).
class Rng {
public:
    explicit Rng(uint64_t seed) : m_engine(seed) {}
    double uniform(double lo = 0, double hi = 1) { return lo + (hi - lo) * (double(m_engine() >> 11) * 0x1.0p-53); }
    double normal()
    {
        const double u = uniform(0x1.0p-53, 1), v = uniform();
        return std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
    }
    Eigen::Matrix3d rotation()
    {
        Eigen::Quaterniond q(normal(), normal(), normal(), normal());
        q.normalize();
        return q.toRotationMatrix();
    }
    Eigen::Vector3d direction()
    {
        return Eigen::Vector3d(normal(), normal(), normal()).normalized();
    }

private:
    std::mt19937_64 m_engine;
};

// A shape in general position: its local frame maps to the world by x = R l + T. In the local
// frame a line runs along x through the origin; a plane, circle or ellipse lies in z = 0 centred
// at the origin (the ellipse's major axis along x); a sphere is centred at the origin; a
// cylinder's axis is z through the origin; a cone's apex is the origin and it widens toward +z.
struct Truth {
    Shape shape = Shape::Line;
    WorkPlane plane = WorkPlane::Space;
    Eigen::Matrix3d R = Eigen::Matrix3d::Identity();
    Eigen::Vector3d T = Eigen::Vector3d::Zero();
    double radius = 0;        // circle, sphere, cylinder; ellipse: semi-major
    double minor = 0;         // ellipse: semi-minor
    double halfAngle = 0;     // cone, radians
    double size = 1;          // the length unit of the tolerances
    double meanHeight = 0;    // working plane: the points' mean third coordinate
};

struct Sample {
    PointSet points;
    Truth truth;
};

struct ShapeCase {
    const char *name;
    Shape shape;
    WorkPlane plane;
    int count;
    double arc;    // degrees: the span of a circle, ellipse, cylinder or cone; a sphere's cap angle
    double size;   // radius; a line's or plane's half length
    double offset; // distance of the shape from the origin
    uint64_t seed;
    int levels = 0; // cylinder, cone: the points on this many circles (0: at random heights)
};

inline void PrintTo(const ShapeCase &c, std::ostream *os) { *os << c.name; }

// Points of the case's shape, in a random pose drawn from its seed, plus isotropic normal noise
// of the given standard deviation.
Sample makeSample(const ShapeCase &c, double noise = 0);

// The unit normal, in the world, of the local z axis (plane, circle, ellipse normal; axis).
inline Eigen::Vector3d localAxis(const Truth &t, int k) { return t.R.col(k); }

// The reference: the minimizer of the case's objective started from the true shape.
struct Reference {
    Eigen::Vector3d point;     // centre; a point of the line, plane or axis
    Eigen::Vector3d direction; // normal or axis (the cone's toward the widening end)
    double diameter = 0;
    Eigen::Vector2d diameters = Eigen::Vector2d::Zero();
    Eigen::Vector3d majorAxis = Eigen::Vector3d::Zero();
    Eigen::Vector3d apex = Eigen::Vector3d::Zero();
    double apexAngle = 0;
    long double cost = 0; // the sum of squared distances at the minimum
};
Reference referenceFit(const Sample &s);

// Nelder-Mead with restarts, on long double.
template <std::size_t P>
using Params = std::array<long double, P>;

template <std::size_t P>
Params<P> nelderMead(const std::function<long double(const Params<P> &)> &f, Params<P> x, Params<P> step)
{
    long double fx = f(x);
    for (int restart = 0; restart < 12; ++restart) {
        std::array<Params<P>, P + 1> v;
        std::array<long double, P + 1> fv;
        v[0] = x;
        fv[0] = fx;
        for (std::size_t i = 0; i < P; ++i) {
            v[i + 1] = x;
            v[i + 1][i] += step[i];
            fv[i + 1] = f(v[i + 1]);
        }
        for (int iter = 0; iter < 200000; ++iter) {
            // Order: best first.
            std::array<std::size_t, P + 1> idx;
            for (std::size_t i = 0; i <= P; ++i)
                idx[i] = i;
            std::sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return fv[a] < fv[b]; });
            std::array<Params<P>, P + 1> sv;
            std::array<long double, P + 1> sf;
            for (std::size_t i = 0; i <= P; ++i) {
                sv[i] = v[idx[i]];
                sf[i] = fv[idx[i]];
            }
            v = sv;
            fv = sf;
            long double spread = 0, scale = 1;
            for (std::size_t i = 1; i <= P; ++i) {
                for (std::size_t k = 0; k < P; ++k) {
                    spread = std::max(spread, std::abs(v[i][k] - v[0][k]));
                    scale = std::max(scale, std::abs(v[0][k]));
                }
            }
            if (spread <= 1e-17L * scale)
                break;
            Params<P> centroid{};
            for (std::size_t i = 0; i < P; ++i) {
                for (std::size_t k = 0; k < P; ++k)
                    centroid[k] += v[i][k] / P;
            }
            auto along = [&](long double t) {
                Params<P> p;
                for (std::size_t k = 0; k < P; ++k)
                    p[k] = centroid[k] + t * (v[P][k] - centroid[k]);
                return p;
            };
            const Params<P> xr = along(-1);
            const long double fr = f(xr);
            if (fr < fv[0]) {
                const Params<P> xe = along(-2);
                const long double fe = f(xe);
                if (fe < fr) {
                    v[P] = xe;
                    fv[P] = fe;
                } else {
                    v[P] = xr;
                    fv[P] = fr;
                }
            } else if (fr < fv[P - 1]) {
                v[P] = xr;
                fv[P] = fr;
            } else {
                const bool outside = fr < fv[P];
                const Params<P> xc = along(outside ? -0.5L : 0.5L);
                const long double fc = f(xc);
                if (fc < (outside ? fr : fv[P])) {
                    v[P] = xc;
                    fv[P] = fc;
                } else {
                    for (std::size_t i = 1; i <= P; ++i) {
                        for (std::size_t k = 0; k < P; ++k)
                            v[i][k] = v[0][k] + 0.5L * (v[i][k] - v[0][k]);
                        fv[i] = f(v[i]);
                    }
                }
            }
        }
        std::size_t best = 0;
        for (std::size_t i = 1; i <= P; ++i) {
            if (fv[i] < fv[best])
                best = i;
        }
        const bool improved = fv[best] < fx;
        x = v[best];
        fx = fv[best];
        if (!improved && restart > 0)
            break;
        for (auto &s : step)
            s *= 0.1L;
    }
    return x;
}

} // namespace quorvane::fit::test

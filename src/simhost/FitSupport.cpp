#include "simhost/FitSupport.h"

#include <Eigen/Eigenvalues>
#include <Eigen/Geometry>
#include <Eigen/SVD>

#include <algorithm>
#include <limits>
#include <numbers>
#include <vector>

namespace quorvane::fit::detail {

namespace {

constexpr double Epsilon = std::numeric_limits<double>::epsilon();

std::string article(Shape shape)
{
    const std::string_view name = shapeName(shape);
    return (name.front() == 'e' ? "an " : "a ") + std::string(name);
}

template <int Dim>
Normalized<Dim> normalizeAny(const Eigen::Matrix<double, Dim, Eigen::Dynamic> &points, Shape shape)
{
    Normalized<Dim> n;
    n.centroid = points.rowwise().mean();
    n.X = points.colwise() - n.centroid;
    n.scale = std::sqrt(n.X.squaredNorm() / double(points.cols()));
    const double size = n.centroid.cwiseAbs().maxCoeff();
    if (!std::isfinite(n.scale))
        throw Error(Error::Kind::Degenerate, "the coordinates are too large to fit " + article(shape));
    if (!(n.scale > 64 * Epsilon * size) || n.scale == 0) {
        throw Error(Error::Kind::Degenerate,
            "all points coincide" + std::string(points.rows() == 2 ? " in the working plane" : "") + ": they determine no "
                + std::string(shapeName(shape)));
    }
    n.X /= n.scale;
    return n;
}

template <int Dim>
Ball<Dim> algebraicBall(const Eigen::Matrix<double, Dim, Eigen::Dynamic> &X)
{
    // |x|^2 = 2 c.x + (r^2 - |c|^2): linear in (r^2 - |c|^2, 2c).
    constexpr int K = Dim + 1;
    Eigen::Matrix<double, Eigen::Dynamic, K> Z(X.cols(), K);
    Z.col(0).setOnes();
    Z.template rightCols<Dim>() = X.transpose();
    const Eigen::VectorXd rho = X.colwise().squaredNorm().transpose();
    const Eigen::Matrix<double, K, K> M = Z.transpose() * Z;
    const Eigen::Matrix<double, K, 1> beta = M.ldlt().solve(Z.transpose() * rho);
    Ball<Dim> ball;
    ball.centre = beta.template tail<Dim>() / 2;
    const double r2 = beta(0) + ball.centre.squaredNorm();
    ball.valid = beta.allFinite() && r2 > 0;
    ball.radius = ball.valid ? std::sqrt(r2) : 0;
    return ball;
}

} // namespace

void requirePoints(Shape shape, WorkPlane plane, const PointSet &points)
{
    const int needed = minimumPoints(shape, plane);
    if (points.cols() < needed) {
        throw Error(Error::Kind::TooFewPoints, article(shape) + " needs at least " + std::to_string(needed)
                + " points; got " + std::to_string(points.cols()));
    }
    if (!points.allFinite())
        throw Error(Error::Kind::Degenerate, "a coordinate is not a finite number");
}

Normalized<3> normalize3(const PointSet &points, Shape shape) { return normalizeAny<3>(points, shape); }
Normalized<2> normalize2(const Eigen::Matrix2Xd &points, Shape shape) { return normalizeAny<2>(points, shape); }

namespace {

// The principal directions are the eigenvectors of the scatter matrix X X' (one pass over the
// points; an SVD of the N x Dim matrix would first reduce it with Householder reflections, several
// passes). The spreads are the norms of the points' projections on them, not the square roots of
// the eigenvalues: the rounding of the scatter matrix hides a spread below about 1e-8 of the
// largest, and the flatness checks (FlatTolerance) look further than that.
template <int Dim>
void principalSpread(const Eigen::Matrix<double, Dim, Eigen::Dynamic> &X, Eigen::Matrix<double, Dim, 1> &sigma,
    Eigen::Matrix<double, Dim, Dim> &V)
{
    using Matrix = Eigen::Matrix<double, Dim, Dim>;
    const Matrix scatter = X * X.transpose();
    const Eigen::SelfAdjointEigenSolver<Matrix> eigen(scatter);
    const Matrix ascending = eigen.eigenvectors();
    V = ascending.rowwise().reverse();
    // One pass without a temporary the size of the points.
    Eigen::Matrix<double, Dim, 1> squares = Eigen::Matrix<double, Dim, 1>::Zero();
    for (Eigen::Index i = 0; i < X.cols(); ++i)
        squares += (V.transpose() * X.col(i)).cwiseAbs2();
    sigma = squares.cwiseSqrt();
    // Descending, in case the projections order two nearly equal spreads differently.
    for (int i = 1; i < Dim; ++i)
        for (int j = i; j > 0 && sigma(j) > sigma(j - 1); --j) {
            std::swap(sigma(j), sigma(j - 1));
            V.col(j).swap(V.col(j - 1));
        }
}

} // namespace

Spread3 spread(const Eigen::Matrix3Xd &X)
{
    Spread3 s;
    principalSpread<3>(X, s.sigma, s.V);
    return s;
}

Spread2 spread(const Eigen::Matrix2Xd &X)
{
    Spread2 s;
    principalSpread<2>(X, s.sigma, s.V);
    return s;
}

void throwCollinear(Shape shape)
{
    throw Error(Error::Kind::Degenerate, "the points are collinear: they determine no " + std::string(shapeName(shape)));
}

void throwCoplanar(Shape shape)
{
    throw Error(Error::Kind::Degenerate, "the points are coplanar: they determine no " + std::string(shapeName(shape)));
}

Eigen::Vector3d workPlaneNormal(WorkPlane plane)
{
    switch (plane) {
    case WorkPlane::XY: return Eigen::Vector3d::UnitZ();
    case WorkPlane::YZ: return Eigen::Vector3d::UnitX();
    case WorkPlane::ZX: return Eigen::Vector3d::UnitY();
    case WorkPlane::Space: break;
    }
    return Eigen::Vector3d::UnitZ();
}

PlanarPoints planarPoints(const PointSet &points, WorkPlane plane, Shape shape)
{
    PlanarPoints p;
    if (plane == WorkPlane::Space) {
        const Normalized<3> n = normalize3(points, shape);
        const Spread3 s = spread(n.X);
        p.origin = n.centroid;
        p.scale = n.scale;
        p.collinear = !(s.sigma(1) > FlatTolerance * s.sigma(0));
        p.normal = s.V.col(2);
        orientLargestPositive(p.normal);
        const Eigen::Vector3d u = s.V.col(0);
        p.axes.col(0) = u;
        p.axes.col(1) = p.normal.cross(u);
        p.uv = p.axes.transpose() * n.X;
        return p;
    }
    // u, v, normal right-handed: XY (x, y, z), YZ (y, z, x), ZX (z, x, y).
    const int iu = plane == WorkPlane::XY ? 0 : plane == WorkPlane::YZ ? 1 : 2;
    const int iv = (iu + 1) % 3;
    Eigen::Matrix2Xd flat(2, points.cols());
    flat.row(0) = points.row(iu);
    flat.row(1) = points.row(iv);
    const Normalized<2> n = normalize2(flat, shape);
    p.origin = points.rowwise().mean();
    p.scale = n.scale;
    p.axes.setZero();
    p.axes(iu, 0) = 1;
    p.axes(iv, 1) = 1;
    p.normal = workPlaneNormal(plane);
    p.uv = n.X;
    const Spread2 s = spread(n.X);
    p.collinear = !(s.sigma(1) > FlatTolerance * s.sigma(0));
    return p;
}

void orientLargestPositive(Eigen::Vector3d &d)
{
    Eigen::Index i = 0;
    d.cwiseAbs().maxCoeff(&i);
    if (d(i) < 0)
        d = -d;
}

void orientAlong(Eigen::Vector3d &d, const Eigen::Vector3d &first, const Eigen::Vector3d &last, double scale)
{
    const double along = (last - first).dot(d);
    if (std::abs(along) > 1e-9 * scale) {
        if (along < 0)
            d = -d;
    } else {
        orientLargestPositive(d);
    }
}

void completeBasis(const Eigen::Vector3d &n, Eigen::Vector3d &u, Eigen::Vector3d &v)
{
    u = n.unitOrthogonal();
    v = n.cross(u);
}

Ball<2> algebraicCircle(const Eigen::Matrix2Xd &X) { return algebraicBall<2>(X); }
Ball<3> algebraicSphere(const Eigen::Matrix3Xd &X) { return algebraicBall<3>(X); }

EllipseAxes::EllipseAxes(double a, double b)
    : m_swap(a < b), m_e0(m_swap ? b : a), m_e1(m_swap ? a : b), m_inverse0(1 / m_e0), m_inverse1(1 / m_e1),
      m_r0((m_e0 * m_inverse1) * (m_e0 * m_inverse1)), m_inverseR0(1 / m_r0)
{
}

EllipseFoot EllipseAxes::foot(const Eigen::Vector2d &u) const
{
    // In the first quadrant, with e0 >= e1 along the first coordinate.
    const double e0 = m_e0, e1 = m_e1, r0 = m_r0;
    const double y0 = std::abs(m_swap ? u.y() : u.x()), y1 = std::abs(m_swap ? u.x() : u.y());
    double x0 = 0, x1 = 0, n0 = 0, n1 = 0, distance = 0;
    if (y1 > 0) {
        if (y0 > 0) {
            const double z0 = y0 * m_inverse0, z1 = y1 * m_inverse1;
            const double g = z0 * z0 + z1 * z1 - 1;
            if (g != 0) {
                // The root of F(s) = (r0 z0 / (s + r0))^2 + (z1 / (s + 1))^2 - 1, convex and
                // decreasing: Newton from a point with F >= 0 climbs to it without overshooting.
                // The start: the furthest of three points known to lie left of the root. At
                // z1 - 1 the second term alone is 1, at r0 (z0 - 1) the first; and one Newton step
                // from 0 ends on the tangent there, which lies below the convex F. For a point
                // near the ellipse the last is already close to the root.
                // Near the root the error after a step is about the step squared (relative to
                // s + 1, the nearer pole, as r0 >= 1): after a step below 1e-8 of it the rest is
                // below rounding, and another evaluation would only confirm that.
                double s = std::max({g / (2 * (z0 * z0 * m_inverseR0 + z1 * z1)), z1 - 1, r0 * (z0 - 1)});
                for (int k = 0; k < 400; ++k) {
                    // 1 / (s + r0) and 1 / (s + 1) with one division.
                    const double both = 1 / ((s + r0) * (s + 1));
                    const double i0 = (s + 1) * both, i1 = (s + r0) * both;
                    const double p = r0 * z0 * i0, q = z1 * i1;
                    const double F = p * p + q * q - 1;
                    if (!(F > 0))
                        break;
                    const double dF = -2 * (p * p * i0 + q * q * i1);
                    const double next = s - F / dF;
                    if (!(next > s))
                        break;
                    const bool settled = next - s <= 1e-8 * (s + 1);
                    s = next;
                    if (settled)
                        break;
                }
                const double both = 1 / ((s + r0) * (s + 1));
                const double d0 = y0 * (s + 1) * both, d1 = y1 * (s + r0) * both; // (y - x) / s
                x0 = r0 * d0;
                x1 = d1;
                // d0 and d1 are of the size of the normalized points: no overflow to guard.
                const double len = std::sqrt(d0 * d0 + d1 * d1), inverseLen = 1 / len;
                n0 = d0 * inverseLen;
                n1 = d1 * inverseLen;
                distance = s * len;
            } else {
                x0 = y0;
                x1 = y1;
                n0 = y0 / (e0 * e0);
                n1 = y1 / (e1 * e1);
                const double len = std::hypot(n0, n1);
                n0 /= len;
                n1 /= len;
            }
        } else {
            x0 = 0;
            x1 = e1;
            n1 = 1;
            distance = y1 - e1;
        }
    } else {
        const double numer0 = e0 * y0, denom0 = e0 * e0 - e1 * e1;
        if (numer0 < denom0) {
            // Inside, between the centres of curvature of the vertices: the nearest point lies off
            // the axis.
            const double xde0 = numer0 / denom0;
            x0 = e0 * xde0;
            x1 = e1 * std::sqrt(1 - xde0 * xde0);
            distance = -std::hypot(x0 - y0, x1);
            n0 = x0 / (e0 * e0);
            n1 = x1 / (e1 * e1);
            const double len = std::hypot(n0, n1);
            n0 /= len;
            n1 /= len;
        } else {
            x0 = e0;
            x1 = 0;
            n0 = 1;
            distance = y0 - e0;
        }
    }
    if (m_swap) {
        std::swap(x0, x1);
        std::swap(n0, n1);
    }
    EllipseFoot foot;
    foot.point = {std::copysign(x0, u.x()), std::copysign(x1, u.y())};
    foot.normal = {std::copysign(n0, u.x()), std::copysign(n1, u.y())};
    foot.distance = distance;
    return foot;
}

EllipseFoot ellipseFoot(double a, double b, const Eigen::Vector2d &u) { return EllipseAxes(a, b).foot(u); }

AlgebraicEllipse algebraicEllipse(const Eigen::Matrix2Xd &X)
{
    const Eigen::Index n = X.cols();
    Eigen::Matrix<double, Eigen::Dynamic, 3> D1(n, 3), D2(n, 3);
    D1.col(0) = X.row(0).array().square().transpose();
    D1.col(1) = (X.row(0).array() * X.row(1).array()).transpose();
    D1.col(2) = X.row(1).array().square().transpose();
    D2.col(0) = X.row(0).transpose();
    D2.col(1) = X.row(1).transpose();
    D2.col(2).setOnes();
    // Coefficient by coefficient: nine dot products each, cheaper than a product kernel's packing.
    const Eigen::Matrix3d S1 = D1.transpose().lazyProduct(D1), S2 = D1.transpose().lazyProduct(D2),
                          S3 = D2.transpose().lazyProduct(D2);
    const Eigen::Matrix3d T = -S3.ldlt().solve(S2.transpose());
    const Eigen::Matrix3d M = S1 + S2 * T;
    Eigen::Matrix3d C; // inverse of the constraint matrix applied to M
    C.row(0) = M.row(2) / 2;
    C.row(1) = -M.row(1);
    C.row(2) = M.row(0) / 2;
    AlgebraicEllipse e;
    const Eigen::EigenSolver<Eigen::Matrix3d> eig(C);
    if (eig.info() != Eigen::Success)
        return e;
    Eigen::Vector3d a1;
    bool found = false;
    double bestCond = 0;
    for (int k = 0; k < 3; ++k) {
        const Eigen::Vector3d v = eig.eigenvectors().col(k).real();
        const double cond = 4 * v(0) * v(2) - v(1) * v(1);
        if (cond > bestCond) {
            bestCond = cond;
            a1 = v;
            found = true;
        }
    }
    if (!found)
        return e;
    const Eigen::Vector3d a2 = T * a1;
    const double A = a1(0), B = a1(1), Cc = a1(2), D = a2(0), E = a2(1), F = a2(2);
    Eigen::Matrix2d Q;
    Q << A, B / 2, B / 2, Cc;
    e.centre = -0.5 * Q.ldlt().solve(Eigen::Vector2d(D, E));
    const double F0 = F + 0.5 * (D * e.centre.x() + E * e.centre.y());
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> qe(Q);
    const Eigen::Vector2d lambda = qe.eigenvalues();
    const double s0 = -F0 / lambda(0), s1 = -F0 / lambda(1);
    if (!(s0 > 0) || !(s1 > 0) || !std::isfinite(s0) || !std::isfinite(s1) || !e.centre.allFinite())
        return e;
    // The larger semi-axis belongs to the eigenvalue of smaller magnitude.
    const int major = std::abs(lambda(0)) < std::abs(lambda(1)) ? 0 : 1;
    e.a = std::sqrt(major == 0 ? s0 : s1);
    e.b = std::sqrt(major == 0 ? s1 : s0);
    const Eigen::Vector2d axis = qe.eigenvectors().col(major);
    e.angle = std::atan2(axis.y(), axis.x());
    e.valid = true;
    return e;
}

namespace {

// The monomials of (w.x)^2 over (xx, xy, xz, yy, yz, zz).
Eigen::Matrix<double, 6, 1> squareMonomials(const Eigen::Vector3d &w)
{
    Eigen::Matrix<double, 6, 1> m;
    m << w.x() * w.x(), 2 * w.x() * w.y(), 2 * w.x() * w.z(), w.y() * w.y(), 2 * w.y() * w.z(), w.z() * w.z();
    return m;
}

const Eigen::Matrix<double, 6, 1> &normMonomials()
{
    static const Eigen::Matrix<double, 6, 1> c = (Eigen::Matrix<double, 6, 1>() << 1, 0, 0, 1, 0, 1).finished();
    return c;
}

} // namespace

AxisSearch::AxisSearch(const Eigen::Matrix3Xd &X, Family family) : m_family(family)
{
    const Eigen::Index n = X.cols();
    Eigen::Matrix<double, Eigen::Dynamic, 6> Q(n, 6);
    const auto x = X.row(0).array(), y = X.row(1).array(), z = X.row(2).array();
    Q.col(0) = (x * x).transpose();
    Q.col(1) = (x * y).transpose();
    Q.col(2) = (x * z).transpose();
    Q.col(3) = (y * y).transpose();
    Q.col(4) = (y * z).transpose();
    Q.col(5) = (z * z).transpose();
    Q.rowwise() -= Q.colwise().mean();
    m_qq = Q.transpose() * Q;
    m_xq = X * Q;
    m_xx = X * X.transpose();
    m_q = m_qq - m_xq.transpose() * m_xx.ldlt().solve(m_xq);
    m_cc = normMonomials().dot(m_q * normMonomials());
}

double AxisSearch::error(const Eigen::Vector3d &w) const
{
    const Eigen::Matrix<double, 6, 1> m = squareMonomials(w);
    if (m_family == Family::Cylinder) {
        const Eigen::Matrix<double, 6, 1> t = normMonomials() - m;
        // b' A^-1 b is the same for every basis of the plane across w, orthonormal or not: this
        // one needs no square root (|u|^2 = 1 - w_k^2 >= 2/3 for the smallest component w_k).
        Eigen::Index k = 0;
        w.cwiseAbs().minCoeff(&k);
        const Eigen::Vector3d u = w.cross(Eigen::Vector3d::Unit(k));
        Eigen::Matrix<double, 3, 2> P;
        P << u, w.cross(u);
        const Eigen::Vector2d b = P.transpose() * (m_xq * t);
        const Eigen::Matrix2d A = P.transpose() * m_xx * P;
        // b' A^-1 b, A the Gram of the points across w: in closed form while A is well
        // conditioned (the search calls this a few thousand times per fit), through the LDLT
        // factorization (which drops a vanishing pivot) for nearly flat point sets.
        const double det = A(0, 0) * A(1, 1) - A(0, 1) * A(1, 0);
        const double explained = det > 1e-10 * A(0, 0) * A(1, 1)
            ? (b.x() * b.x() * A(1, 1) - b.x() * b.y() * (A(0, 1) + A(1, 0)) + b.y() * b.y() * A(0, 0)) / det
            : b.dot(A.ldlt().solve(b));
        return std::max(t.dot(m_qq * t) - explained, 0.0);
    }
    const Eigen::Matrix<double, 6, 1> qm = m_q * m;
    const double a = normMonomials().dot(qm), b = m.dot(qm);
    if (b > 0 && a > b)
        return std::max(m_cc - a * a / b, 0.0);
    return std::max(m_cc - 2 * a + b, 0.0); // gamma = 1
}

Eigen::Vector3d AxisSearch::refine(Eigen::Vector3d w, double &value, bool quadraticSteps) const
{
    // A pattern search on the 3 x 3 stencil of spacing h around w: it walks to the lowest
    // neighbour while one is lower. When w is the lowest, the minimum lies within h of it, and
    // the quadratic through the nine values places it far closer than h: that point is tried,
    // and the stencil shrinks by 8 when it is lower (else by 2, the plain pattern search).
    // Without quadraticSteps only the plain search: with few points the true minimum's basin is
    // narrow and spurious minima lie close, where a quadratic through the stencil misleads.
    double h = 0.06;
    for (int evals = 0; h > 1e-5 && evals < 800;) {
        Eigen::Vector3d u, v;
        completeBasis(w, u, v);
        Eigen::Matrix3d values; // (i + 1, j + 1): at w + h (i u + j v)
        values(1, 1) = value;
        double best = value;
        Eigen::Vector3d bestW = w;
        for (int i = -1; i <= 1; ++i) {
            for (int j = -1; j <= 1; ++j) {
                if (i == 0 && j == 0)
                    continue;
                const Eigen::Vector3d c = (w + h * (i * u + j * v)).normalized();
                const double e = error(c);
                values(i + 1, j + 1) = e;
                ++evals;
                if (e < best) {
                    best = e;
                    bestW = c;
                }
            }
        }
        if (best < value) {
            value = best;
            w = bestW;
            continue;
        }
        const Eigen::Vector2d gradient((values(2, 1) - values(0, 1)) / 2, (values(1, 2) - values(1, 0)) / 2);
        Eigen::Matrix2d hessian;
        hessian(0, 0) = values(2, 1) - 2 * value + values(0, 1);
        hessian(1, 1) = values(1, 2) - 2 * value + values(1, 0);
        hessian(0, 1) = hessian(1, 0) = (values(2, 2) - values(2, 0) - values(0, 2) + values(0, 0)) / 4;
        const Eigen::LDLT<Eigen::Matrix2d> curvature(hessian);
        bool jumped = false;
        if (quadraticSteps && curvature.info() == Eigen::Success && curvature.isPositive() && hessian.determinant() > 0) {
            const Eigen::Vector2d d = -curvature.solve(gradient); // in units of h
            if (d.allFinite() && d.norm() < 1) {
                const Eigen::Vector3d c = (w + h * (d.x() * u + d.y() * v)).normalized();
                const double e = error(c);
                ++evals;
                if (e < value) {
                    value = e;
                    w = c;
                    jumped = true;
                }
            }
        }
        h *= jumped ? 0.125 : 0.5;
    }
    return w;
}

namespace {

// Directions spread evenly over the upper hemisphere (a Fibonacci lattice), each with the
// lattice points around it (directions w and -w are the same axis).
struct Lattice {
    std::vector<Eigen::Vector3d> directions;
    std::vector<std::vector<int>> neighbours;

    explicit Lattice(int count)
    {
        const double golden = std::numbers::pi * (3 - std::sqrt(5.0));
        for (int k = 0; k < count; ++k) {
            const double z = (k + 0.5) / count;
            const double rho = std::sqrt(1 - z * z);
            directions.emplace_back(rho * std::cos(golden * k), rho * std::sin(golden * k), z);
        }
        const double spacing = std::sqrt(2 * std::numbers::pi / count);
        const double near = std::cos(2.2 * spacing);
        neighbours.resize(count);
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < count; ++j) {
                if (i != j && std::abs(directions[i].dot(directions[j])) > near)
                    neighbours[i].push_back(j);
            }
        }
    }
};

const Lattice &lattice(bool fine)
{
    static const Lattice coarse(256); // about 9 degrees apart
    static const Lattice dense(1024); // about 4.5 degrees apart
    return fine ? dense : coarse;
}

} // namespace

std::vector<AxisSearch::Candidate> AxisSearch::candidates(const Eigen::Matrix3d &principalAxes, bool thorough) const
{
    // The local minima of the error over the lattice and the principal axes of the points seed a
    // descent each; the distinct directions it ends in are the candidates.
    const Lattice &grid = lattice(thorough);
    const std::size_t count = grid.directions.size();
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = error(grid.directions[i]);
    std::vector<Candidate> seeds;
    for (std::size_t i = 0; i < count; ++i) {
        const bool minimum = std::all_of(grid.neighbours[i].begin(), grid.neighbours[i].end(),
            [&](int j) { return values[i] < values[j] || (values[i] == values[j] && int(i) < j); });
        if (minimum)
            seeds.push_back({values[i], grid.directions[i]});
    }
    std::sort(seeds.begin(), seeds.end(), [](const Candidate &a, const Candidate &b) { return a.error < b.error; });
    if (seeds.size() > MaxSeeds)
        seeds.resize(MaxSeeds);
    for (int k = 0; k < 3; ++k)
        seeds.push_back({error(principalAxes.col(k)), principalAxes.col(k)});
    std::vector<Candidate> out;
    const double same = std::cos(0.5 * std::numbers::pi / 180);
    for (Candidate c : seeds) {
        c.direction = refine(c.direction, c.error, !thorough);
        if (std::none_of(out.begin(), out.end(), [&](const Candidate &o) { return std::abs(o.direction.dot(c.direction)) > same; }))
            out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](const Candidate &a, const Candidate &b) { return a.error < b.error; });
    return out;
}

void finish(Result &result)
{
    const Eigen::VectorXd &r = result.residuals;
    if (r.size() > 0) {
        const bool lineInSpace = result.shape == Shape::Line && result.plane == WorkPlane::Space;
        result.form = lineInSpace ? 2 * r.maxCoeff() : r.maxCoeff() - r.minCoeff();
        result.rms = std::sqrt(r.squaredNorm() / double(r.size()));
    }
    const bool finite = result.point.allFinite() && result.direction.allFinite() && std::isfinite(result.diameter)
        && result.diameters.allFinite() && result.majorAxis.allFinite() && result.apex.allFinite()
        && std::isfinite(result.apexAngle) && std::isfinite(result.form) && std::isfinite(result.rms) && r.allFinite();
    if (!finite) {
        throw Error(Error::Kind::NoConvergence,
            "the " + std::string(shapeName(result.shape)) + " fit gave no finite result for these points");
    }
}

} // namespace quorvane::fit::detail

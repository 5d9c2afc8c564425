/*
 * Refines a circle (Dim 2) or a sphere (Dim 3) by least squares. solveBall takes an algebraic
 * start, pairs it with the points in a BallModel and passes that to levenbergMarquardt. BallModel
 * supplies the residuals, their Jacobian and stepped copies. A degenerate start or a run that does
 * not converge throws Error.
 */
#pragma once
// What the circle and the sphere fits share: Levenberg-Marquardt on the centre and the radius
// from the algebraic (Kasa) start; the residual of a point is its distance from the centre minus
// the radius. Internal to the fits.

#include "simhost/FitSupport.h"

#include <Eigen/Core>

#include <limits>
#include <string>

namespace quorvane::fit::detail {

template <int Dim>
struct BallModel {
    static constexpr int ParameterCount = Dim + 1;
    using Points = Eigen::Matrix<double, Dim, Eigen::Dynamic>;
    using Vector = Eigen::Matrix<double, Dim, 1>;
    // Non-owning; the points must outlive the model. Each column is one point.
    const Points *X = nullptr;
    Vector centre;
    double radius = 0;

    void linearize(Eigen::Matrix<double, Eigen::Dynamic, ParameterCount> &J, Eigen::VectorXd &r) const
    {
        // d rho/d centre_k = -(x_k - c_k)/rho, and d r/d radius = -1.
        const Points D = X->colwise() - centre;
        const Eigen::ArrayXd rho = D.colwise().norm().transpose();
        r = rho - radius;
        // The floor keeps a point lying on the centre finite: its D column is zero, so its
        // Jacobian entries come out 0 instead of NaN.
        const Eigen::ArrayXd inv = rho.max(std::numeric_limits<double>::min()).inverse();
        for (int k = 0; k < Dim; ++k)
            J.col(k) = -(D.row(k).transpose().array() * inv);
        J.col(Dim).setConstant(-1);
    }
    BallModel stepped(const Eigen::Matrix<double, ParameterCount, 1> &delta) const
    {
        // The first Dim entries of delta move the centre and the last one changes the radius.
        return {X, centre + delta.template head<Dim>(), radius + delta(Dim)};
    }
    bool residuals(Eigen::VectorXd &r) const
    {
        r.resize(X->cols());
        r = (X->colwise() - centre).colwise().norm().transpose().array() - radius;
        return true;
    }
};

template <int Dim>
BallModel<Dim> solveBall(const Eigen::Matrix<double, Dim, Eigen::Dynamic> &X, Shape shape, int maxIterations, int &iterations,
    Eigen::VectorXd &residuals)
{
    Ball<Dim> start;
    if constexpr (Dim == 2)
        start = algebraicCircle(X);
    else
        start = algebraicSphere(X);
    if (!start.valid)
        throw Error(Error::Kind::Degenerate, "the points determine no " + std::string(shapeName(shape)));
    BallModel<Dim> model{&X, start.centre, start.radius};
    const LmOutcome out = levenbergMarquardt(model, X.cols(), maxIterations, residuals);
    if (!out.converged) {
        throw Error(Error::Kind::NoConvergence, "the " + std::string(shapeName(shape)) + " fit did not converge in "
                + std::to_string(maxIterations) + " iterations");
    }
    // Iterations are written only when the fit succeeds.
    iterations = out.iterations;
    return model;
}

} // namespace quorvane::fit::detail

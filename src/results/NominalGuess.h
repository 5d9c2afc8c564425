#pragma once

#include <array>
#include <optional>

namespace quorvane {

// Proposing a nominal for a measured value: the round number a designer most likely drew, found
// on the coarsest grid that still fits inside the tolerance window around the actual value.

// The grids, coarsest first; the search stops at the first one that fits.
inline constexpr std::array<double, 15> GuessSteps = {
    10, 5, 1, 0.5, 0.25, 0.125, 0.1, 0.05, 0.025, 0.0125, 0.01, 0.005, 0.0025, 0.00125, 0.001};

// Below this distance an actual counts as already on the grid and is returned as measured.
inline constexpr double GuessOnGridDistance = 0.0001;

// One grid: fails when the window [low, high] is narrower than the step or no candidate lies
// within 100 of the actual; otherwise gives the candidate nearest to the actual (the lower one of
// two equally near), or the actual itself when that candidate is closer than 0.0001. Candidates
// are walked by repeated addition of the step, so they carry that addition's rounding.
std::optional<double> TryGuessStep(double actual, double low, double high, double step);

// The first grid of GuessSteps that succeeds; the actual unchanged when none does.
double GuessNominal(double actual, double low, double high);

// The guess for a signed actual and a tolerance widened by a range factor on each side: the
// search runs on the magnitude and the sign is put back afterwards.
double GuessNominalWithin(double actual, double tolerance, double range);

} // namespace quorvane

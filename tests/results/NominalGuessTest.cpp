#include "results/NominalGuess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>

namespace quorvane {
namespace {

// The candidates of a grid are reached by adding the step again and again, so a candidate far
// from the start carries the rounding of every addition: 12 + 28 additions of 0.0125 is not the
// double nearest to 12.35.
double repeatedSum(double start, double step, int count)
{
    for (int i = 0; i < count; ++i)
        start += step;
    return start;
}

TEST(NominalGuess, RepeatedAdditionDiffersFromTheRoundNumber)
{
    // Guards the examples below: if these were equal the tables could not tell the two apart.
    EXPECT_NE(repeatedSum(12, 0.0125, 28), 12.35);
    EXPECT_NE(repeatedSum(3, 0.025, 6), 3.15);
}

struct GuessCase {
    const char *what;
    double actual;
    double tolerance;
    double range;
    double expected; // compared exactly
};
std::ostream &operator<<(std::ostream &out, const GuessCase &c) { return out << c.what; }

class GuessNominalWithinTest : public ::testing::TestWithParam<GuessCase> {};

TEST_P(GuessNominalWithinTest, ProposesTheNominal)
{
    const GuessCase &c = GetParam();
    EXPECT_EQ(GuessNominalWithin(c.actual, c.tolerance, c.range), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, GuessNominalWithinTest,
    ::testing::Values(
        GuessCase{"window 24.83..25.23: 0.25 is the first grid that fits", 25.03, 0.1, 2, 25},
        GuessCase{"window width 2: grid 1 scans 99..102", 100.3, 0.5, 2, 100},
        GuessCase{"width 0.02: grid 0.0125 scanned from 12", 12.3456, 0.005, 2, repeatedSum(12, 0.0125, 28)},
        GuessCase{"negative actual: searched as 3.14159, sign put back", -3.14159, 0.01, 2,
                  -repeatedSum(3, 0.025, 6)},
        GuessCase{"within 0.0001 of a grid point: returned as measured", 12.00003, 0.005, 2, 12.00003},
        GuessCase{"halfway between 25 and 25.25: the lower", 25.125, 0.1, 2, 25},
        GuessCase{"halfway on grid 1 (window start 11.5 rounds to 12): the lower", 12.5, 0.5, 2, 12},
        GuessCase{"grid 10, window 1229.5..1239.5", 1234.5, 5, 1, 1230},
        GuessCase{"tolerance 0: empty window, no grid fits", 25.03, 0, 2, 25.03},
        GuessCase{"window narrower than the finest grid", 7.12345, 0.0004, 1, 7.12345},
        GuessCase{"window reaching below 0 on grid 10", 3, 20, 1, 0},
        GuessCase{"actual 0", 0, 0.1, 2, 0},
        GuessCase{"range factor widens the window: width 0.04 takes grid 0.025", 25.03, 0.01, 2,
                  repeatedSum(25, 0.025, 1)},
        GuessCase{"range factor 1: width 0.02 takes grid 0.0125", 25.03, 0.01, 1, repeatedSum(25, 0.0125, 2)}),
    [](const ::testing::TestParamInfo<GuessCase> &info) { return "Case" + std::to_string(info.index); });

struct StepCase {
    const char *what;
    double actual, low, high, step;
    std::optional<double> expected;
};
std::ostream &operator<<(std::ostream &out, const StepCase &c) { return out << c.what; }

class TryGuessStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(TryGuessStepTest, FindsOrFails)
{
    const StepCase &c = GetParam();
    EXPECT_EQ(TryGuessStep(c.actual, c.low, c.high, c.step), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Grids, TryGuessStepTest,
    ::testing::Values(
        StepCase{"window narrower than the step", 25.03, 24.83, 25.23, 0.5, std::nullopt},
        StepCase{"window exactly as wide as the step fits", 25.1, 25, 25.5, 0.5, 25},
        // Grids of 1 and more start at step * (low \ step): low rounded half to even first, so
        // 12.5 starts the scan at 12, not 13.
        StepCase{"start rounds half to even", 12.4, 12.5, 14, 1, 12},
        // ... and the quotient is truncated toward zero: -15.5 -> -16, -16 / 10 -> -1, start -10.
        StepCase{"start truncates toward zero", -16, -15.5, 0, 10, -10},
        StepCase{"last candidate is one step past the window", 36, 21, 31, 10, 40},
        StepCase{"no candidate within 100 of the actual", 500, 0, 1, 0.5, std::nullopt},
        StepCase{"candidate at distance 99.5 is accepted", 100.5, 0, 0.5, 0.5, 1},
        StepCase{"on the grid: the actual itself", 2.00005, 1.9, 2.1, 0.1, 2.00005},
        StepCase{"just outside the on-grid distance: the grid point", 2.00011, 1.9, 2.1, 0.1,
                 repeatedSum(1, 0.1, 10)}),
    [](const ::testing::TestParamInfo<StepCase> &info) { return "Case" + std::to_string(info.index); });

TEST(NominalGuess, NoGridFitsGivesTheActual)
{
    EXPECT_EQ(GuessNominal(4.56789, 4.5678, 4.5679), 4.56789);
}

TEST(NominalGuess, NonFiniteActualsEndTheSearch)
{
    EXPECT_TRUE(std::isnan(GuessNominalWithin(std::nan(""), 0.1, 2)));
    EXPECT_EQ(GuessNominalWithin(INFINITY, 0.1, 2), INFINITY);
    EXPECT_EQ(GuessNominalWithin(-INFINITY, 0.1, 2), -INFINITY);
    // At 2^53 adding 1 no longer changes the candidate: the walk still ends.
    const double far = 9007199254740992.0;
    EXPECT_EQ(TryGuessStep(far, far - 2, far + 2, 1), far);
}

} // namespace
} // namespace quorvane

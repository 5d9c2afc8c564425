#include "results/NominalGuess.h"
#include "results/TolScheme.h"

#include "TempRegistry.h"

#include "platform/RegEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace quorvane {
namespace {

// The invariants a proposed nominal must keep, over many actuals, tolerances and range factors,
// asked of a loaded scheme as the report asks it: the chosen grid is the coarsest that fits into
// the window (the window only chooses the grid); the result is the grid point nearest to the
// actual, or the actual itself when that point is closer than 0.0001 or no grid fits; and a
// negative actual gets the mirrored guess of its magnitude.
TEST(NominalGuessProperty, CoarsestFittingGridAndNearestPoint)
{
    test::TempRegistry registry;
    {
        RegEntry entry;
        entry.CreateKey(TolScheme::CurrentSchemeKey());
        entry.SetString(QStringLiteral("Point"), QStringLiteral("1"));
    }
    TolScheme scheme;
    scheme.Load(TolScheme::CurrentSchemeKey());
    scheme.SetCurrentFeature(1);

    std::mt19937_64 random(20261213);
    std::uniform_real_distribution<double> magnitude(0, 2000);
    std::uniform_real_distribution<double> logTolerance(std::log(1e-5), std::log(30.0));
    // Ranges a single holds exactly and ones it rounds (0.3 and 1.1 become slightly more, 0.7
    // slightly less): the window is always computed with the range as stored.
    const float ranges[] = {2.0f, 1.0f, 1.5f, 0.5f, 0.3f, 1.1f, 0.7f};

    int checked = 0, onGrid = 0, asMeasured = 0, noGrid = 0;
    for (int i = 0; i < 100000; ++i) {
        const double actual = magnitude(random);
        const double tolerance = std::exp(logTolerance(random));
        scheme.SetTolerances(tolerance, 0, 0, 0);
        scheme.SetTolRange(ranges[i % std::size(ranges)]);
        const double halfWidth = tolerance * double(scheme.TolRange());
        const double width = (actual + halfWidth) - (actual - halfWidth);

        double step = 0;
        for (const double s : GuessSteps) {
            if (width >= s) {
                step = s;
                break;
            }
        }
        // Windows within rounding of a grid's size could go either way; skip them.
        if (step != 0 && std::fabs(width - step) < 1e-9)
            continue;

        const double guess = scheme.GetNominalGuess(actual);
        ASSERT_EQ(scheme.GetNominalGuess(-actual), -guess) << actual;
        ++checked;
        if (step == 0) {
            ASSERT_EQ(guess, actual) << "no grid fits a window of " << width;
            ++noGrid;
            continue;
        }

        const double below = std::floor(actual / step) * step;
        const double above = below + step;
        const double nearest = (actual - below <= above - actual) ? below : above;
        const double distance = std::fabs(nearest - actual);
        if (std::fabs(distance - GuessOnGridDistance) < 1e-9)
            continue; // on the edge of "already on the grid"
        if (distance < GuessOnGridDistance) {
            ASSERT_EQ(guess, actual) << "actual " << actual << " lies on grid " << step;
            ++asMeasured;
        } else {
            // On the grid up to the rounding of the walk, and the nearest point of it.
            ASSERT_NEAR(guess, nearest, 1e-9) << "actual " << actual << " tolerance " << tolerance
                                              << " range " << scheme.TolRange() << " grid " << step;
            ASSERT_LE(std::fabs(guess - actual), step / 2 + 1e-9);
            ++onGrid;
        }
    }
    // The sample must exercise every branch, or the invariants above say little.
    EXPECT_GT(checked, 99000);
    EXPECT_GT(onGrid, 1000);
    EXPECT_GT(asMeasured, 10);
    EXPECT_GT(noGrid, 100);
}

} // namespace
} // namespace quorvane

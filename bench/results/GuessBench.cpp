// The report proposes a nominal for each of up to 18 measured values when it sets up; the cost
// of one guess depends on the grid the tolerance window selects, since the finer grids walk up to
// a thousand candidates per unit.
#include "results/NominalGuess.h"

#include <benchmark/benchmark.h>

namespace {

using quorvane::GuessNominalWithin;

// One guess per state iteration, actual values spread over a part's size.
void guess(benchmark::State &state, double tolerance)
{
    const double actuals[] = {25.03, 100.3, 12.3456, -3.14159, 312.977, 0.4999, 47.25, 1999.99};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GuessNominalWithin(actuals[i], tolerance, 2));
        i = (i + 1) % std::size(actuals);
    }
}

// Grid 10 (window 40 wide): the first grid fits.
void BM_GuessCoarse(benchmark::State &state) { guess(state, 10); }
BENCHMARK(BM_GuessCoarse);

// Grid 0.0125 (window 0.02): nine grids fail, the tenth walks 80 candidates per unit.
void BM_GuessFine(benchmark::State &state) { guess(state, 0.005); }
BENCHMARK(BM_GuessFine);

// Grid 0.001 (window 0.0012): the worst case, the last grid walks about 2000 candidates.
void BM_GuessFinest(benchmark::State &state) { guess(state, 0.0003); }
BENCHMARK(BM_GuessFinest);

// No grid fits (window 0.0004): every grid fails at once and the actual comes back.
void BM_GuessNoGrid(benchmark::State &state) { guess(state, 0.0001); }
BENCHMARK(BM_GuessNoGrid);

} // namespace

BENCHMARK_MAIN();

// The simulated host's main job: a complete circle measured by the agent on the simulated
// machine, 8 touches, the fits and the report included, in one process. Goal: under 10 ms of
// CPU per measurement (the whole run: a fresh registry store, the string tables, the agent's
// creation, 8 touches, the builds, the 18 deviations and the finished block).
#include "ProcessCpu.h"

#include "scenario/SimulatedDemo.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quorvane;

void BM_DemoCircle(benchmark::State &state)
{
    SimulatedDemo::Options o;
    o.keyword = QStringLiteral("CIRCLE");
    o.touches = int(state.range(0));
    o.stringsDirectory = QStringLiteral(QUORVANE_SOURCE_DIR "/resources/strings");
    o.sampleRegistryFile = QStringLiteral(QUORVANE_SOURCE_DIR "/resources/settings/sample.reg");
    const double cpu0 = bench::processCpuSeconds();
    for (auto _ : state) {
        ScenarioResult r = SimulatedDemo::run(o);
        if (r.hung || r.features.empty())
            state.SkipWithError("the demo did not build the circle");
        benchmark::DoNotOptimize(r);
    }
    const double cpu = (bench::processCpuSeconds() - cpu0) / double(state.iterations());
    state.counters["cpu_ms_per_measurement"] = cpu * 1e3;
}
// With 3 touches beside 8: the difference is the cost of 5 touches (the host's touch, the
// agent's round trip, the library's point) without the run's set-up.
BENCHMARK(BM_DemoCircle)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace

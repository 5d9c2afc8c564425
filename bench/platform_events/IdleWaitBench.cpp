// Processor time of a wait for an event that does not come. The agent waits like this for the
// operator and the host most of its life; the goal is under 1% of one core.
#include "platform/Waiter.h"

#include <QTimer>

#include <benchmark/benchmark.h>

#include "ProcessCpu.h"


namespace {

void BM_IdleWaitOneSecond(benchmark::State &state)
{
    double cpu = 0;
    for (auto _ : state) {
        const double before = quorvane::bench::processCpuSeconds();
        quorvane::Waiter::waitUntil([] { return false; }, 1000);
        cpu += quorvane::bench::processCpuSeconds() - before;
    }
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / double(state.iterations());
}
BENCHMARK(BM_IdleWaitOneSecond)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cost of waking a wait with one posted event and re-testing its condition.
void BM_WakeAndRetest(benchmark::State &state)
{
    bool done = false;
    for (auto _ : state) {
        done = false;
        QTimer::singleShot(0, [&] { done = true; });
        quorvane::Waiter::waitUntil([&] { return done; });
    }
}
BENCHMARK(BM_WakeAndRetest);

} // namespace

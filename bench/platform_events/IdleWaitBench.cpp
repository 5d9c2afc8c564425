// Processor time of a wait for an event that does not come. The agent waits like this for the
// operator and the host most of its life; the goal is under 1% of one core.
#include "platform/Waiter.h"

#include <QCoreApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_IdleWaitOneSecond(benchmark::State &state)
{
    double cpu = 0;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        quorvane::Waiter::waitUntil([] { return false; }, 1000);
        cpu += processCpuSeconds() - before;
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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The cost of a measurement through the scenario machinery: a point with 25 touches, the host
// completing every command on the next pump, beside the cost of one bare event-loop round trip
// (the floor every posted command pays). Goal: the agent's own share per posted command under
// 1 µs, the whole measurement under 2 ms of CPU.
//
// Until the feature sequences exist, step 5 reports failure (41027) and the operator cancels at
// the first touch query of the second pass: a measurement here is steps 1 to 5 with 25 touches,
// the touches and 3 posts more.
#include "ProcessCpu.h"

#include "platform/Waiter.h"
#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioRunner.h"

#include <QCoreApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

namespace {

using namespace quorvane;

// CB|MN, the touches, then CB|MN and one touch query of the second pass.
int postsFor(int touches) { return touches + 3; }

Scenario measurement(int touches)
{
    const int Touches = touches, Posts = postsFor(touches);
    const QByteArray json = QStringLiteral(R"({"command": "POINT",
        "registry": ["Windows Registry Editor Version 5.00", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Users\\Operator]"],
        "host": [{"command": "QQ $CRI", "answer": {"S0": 0, "s7": 1, "s8": 2, "s10": 3}}],
        "operator": [{"when": {"page": 2, "nth": 1}, "do": [{"pointsNeeded": %1}]},
                     {"when": {"wait": %2}, "do": ["cancel"]}]})").arg(Touches).arg(Posts).toUtf8();
    return ScenarioFile::parse(json);
}

// Run with 25 touches and with 1: the difference is the cost of 24 touches without the set-up
// of a run (a fresh registry store, string tables, the agent's creation).
void BM_Measurement(benchmark::State &state)
{
    const int Touches = int(state.range(0)), Posts = postsFor(Touches);
    const Scenario scenario = measurement(Touches);
    ScenarioRunner::Options options;
    options.stringsDirectory = QStringLiteral(QUORVANE_SOURCE_STRINGS);
    const double cpu0 = bench::processCpuSeconds();
    for (auto _ : state) {
        ScenarioResult r = ScenarioRunner(scenario, options).run();
        benchmark::DoNotOptimize(r);
    }
    const double cpu = (bench::processCpuSeconds() - cpu0) / double(state.iterations());
    state.counters["cpu_us_per_measurement"] = cpu * 1e6;
    state.counters["cpu_us_per_touch"] = cpu * 1e6 / Touches;
    state.counters["cpu_us_per_post"] = cpu * 1e6 / Posts;
}
BENCHMARK(BM_Measurement)->Arg(1)->Arg(25)->Unit(benchmark::kMicrosecond);

// One posted event and the pass of the event loop that delivers it: what a completion on the
// next pump costs before anyone does anything with it.
class Target : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User) {
            delivered = true;
            return true;
        }
        return QObject::event(e);
    }
    bool delivered = false;
};

void BM_BareEventLoopRoundTrip(benchmark::State &state)
{
    Target target;
    const double cpu0 = bench::processCpuSeconds();
    for (auto _ : state) {
        target.delivered = false;
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        Waiter::waitUntil([&] { return target.delivered; });
    }
    state.counters["cpu_us_per_round_trip"] = (bench::processCpuSeconds() - cpu0) * 1e6 / double(state.iterations());
}
BENCHMARK(BM_BareEventLoopRoundTrip);

} // namespace

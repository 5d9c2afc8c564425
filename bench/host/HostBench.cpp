// The host's share of one command round trip (post, completion on the next pump, the agent's
// CommandComplete), so that the agent's own round-trip figure can be read against it; and the
// cost of making a feature's command list.
#include "automation/Bind.h"
#include "automation/DispatchObject.h"
#include "featurelib/CommandListMaker.h"
#include "host/ScriptedHost.h"
#include "interfaces/HostContext.h"
#include "platform/Waiter.h"


#include <benchmark/benchmark.h>

namespace {

using namespace quorvane;

// The least an agent does on completion: clear its busy flag.
class BusyAgent : public DispatchObject<BusyAgent> {
public:
    static const DispatchTable<BusyAgent> &dispatchTable()
    {
        static const DispatchTable<BusyAgent> table(QStringLiteral("_BusyAgent"), {
            Bind::method("CommandComplete", [](BusyAgent &a, int32_t &) { a.busy = false; }, {"lId"}),
        });
        return table;
    }
    bool busy = false;
};

void roundTrip(benchmark::State &state, CommandCompletion completion)
{
    ScriptedHost host;
    host.setRecording(state.range(0) != 0);
    host.setDefaultCompletion(completion);
    auto agent = std::make_shared<BusyAgent>();
    host.attachAgent(agent);
    const HostContext context(host.context());
    const Variant command(QStringLiteral("QQ $CRI"));
    for (auto _ : state) {
        agent->busy = true;
        context.commandPost(command, true, false);
        while (agent->busy)
            Waiter::pump();
        if (state.range(0) != 0 && host.transcriptLog().size() > 100000)
            host.clearTranscript();
    }
}

void BM_RoundTripNextPump(benchmark::State &state) { roundTrip(state, CommandCompletion::nextPump()); }
BENCHMARK(BM_RoundTripNextPump)->ArgName("recording")->Arg(0)->Arg(1);

void BM_RoundTripDuringPost(benchmark::State &state) { roundTrip(state, CommandCompletion::duringPost()); }
BENCHMARK(BM_RoundTripDuringPost)->ArgName("recording")->Arg(0)->Arg(1);

void BM_MakeCircleCommandList(benchmark::State &state)
{
    MeasuredFeature f;
    f.newFeature(2);
    f.autoMode = true;
    f.activePlane = QStringLiteral("XY");
    for (int i = 0; i < state.range(0); ++i)
        f.points.push_back({double(i), 1.5, -2.25});
    f.computed = true;
    CommandList list;
    for (auto _ : state)
        benchmark::DoNotOptimize(CommandListMaker::make(f, int32_t(state.range(0)), list));
}
BENCHMARK(BM_MakeCircleCommandList)->Arg(3)->Arg(100);

} // namespace

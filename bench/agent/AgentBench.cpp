// The agent's hot paths as a host sees them: a command round trip through the channel, the
// start of a measurement, and the processor time of a wait for a completion that doesn't come.
#include "agent/AgentClasses.h"
#include "agent/AgentDefaults.h"
#include "agent/Measure.h"
#include "automation/ScopedOverride.h"
#include "wizard/AgentProcess.h"
#include "wizard/HeadlessWizardWindow.h"
#include "featurelib/FeatureLibraryClasses.h"
#include "host/HostClasses.h"
#include "host/ScriptedHost.h"
#include "platform/RegistryStore.h"
#include "platform/Waiter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "ProcessCpu.h"


namespace quorvane {
namespace {

// The headless agent process, except that the window's timer starts no measurement: the
// benchmarks drive the channel themselves.
AgentCollaborators benchCollaborators()
{
    AgentCollaborators c = HeadlessAgentCollaborators();
    c.window = [] {
        auto w = std::make_shared<HeadlessWizardWindow>();
        w->setAutoStart(false);
        return w;
    };
    return c;
}

void prepareProcess()
{
    registerAgentClasses();
    registerHostClasses();
    registerFeatureLibraryClasses();
    AgentProcess::instance().reset();
}

// Post, host completes on the next pump, wait ends: the cost of one command without the host.
void BM_CommandRoundTrip(benchmark::State &state)
{
    prepareProcess();
    ScriptedHost host;
    host.setRecording(false);
    host.startAgent(QStringLiteral("CIRCLE"));
    auto agent = std::static_pointer_cast<Measure>(host.agent());
    Variant command(QStringLiteral("QP"));
    for (auto _ : state)
        agent->channel().InternalSendCommand(command);
    host.terminateAgent();
}
BENCHMARK(BM_CommandRoundTrip);

// Create by name, Initialize (parse, feature selection with its registry and settings-file
// reads, strings, window binding) and Terminate, with the settings store already there.
void BM_InitializeToReady(benchmark::State &state)
{
    prepareProcess();
    ScriptedHost host;
    host.setRecording(false);
    host.startAgent(QStringLiteral("CIRCLE /NOREPORT")); // warms the store and the string tables
    host.terminateAgent();
    for (auto _ : state) {
        host.startAgent(QStringLiteral("CIRCLE /NOREPORT"));
        host.terminateAgent();
        host.releaseAgent();
    }
}
BENCHMARK(BM_InitializeToReady)->Unit(benchmark::kMicrosecond);

// A command whose completion never comes, cancelled after one second: the agent must sleep in
// the event loop meanwhile. Goal: under 1% of one core.
void BM_IdleCommandWait(benchmark::State &state)
{
    prepareProcess();
    ScriptedHost host;
    host.setRecording(false);
    host.setDefaultCompletion(CommandCompletion::never());
    host.startAgent(QStringLiteral("CIRCLE"));
    auto agent = std::static_pointer_cast<Measure>(host.agent());
    double cpu = 0;
    for (auto _ : state) {
        QTimer::singleShot(1000, [&] { agent->requests().Cancel = true; });
        Variant command(QStringLiteral("QQ $CRI"));
        const double before = bench::processCpuSeconds();
        agent->channel().InternalSendCommand(command);
        cpu += bench::processCpuSeconds() - before;
        // The abort's completion must arrive before the next post, or it would end that wait.
        agent->channel().AbortCommand(agent->channel().CommandId());
        Waiter::waitUntil([&] { return !agent->channel().Busy(); });
    }
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / double(state.iterations());
    host.terminateAgent();
}
BENCHMARK(BM_IdleCommandWait)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace quorvane

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const quorvane::ScopedOverride<QString> registry(quorvane::RegistryStore::installedPath(),
                                                     dir.filePath(QStringLiteral("registry.db")));
    const quorvane::ScopedOverride<quorvane::AgentCollaborators> collaborators(
        quorvane::AgentProcess::collaborators(), quorvane::benchCollaborators());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

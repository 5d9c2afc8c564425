// The wizard window on the offscreen platform: a page switch (PageLoad and the painted page), a
// refresh of a 12-row result grid, and one plain repaint of the same window beside them. The
// goal for a page switch is one frame at 60 Hz (16 ms). Showing the results page and refreshing
// the grid include posting the report to the scripted host's result display and waiting for its
// answer on the next pass of the event loop.
//   QT_QPA_PLATFORM=offscreen build/release/bench/windows/windows_bench
#include "results/Report.h"
#include "results/RptResults.h"
#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioRunner.h"
#include "scenario/gui/QtWindowDriver.h"
#include "windows/QtWizardWindow.h"
#include "wizard/Agent.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <limits>

namespace {

using namespace quorvane;

// Plays the cell-edit scenario (a circle) on the real window and runs `body` on the results page,
// with the report selecting 12 rows.
void onResultsPage(const std::function<void(QtWizardWindow &)> &body)
{
    Scenario scenario = ScenarioFile::load(QStringLiteral(QUORVANE_SCENARIOS "/cell-edit.json"));
    // Every refresh posts the report to the host's result display, and the run's clock counts
    // each post: thousands of iterations must not reach the run's time limit.
    scenario.timeLimitMs = std::numeric_limits<int32_t>::max();
    ScenarioRunner::Options options;
    options.stringsDirectory = QStringLiteral(QUORVANE_SOURCE_STRINGS);
    options.windowDriver = [body] {
        auto driver = std::make_unique<QtWindowDriver>();
        driver->onPage = [body](QtWizardWindow &w, int16_t step) {
            if (step != 7)
                return;
            const auto report = std::dynamic_pointer_cast<Report>(w.agent()->services().Report());
            auto &table = dynamic_cast<RptResults &>(*report->Results());
            for (int16_t row = 0, selected = table.RowsSelected(); row < table.RowCount() && selected < 12; ++row)
                if (!table.GetRowSelected(row) && table.GetDAIndex(row) >= 0) {
                    table.SetRowSelected(row, true);
                    ++selected;
                }
            w.PageLoad(7);
            body(w);
        };
        return driver;
    };
    ScenarioRunner(scenario, options).run();
}

void BM_PageSwitch(benchmark::State &state)
{
    onResultsPage([&](QtWizardWindow &w) {
        int16_t step = 2;
        for (auto _ : state) {
            w.PageLoad(step);
            w.repaint();
            step = step == 2 ? 7 : 2;
        }
        state.counters["rows"] = double(w.rowTitles().size());
    });
}
BENCHMARK(BM_PageSwitch)->Unit(benchmark::kMillisecond);

void BM_ResultGridRefresh12Rows(benchmark::State &state)
{
    onResultsPage([&](QtWizardWindow &w) {
        for (auto _ : state) {
            w.UpdateResultDisplay();
            w.repaint();
        }
        state.counters["rows"] = double(w.rowTitles().size());
    });
}
BENCHMARK(BM_ResultGridRefresh12Rows)->Unit(benchmark::kMillisecond);

void BM_PlainRepaint(benchmark::State &state)
{
    onResultsPage([&](QtWizardWindow &w) {
        for (auto _ : state)
            w.repaint();
    });
}
BENCHMARK(BM_PlainRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioRunner.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made here, so that it is destroyed at exit before Qt's own globals that it made: a
    // namespace-scope holder would be destroyed after them, and crash every run's exit.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace quorvane;
    Scenario scenario;
    try {
        scenario = ScenarioFile::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const ScenarioError &) {
        return 0; // a clear error is the reader's whole job for bad input
    }
    // Short runs: a hang is a result here, not a finding.
    scenario.timeLimitMs = std::min<int64_t>(scenario.timeLimitMs, 2000);
    ScenarioRunner::Options options;
    options.stringsDirectory = QStringLiteral(QUORVANE_SOURCE_STRINGS);
    try {
        ScenarioRunner(std::move(scenario), options).run();
    } catch (const ScenarioError &) {
        // A registry text that does not import.
    }
    return 0;
}

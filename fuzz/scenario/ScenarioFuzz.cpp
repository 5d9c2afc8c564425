#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioRunner.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<QCoreApplication> application;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = std::make_unique<QCoreApplication>(*argc, *argv);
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

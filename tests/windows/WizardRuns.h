#pragma once

#include "platform/ScreenMetrics.h"
#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioRunner.h"
#include "scenario/gui/QtWindowDriver.h"
#include "windows/QtWizardWindow.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorvane {

// Plays a shipped scenario on the real window at a screen width, with touch mode on or off, and
// hands the window to `look` at every page; `registry` is .reg text imported after the
// scenario's own.
inline void play(const QString &name, int width, bool touch, const std::function<void(QtWizardWindow &, int16_t)> &look,
                 const QString &registry = {}, int32_t language = 0)
{
    Scenario scenario = ScenarioFile::load(QStringLiteral(QUORVANE_SCENARIOS "/") + name + QStringLiteral(".json"));
    scenario.registry += QStringLiteral("\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Orlenda\\Settings]\n\"Touchscreen\"=\"%1\"\n")
                             .arg(touch ? QStringLiteral("true") : QStringLiteral("false"));
    scenario.registry += registry;
    if (language != 0)
        scenario.language = language;
    const ScreenMetrics::Scope screen(ScreenMetrics{width, width * 3 / 4, 15, 15});
    ScenarioRunner::Options options;
    options.stringsDirectory = QStringLiteral(QUORVANE_SOURCE_STRINGS);
    options.windowDriver = [look] {
        auto driver = std::make_unique<QtWindowDriver>();
        driver->onPage = look;
        return driver;
    };
    const ScenarioResult result = ScenarioRunner(scenario, options).run();
    ASSERT_FALSE(result.hung);
}

// Plays a scenario on the real window and does `act` once, on the first showing of a page.
inline ScenarioResult playActing(const QString &name, int16_t atStep, const std::function<void(QtWizardWindow &)> &act)
{
    const Scenario scenario = ScenarioFile::load(QStringLiteral(QUORVANE_SCENARIOS "/") + name + QStringLiteral(".json"));
    ScenarioRunner::Options options;
    options.stringsDirectory = QStringLiteral(QUORVANE_SOURCE_STRINGS);
    options.windowDriver = [act, atStep] {
        auto driver = std::make_unique<QtWindowDriver>();
        driver->onPage = [act, atStep, done = false](QtWizardWindow &w, int16_t step) mutable {
            if (step == atStep && !done) {
                done = true;
                act(w);
            }
        };
        return driver;
    };
    return ScenarioRunner(scenario, options).run();
}

} // namespace quorvane

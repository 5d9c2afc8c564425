#pragma once

#include "scenario/ScenarioWindowDriver.h"

namespace quorvane {

class ScenarioWindow;

// The operator of a headless run: Finish, Repeat, Cancel and the qualify choice act on the
// headless window; everything else goes through the agent's members. A message is answered
// without a box.
class HeadlessWindowDriver : public ScenarioWindowDriver {
public:
    std::shared_ptr<WizardWindow> createWindow(Hooks hooks) override;
    bool hasWindow() const override;
    bool cancelEnabled() const override;
    bool qualifyOption() const override;
    bool perform(const Scenario::Action &action) override;
    int16_t answerMessage(const MessageBoxService::Message &, int16_t answer) override { return answer; }
    void release() override;

private:
    std::shared_ptr<ScenarioWindow> m_window;
};

} // namespace quorvane

#pragma once

#include "wizard/HeadlessWizardWindow.h"

#include <functional>

namespace quorvane {

// The headless wizard window of a scenario run: it behaves exactly as the headless window and
// tells the runner when the wizard starts (Show, the first call of MainThread) and when a page
// loads.
class ScenarioWindow : public HeadlessWizardWindow {
public:
    std::function<void()> onShow;
    std::function<void(int16_t)> onPageLoad;

    void Show() override
    {
        HeadlessWizardWindow::Show();
        if (onShow)
            onShow();
    }
    void PageLoad(int16_t step) override
    {
        HeadlessWizardWindow::PageLoad(step);
        if (onPageLoad)
            onPageLoad(step);
    }
};

} // namespace quorvane

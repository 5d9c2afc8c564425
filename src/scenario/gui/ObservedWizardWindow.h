#pragma once

#include "scenario/ScenarioWindowDriver.h"
#include "wizard/WizardWindow.h"

namespace quorvane {

class QtWizardWindow;

// The Qt wizard window as the agent of a scenario run gets it: every call goes to the real
// window, and the run hears of the wizard's start, of each page and of the calls a scenario can
// trigger on, exactly where the headless window of a run tells them.
class ObservedWizardWindow : public WizardWindow {
public:
    ObservedWizardWindow(std::shared_ptr<QtWizardWindow> window, ScenarioWindowDriver::Hooks hooks);

    QtWizardWindow &window() const { return *m_window; }

    bool Initialize(const std::shared_ptr<Agent> &agent, const QString &command, int32_t language) override;
    void Load() override;
    void Show() override;
    void Hide() override;
    void PageLoad(int16_t step) override;
    void InitComplete() override;
    void MeasureComplete(bool pointTaken) override;
    void DeletePoint() override;
    void SetExtras() override;
    void UpdateResultDisplay() override;
    void GetDriveMoves(bool processing) override;
    void Suspend() override;
    void Terminate() override;
    void ShowSelf() override;
    void PostEnable() override;
    void PostDisable() override;
    QString Caption() const override;
    void SetPointer(int shape) override;
    void SetCancelEnabled(bool enabled) override;
    bool QualifyOption() const override;
    void SelectQualifyOption(bool qualify) override;

private:
    void called(const QString &name) const;

    std::shared_ptr<QtWizardWindow> m_window;
    ScenarioWindowDriver::Hooks m_hooks;
};

} // namespace quorvane

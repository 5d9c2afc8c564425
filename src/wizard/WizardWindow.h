#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace quorvane {

class Agent;

// The wizard window as the agent and its step machine use it. One per process; bound to one
// agent at a time. The Qt window and the headless window both implement it.
class WizardWindow {
public:
    virtual ~WizardWindow() = default;

    // Binds the window to the agent and arms the one-shot timer that starts the agent's
    // MainThread once the host's call has returned. Returns true when the window is ready.
    virtual bool Initialize(const std::shared_ptr<Agent> &agent, const QString &command, int32_t language) = 0;
    // Loads the window without showing it (an Application preloading it).
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void PageLoad(int16_t step) = 0;
    virtual void InitComplete() = 0;
    virtual void MeasureComplete(bool pointTaken) = 0;
    virtual void DeletePoint() = 0;
    virtual void SetExtras() = 0;
    // Refills the results page. Every refresh first shows the report on the host's result
    // display ("FM 0," and the report's CreateRptCmd), so the host's screen and the page agree.
    virtual void UpdateResultDisplay() = 0;
    virtual void GetDriveMoves(bool processing) = 0;
    // Hides the current page and releases the agent; the window stays loaded for the next one.
    virtual void Suspend() = 0;
    // Releases everything and unloads the window.
    virtual void Terminate() = 0;
    virtual void ShowSelf() = 0;
    virtual void PostEnable() = 0;
    virtual void PostDisable() = 0;

    virtual QString Caption() const = 0;
    virtual void SetPointer(int shape) = 0;
    virtual void SetCancelEnabled(bool enabled) = 0;
    // The operator's qualify choice on the measure page.
    virtual bool QualifyOption() const = 0;
    // Selects the qualify option (true "[Qualify]", false "[Non-Qualify]") without the
    // operator, as point acquisition does when it starts.
    virtual void SelectQualifyOption(bool qualify) = 0;
};

} // namespace quorvane

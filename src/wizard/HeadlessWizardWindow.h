#pragma once

#include "wizard/WizardWindow.h"

#include <QStringList>
#include <QTimer>

#include <functional>

namespace quorvane {

// The wizard window without a screen: it keeps the state the agent reads (caption, Cancel
// button, qualify option), records every call it receives, starts MainThread from its one-shot
// timer like the real window, and lets a test or a script press Finish, Repeat and Cancel. What
// the pages of the window on screen tell the agent and the host as they load, it does too: the
// axis page selects a direction, the results page shows the report on the host's display.
class HeadlessWizardWindow : public WizardWindow {
public:
    HeadlessWizardWindow();
    ~HeadlessWizardWindow() override;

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
    QString Caption() const override { return m_caption; }
    void SetPointer(int shape) override;
    void SetCancelEnabled(bool enabled) override;
    bool QualifyOption() const override { return m_qualify; }
    void SelectQualifyOption(bool qualify) override;

    // The operator's buttons: they only raise the agent's flags.
    void pressFinish();
    void pressRepeat();
    void pressCancel();
    void setQualifyOption(bool qualify) { m_qualify = qualify; }
    // An axis button of the axis page: the direction with this index (0..5, or 0 inside and
    // 1 outside) becomes the agent's probe-compensation token.
    void chooseAxis(int16_t index);
    // Called after every PageLoad, with the step, so that a test or a script can act on the page
    // as an operator would. PageLoad returns at once: an operator's answer has to arrive through
    // the event loop (a zero-time timer), inside the wait that follows.
    void setPageLoadHandler(std::function<void(int16_t step)> handler) { m_pageLoadHandler = std::move(handler); }
    // Whether Initialize arms the timer that starts MainThread (on by default).
    void setAutoStart(bool on) { m_autoStart = on; }
    // What Initialize answers (a test of the agent's failure path sets false).
    void setInitializeResult(bool ok) { m_initializeResult = ok; }
    void setCaption(const QString &caption) { m_caption = caption; }

    const QStringList &calls() const { return m_calls; }
    std::shared_ptr<Agent> agent() const { return m_agent; }
    bool loaded() const { return m_loaded; }
    bool visible() const { return m_visible; }
    bool cancelEnabled() const { return m_cancelEnabled; }
    bool enabled() const { return m_enabled; }
    int16_t currentStep() const { return m_step; }

private:
    void record(const QString &call) { m_calls << call; }

    std::shared_ptr<Agent> m_agent;
    QTimer m_timer;
    std::function<void(int16_t)> m_pageLoadHandler;
    QStringList m_calls;
    QString m_caption = QStringLiteral("[Measure Feature Wizard]");
    bool m_visible = false;
    bool m_loaded = false;
    bool m_cancelEnabled = true;
    bool m_enabled = true;
    bool m_qualify = true;
    bool m_autoStart = true;
    bool m_initializeResult = true;
    int16_t m_step = 0;
};

} // namespace quorvane

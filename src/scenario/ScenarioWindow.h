#pragma once

#include "wizard/HeadlessWizardWindow.h"

#include <QStringList>

#include <functional>

namespace quorvane {

// The headless wizard window of a scenario run: it behaves exactly as the headless window and
// tells the runner when the wizard starts (Show, the first call of MainThread) and when a page
// loads, and of the calls after which the agent waits for the operator or the host (by name).
class ScenarioWindow : public HeadlessWizardWindow {
public:
    std::function<void()> onShow;
    std::function<void(int16_t)> onPageLoad;
    std::function<void(const QString &)> onCall;

    // The calls a scenario can trigger on.
    static const QStringList &triggerCalls()
    {
        static const QStringList calls{QStringLiteral("SetExtras"), QStringLiteral("InitComplete"),
                                       QStringLiteral("MeasureComplete"), QStringLiteral("GetDriveMoves"),
                                       QStringLiteral("PostEnable"), QStringLiteral("PostDisable")};
        return calls;
    }

    void SetExtras() override
    {
        HeadlessWizardWindow::SetExtras();
        called(QStringLiteral("SetExtras"));
    }
    void InitComplete() override
    {
        HeadlessWizardWindow::InitComplete();
        called(QStringLiteral("InitComplete"));
    }
    void MeasureComplete(bool pointTaken) override
    {
        HeadlessWizardWindow::MeasureComplete(pointTaken);
        called(QStringLiteral("MeasureComplete"));
    }
    void GetDriveMoves(bool processing) override
    {
        HeadlessWizardWindow::GetDriveMoves(processing);
        called(QStringLiteral("GetDriveMoves"));
    }
    void PostEnable() override
    {
        HeadlessWizardWindow::PostEnable();
        called(QStringLiteral("PostEnable"));
    }
    void PostDisable() override
    {
        HeadlessWizardWindow::PostDisable();
        called(QStringLiteral("PostDisable"));
    }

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

private:
    void called(const QString &name)
    {
        if (onCall)
            onCall(name);
    }
};

} // namespace quorvane

#pragma once

#include "automation/Dispatch.h"
#include "automation/NumberLocale.h"
#include "platform/MessageBoxService.h"
#include "scenario/Scenario.h"

#include <QString>

#include <functional>
#include <memory>

namespace quorvane {

class ScriptedHost;
class WizardWindow;

// The wizard window of a scenario run as the operator meets it: it makes the window the agent
// gets, tells the runner when the wizard starts, when a page loads and of the window calls a
// scenario can trigger on, and performs the operator's actions on it. The headless driver
// presses the headless window's buttons; a driver with a real window gives real input to its
// controls and answers messages through the message box dialog.
class ScenarioWindowDriver {
public:
    struct Hooks {
        std::function<void()> onShow;
        std::function<void(int16_t)> onPageLoad;
        std::function<void(const QString &)> onCall;
    };

    virtual ~ScenarioWindowDriver() = default;

    // The text an operator types for a number: the digits it needs, with the decimal separator
    // of the run's number locale.
    static QString typedNumber(double value)
    {
        QString text = QString::number(value, 'g', 15);
        return text.replace(u'.', NumberLocale::current().decimalSeparator());
    }

    // The window of the run's agent process (its window factory calls this).
    virtual std::shared_ptr<WizardWindow> createWindow(Hooks hooks) = 0;
    virtual bool hasWindow() const = 0;
    virtual bool cancelEnabled() const = 0;
    virtual bool qualifyOption() const = 0;
    // Performs the action on the window; false when the window has no control that does it
    // (the runner then does it through the agent's members, as a host would).
    virtual bool perform(const Scenario::Action &action) = 0;
    // A message the agent shows, answered with `answer`; returns the result the box gives.
    virtual int16_t answerMessage(const MessageBoxService::Message &message, int16_t answer) = 0;
    // The keypad of the run's agent process (none: the process has no keypad, as headless).
    virtual std::function<DispatchPtr()> keyPadFactory() { return {}; }
    // The run's host is configured and about to start the agent.
    virtual void hostReady(ScriptedHost &) {}
    // Drops the window at the end of the run.
    virtual void release() = 0;
};

// The headless window of a scenario run.
std::unique_ptr<ScenarioWindowDriver> MakeHeadlessWindowDriver();

} // namespace quorvane

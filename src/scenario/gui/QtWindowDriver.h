#pragma once

#include "scenario/ScenarioWindowDriver.h"
#include "zendograph/ZendoGraphic.h"

#include <QString>

#include <functional>

class QLineEdit;

namespace quorvane {

class ObservedWizardWindow;
class QtWizardWindow;

// The operator of a run on the real wizard window: each action is input on the control an
// operator would use (a click on the button, the number typed into the box or a result cell, a
// click on the axis button or the check box), and each message is shown in the message box dialog and answered by
// a click on its button. With a screenshot folder it saves a picture of the window at every page
// and of every message box.
class QtWindowDriver : public ScenarioWindowDriver {
public:
    // Scripted: the scenario's actions and answers are given as input. Person: someone at the
    // screen is the operator; the window is shown and every message waits for their answer.
    enum class Operator { Scripted, Person };
    explicit QtWindowDriver(QString screenshots = {}, Operator op = Operator::Scripted);
    ~QtWindowDriver() override;

    std::shared_ptr<WizardWindow> createWindow(Hooks hooks) override;
    bool hasWindow() const override;
    bool cancelEnabled() const override;
    bool qualifyOption() const override;
    bool perform(const Scenario::Action &action) override;
    int16_t answerMessage(const MessageBoxService::Message &message, int16_t answer) override;
    // The keypad dialog; a scripted operator looks at it and cancels, so a request answers
    // its initial value.
    std::function<DispatchPtr()> keyPadFactory() override;
    void hostReady(ScriptedHost &host) override;
    void release() override;

    // Called after every page load with the window (a test measures it, a benchmark times it).
    std::function<void(QtWizardWindow &, int16_t step)> onPage;

private:
    void screenshot(QWidget &widget, const QString &what);
    // Types the text into a result cell and leaves it, or presses Enter in it; either commits it.
    static void enterCell(QtWizardWindow &w, QLineEdit &cell, const QString &text, bool enter);
    // Replaces the box's text as one edit, as a paste or an input method does.
    static void typeInto(QWidget &box, const QString &text);

    QString m_screenshots;
    Operator m_operator;
    int m_shots = 0;
    std::shared_ptr<QtWizardWindow> m_window;
    std::unique_ptr<ZendoGraphic::Registration> m_resultBlock;
};

} // namespace quorvane

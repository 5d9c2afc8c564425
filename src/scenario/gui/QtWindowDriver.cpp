/*
 * Makes the real Qt wizard window act as the operator of a scenario run. `createWindow` builds the
 * window and wraps it in `ObservedWizardWindow`, extending the page-load hook with a screenshot
 * and `onPage`. `perform` turns scenario actions into simulated clicks and typing. `answerMessage`
 * shows the message dialog, and `keyPadFactory` makes keypads that a scripted operator cancels.
 * The window and the result-block registration live until `release`; with a Person operator,
 * `perform` does nothing and messages wait modally.
 */
#include "scenario/gui/QtWindowDriver.h"

#include "automation/NumberLocale.h"
#include "host/ScriptedHost.h"
#include "scenario/gui/ObservedWizardWindow.h"
#include "windows/KeyPad.h"
#include "windows/KeyPadDialog.h"
#include "windows/MessageBoxDialog.h"
#include "windows/PictureButton.h"
#include "windows/QtWizardWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace quorvane {

QtWindowDriver::QtWindowDriver(QString screenshots, Operator op) : m_screenshots(std::move(screenshots)), m_operator(op)
{
    // An empty path turns screenshots off; otherwise the folder is created up front.
    if (!m_screenshots.isEmpty())
        QDir().mkpath(m_screenshots);
}

QtWindowDriver::~QtWindowDriver() = default;

std::shared_ptr<WizardWindow> QtWindowDriver::createWindow(Hooks hooks)
{
    // Each call replaces the window the driver holds.
    m_window = std::make_shared<QtWizardWindow>();
    const auto pageLoaded = hooks.onPageLoad;
    // The run's own hook is captured by value and called last, so the screenshot and `onPage` see
    // the page before the run reacts. Capturing `this` means the driver must outlive the hooks.
    hooks.onPageLoad = [this, pageLoaded](int16_t step) {
        // Page step 2 is saved under the name "step2".
        screenshot(*m_window, QStringLiteral("step%1").arg(step));
        if (onPage)
            onPage(*m_window, step);
        if (pageLoaded)
            pageLoaded(step);
    };
    return std::make_shared<ObservedWizardWindow>(m_window, std::move(hooks));
}

bool QtWindowDriver::hasWindow() const { return m_window != nullptr; }

bool QtWindowDriver::cancelEnabled() const
{
    // False while no window exists.
    return m_window && m_window->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->isEnabled();
}

bool QtWindowDriver::qualifyOption() const { return m_window && m_window->QualifyOption(); }

void QtWindowDriver::typeInto(QWidget &box, const QString &text)
{
    // The cast assumes a QLineEdit; both callers pass one.
    auto &edit = static_cast<QLineEdit &>(box);
    edit.setFocus();
    QInputMethodEvent typed;
    // The replacement starts `cursorPosition` characters back, at position 0, and spans the whole
    // text, so the commit replaces every character in one event.
    typed.setCommitString(text, -edit.cursorPosition(), int(edit.text().size()));
    QCoreApplication::sendEvent(&edit, &typed);
}

bool QtWindowDriver::perform(const Scenario::Action &action)
{
    // With a person at the screen no input is simulated and the action reports false.
    if (m_operator == Operator::Person)
        return false;
    using Kind = Scenario::Action::Kind;
    // `createWindow` must have run before any action.
    QtWizardWindow &w = *m_window;
    const auto click = [](QWidget *control) {
        // A missing or disabled control yields false with no click.
        if (!control || !control->isEnabled())
            return false;
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
        return true;
    };
    const auto number = [](double v) { return typedNumber(v); };
    switch (action.kind) {
    case Kind::Finish: return click(w.findChild<QPushButton *>(QStringLiteral("cmdFinish")));
    case Kind::Repeat: return click(w.findChild<QPushButton *>(QStringLiteral("cmdRepeat")));
    case Kind::Cancel: return click(w.findChild<QPushButton *>(QStringLiteral("cmdCancel")));
    case Kind::DeletePoint: return click(w.findChild<QPushButton *>(QStringLiteral("cmdDelete")));
    case Kind::Axis: {
        const auto &buttons = w.axisButtons();
        // The action's number is the button index, e.g. 1.0 selects the second axis button.
        // Another page or an index past the end yields false.
        const auto index = std::size_t(action.number);
        if (w.currentPage() != QtWizardWindow::AxisPage || index >= buttons.size())
            return false;
        return click(buttons[index]);
    }
    case Kind::Qualify: {
        // Without a flag the action toggles the current choice, by clicking the other radio
        // button.
        const bool qualify = action.flag ? *action.flag : !w.QualifyOption();
        return click(w.findChild<QRadioButton *>(qualify ? QStringLiteral("optQualify1") : QStringLiteral("optQualify0")));
    }
    case Kind::Dcc: return click(w.findChild<PictureButton *>(QStringLiteral("picDCC")));
    case Kind::Report: {
        auto *box = w.findChild<QCheckBox *>(QStringLiteral("chkReport"));
        if (w.currentPage() != QtWizardWindow::ResultsPage || !box)
            return false;
        const bool on = action.flag ? *action.flag : !box->isChecked();
        // The click happens only when the state must change; the action still counts as done when
        // the box already matches.
        if (box->isChecked() != on)
            click(box);
        return true;
    }
    case Kind::Offset:
    case Kind::Offset2: {
        auto *box = w.findChild<QLineEdit *>(action.kind == Kind::Offset ? QStringLiteral("txtExtra0")
                                                                         : QStringLiteral("txtExtra1"));
        if (!box)
            return false;
        // Unlike the points box, there is no page check here.
        typeInto(*box, number(action.number));
        return true;
    }
    case Kind::PointsNeeded: {
        auto *box = w.findChild<QLineEdit *>(QStringLiteral("txtNeeded"));
        if (!box || w.currentPage() != QtWizardWindow::MeasurePage)
            return false;
        // The count is truncated to an integer, so 4.7 types "4".
        typeInto(*box, QString::number(qint64(action.number)));
        return true;
    }
    case Kind::Cell: {
        QLineEdit *cell = w.resultCell(action.target, action.column);
        if (!cell || cell->isReadOnly())
            return false;
        // With no flag the cell is committed by leaving it rather than by Enter.
        enterCell(w, *cell, number(action.number), action.flag.value_or(false));
        return true;
    }
    default: return false;
    }
}

void QtWindowDriver::enterCell(QtWizardWindow &w, QLineEdit &cell, const QString &text, bool enter)
{
    // Focus moves between the controls of the active window only.
    QApplication::setActiveWindow(&w);
    // Tab reaches the cell (a click would open the keypad on a touch screen); its text is
    // replaced by the number typed key by key, through the cell's key filter.
    cell.setFocus(Qt::TabFocusReason);
    // Ctrl+A selects the old text so the typed keys replace it.
    QTest::keyClick(&cell, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&cell, text);
    // Enter commits it where it is.
    if (enter) {
        QTest::keyClick(&cell, Qt::Key_Return);
        return;
    }
    // Leaving the cell commits it: a click beside the grid, on the page's heading, takes the
    // focus to the page, where it rests when the page loads.
    QLabel *heading = w.page(QtWizardWindow::ResultsPage)->findChild<QLabel *>(QStringLiteral("lblHeading1"));
    // Clicks at (1,1) inside the heading, away from the grid's cells.
    QTest::mouseClick(heading, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
}

int16_t QtWindowDriver::answerMessage(const MessageBoxService::Message &message, int16_t answer)
{
    // The dialog is local and disappears when this returns.
    MessageBoxDialog dialog;
    dialog.setUp(message.text, message.style, message.title, message.touch);
    if (m_operator == Operator::Person) {
        // Blocks until the person clicks a button.
        dialog.exec();
        return dialog.ReturnCode();
    }
    // Shown without a modal loop so the screenshot and the simulated click can run right away.
    dialog.show();
    screenshot(dialog, QStringLiteral("message"));
    if (QPushButton *button = dialog.buttonFor(answer))
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    // An answer the style has no button for (a script may give one) is the box's result all the same.
    return dialog.ReturnCode() != 0 ? dialog.ReturnCode() : answer;
}

void QtWindowDriver::screenshot(QWidget &widget, const QString &what)
{
    if (m_screenshots.isEmpty())
        return;
    ++m_shots;
    // One counter runs across pages, messages and keypads, so files sort in order: the third
    // picture, taken on step 2, is "003-step2.png".
    const QString file = QDir(m_screenshots).filePath(QStringLiteral("%1-%2.png").arg(m_shots, 3, 10, QChar(u'0')).arg(what));
    widget.grab().save(file);
}

std::function<DispatchPtr()> QtWindowDriver::keyPadFactory()
{
    return [this] {
        auto keyPad = std::make_shared<KeyPad>();
        // A person operator gets the plain keypad.
        if (m_operator == Operator::Scripted)
            keyPad->onShown = [this](KeyPadDialog &dialog) {
                screenshot(dialog, QStringLiteral("keypad"));
                // The screenshot comes first so the picture shows the open keypad before it is
                // cancelled.
                QTest::mouseClick(dialog.key(QStringLiteral("cmdCancel")), Qt::LeftButton);
            };
        return DispatchPtr(keyPad);
    };
}

void QtWindowDriver::hostReady(ScriptedHost &host)
{
    // The host's data array is the result block the results graphic draws.
    const CoreDataState &core = host.coreData();
    // The lambda holds `core` by reference, so the host must outlive `m_resultBlock`. Cells fill
    // row-major at row * Kinds + kind, so row 1, kind 0 lands at index Kinds.
    m_resultBlock = std::make_unique<ZendoGraphic::Registration>(core.dataAddress, [&core] {
        ZendoGraphic::Block block{};
        for (int row = 0; row < ZendoGraphic::Rows; ++row)
            for (int kind = 0; kind < ZendoGraphic::Kinds; ++kind)
                block[std::size_t(row * ZendoGraphic::Kinds + kind)] = core.cell(row, kind);
        return block;
    });
}

void QtWindowDriver::release()
{
    // Afterwards `hasWindow` is false and the block registration is gone.
    m_window.reset();
    m_resultBlock.reset();
}

} // namespace quorvane

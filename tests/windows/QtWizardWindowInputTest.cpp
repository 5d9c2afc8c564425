#include "windows/QtWizardWindow.h"

#include "WizardRuns.h"
#include "interfaces/CoreData.h"
#include "windows/PictureButton.h"
#include "wizard/Agent.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace quorvane {
namespace {

// What Enter did, looked at right after the key.
struct AfterEnter {
    bool advance = false;
    bool cancel = false;
    QWidget *focus = nullptr;
    QWidget *focused = nullptr; // where the key was pressed
};

AfterEnter pressEnterOn(QtWizardWindow &w, QWidget *focused)
{
    QApplication::setActiveWindow(&w);
    focused->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused, Qt::Key_Return);
    return {w.agent()->requests().Advance, w.agent()->requests().Cancel, w.focusWidget(), focused};
}

// Enter presses the button that has the focus; from a control with no use for Enter it presses
// Finish, the default button.
TEST(QtWizardWindowEnter, PressesTheFocusedButtonElseFinish)
{
    const auto results = [](const char *name) {
        return [name](QtWizardWindow &w) { return w.findChild<QWidget *>(QString::fromLatin1(name)); };
    };
    struct Case {
        const char *what;
        std::function<QWidget *(QtWizardWindow &)> control;
        bool advance;
        bool cancel;
    };
    const Case cases[] = {
        {"Cancel", results("cmdCancel"), false, true},
        {"Finish", results("cmdFinish"), true, false},
        {"include-report box", results("chkReport"), true, false},
    };
    for (const Case &c : cases) {
        AfterEnter after;
        // On the results page once the agent waits for the operator, in a run whose operator
        // only finishes there (a corrected cell would post a command, and a post starts from
        // cleared requests).
        const ScenarioResult result = playActing(QStringLiteral("drive-moves"), 7, [&](QtWizardWindow &w) {
            QTimer::singleShot(0, &w, [&] { after = pressEnterOn(w, c.control(w)); });
        });
        EXPECT_EQ(after.advance, c.advance) << c.what;
        EXPECT_EQ(after.cancel, c.cancel) << c.what;
        EXPECT_EQ(result.transcript.text().contains("{\"complete\": {\"cancelled\": true}}"), c.cancel) << c.what;
    }
}

// On the axis page Enter on a direction selects it and stays: the operator has not finished with
// the old direction.
TEST(QtWizardWindowEnter, OnAnAxisButtonSelectsItsDirection)
{
    AfterEnter after;
    PictureButton *chosen = nullptr;
    bool chosenOn = false;
    playActing(QStringLiteral("offline-plane-minus-z"), 5, [&](QtWizardWindow &w) {
        for (PictureButton *button : w.axisButtons())
            if (button->isEnabled() && !button->optionOn() && !chosen)
                chosen = button;
        ASSERT_TRUE(chosen);
        after = pressEnterOn(w, chosen);
        chosenOn = chosen->optionOn();
    });
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosenOn);
    EXPECT_FALSE(after.advance);
    EXPECT_FALSE(after.cancel);
}

// Enter in a result cell commits what was typed ("DT" with the row's data index) and keeps the
// focus in the cell on the results page; leaving the unchanged cell afterwards sends nothing more.
TEST(QtWizardWindowEnter, InAResultCellCommitsItAndStays)
{
    AfterEnter after;
    double nominal = 0;
    int16_t page = -1;
    const ScenarioResult result = playActing(QStringLiteral("cell-edit"), 7, [&](QtWizardWindow &w) {
        QLineEdit *cell = w.resultCell(QStringLiteral("DI"), QStringLiteral("N"));
        ASSERT_TRUE(cell);
        QApplication::setActiveWindow(&w);
        cell->setFocus(Qt::TabFocusReason);
        cell->selectAll();
        QTest::keyClicks(cell, QStringLiteral("20.5"));
        after = pressEnterOn(w, cell);
        nominal = w.agent()->coreData().s(5, 1).toDouble();
        page = w.currentPage();
        w.findChild<QCheckBox *>(QStringLiteral("chkReport"))->setFocus(Qt::TabFocusReason);
    });
    EXPECT_DOUBLE_EQ(nominal, 20.5);
    EXPECT_FALSE(after.advance);
    EXPECT_EQ(after.focus, after.focused);
    EXPECT_EQ(page, QtWizardWindow::ResultsPage);
    // What the page sent from Enter up to the scenario's own operator, who types into the cell next.
    const QByteArray text = result.transcript.text();
    const qsizetype from = text.indexOf("{\"core\": \"s\", \"indexes\": [5, 1], \"value\": 20.5}");
    ASSERT_GE(from, 0) << text.constData();
    QStringList posts;
    for (const QByteArray &line : text.mid(from, text.indexOf("{\"operator\": {\"cell\"", from) - from).split('\n'))
        if (line.startsWith("{\"post\": "))
            posts << QString::fromUtf8(line);
    const QString display = QStringLiteral("{\"post\": \"FM 0,%?#!ANPMDO:X,Y,DI\", \"report\": true}");
    EXPECT_EQ(posts, QStringList({QStringLiteral("{\"post\": \"DT 5\", \"report\": true}"), display,
                                  QStringLiteral("{\"post\": \"DT 9\", \"report\": true}"), display}));
}

} // namespace
} // namespace quorvane

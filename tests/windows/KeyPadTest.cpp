/*
 * Drives the KeyPad number-entry dialog through its onShown hook. Each test installs a callback
 * that runs once a Get… request shows the dialog. The callback clicks keys by object name and
 * records the label and key states. The test then checks what the request returned. The fixture
 * fixes the strings, resource language, number locale, screen metrics and a temporary registry, so
 * captions and parsing stay the same from run to run.
 */
#include "windows/KeyPad.h"

#include "TempRegistry.h"
#include "automation/NumberLocale.h"
#include "automation/ScopedOverride.h"
#include "platform/Paths.h"
#include "platform/ResStrings.h"
#include "platform/ScreenMetrics.h"
#include "windows/KeyPadDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QCloseEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <map>

namespace quorvane {
namespace {

class KeyPadDialogTest : public ::testing::Test {
protected:
    // Runs before every test. The German test calls SetResLanguage again after Initialize, so a
    // request reads the language current at the time the dialog is shown.
    void SetUp() override
    {
        InitResStrings();
        SetResLanguage(1033);
        keyPad.Initialize();
    }

    // Requests a number and presses the keys named ("cmdOne", ...) on the dialog, then `last`.
    void pressing(std::vector<const char *> keys)
    {
        // Nothing is pressed here; the callback only fires on the next Get… call, and a second
        // call to pressing replaces the first callback. The label text is copied just before Enter
        // or Cancel is clicked, while the dialog still shows what was typed.
        keyPad.onShown = [this, keys](KeyPadDialog &dialog) {
            shown = dialog.findChild<QLabel *>(QStringLiteral("lblNumber"));
            // These three states are read before any key is pressed, so they show how the request
            // itself set up the keys.
            periodEnabled = dialog.key(QStringLiteral("cmdPeriod"))->isEnabled();
            signEnabled = dialog.key(QStringLiteral("cmdSign"))->isEnabled();
            enterEnabledAtStart = dialog.key(QStringLiteral("cmdEnter"))->isEnabled();
            for (const char *name : keys) {
                QPushButton *key = dialog.key(QString::fromLatin1(name));
                // A missing key ends only this callback, because gtest's ASSERT returns from the
                // lambda; the test goes on and fails on its own expectations.
                ASSERT_NE(key, nullptr) << name;
                if (QString::fromLatin1(name) == u"cmdEnter" || QString::fromLatin1(name) == u"cmdCancel")
                    numberBeforeClosing = shown->text();
                QTest::mouseClick(key, Qt::LeftButton);
            }
        };
    }

    // Members are destroyed in reverse order, so keyPad goes before the locale, screen and
    // directory overrides are undone.
    test::TempRegistry registry;
    const ScopedOverride<QString> programDirectory{ProgramDirectoryOverride(), QStringLiteral(QUORVANE_SOURCE_STRINGS)};
    const ScreenMetrics::Scope screen{ScreenMetrics{1024, 768, 15, 15}};
    const NumberLocale::Scope locale{NumberLocale(QChar(u'.'), QChar(u','))};
    KeyPad keyPad;
    // Points into the dialog currently shown and is only read inside the callback that set it.
    QLabel *shown = nullptr;
    QString numberBeforeClosing;
    // enterEnabledAtStart starts true, so a callback that never ran fails the EXPECT_FALSE in
    // TheKeysBuildTheNumber instead of passing by default.
    bool periodEnabled = false, signEnabled = false, enterEnabledAtStart = true;
};

TEST_F(KeyPadDialogTest, TheKeysBuildTheNumber)
{
    // Traced: 1, period and 5 give "1.5", the sign key turns it into "-1.5", and Enter returns
    // -1.5 in place of the initial 2.5.
    pressing({"cmdOne", "cmdPeriod", "cmdFive", "cmdSign", "cmdEnter"});
    EXPECT_DOUBLE_EQ(keyPad.GetDouble(QStringLiteral("Offset"), Variant(QStringLiteral("2.5"))), -1.5);
    EXPECT_EQ(numberBeforeClosing, u"-1.5");
    EXPECT_FALSE(enterEnabledAtStart);
    EXPECT_TRUE(periodEnabled);
    EXPECT_TRUE(signEnabled);
}

TEST_F(KeyPadDialogTest, CancelGivesTheInitialValue)
{
    // Cancel discards the typed 7: the first request gives back its initial 2.5, and the second,
    // with no initial value, gives 0.
    pressing({"cmdSeven", "cmdCancel"});
    EXPECT_DOUBLE_EQ(keyPad.GetDouble(QStringLiteral("Offset"), Variant(QStringLiteral("2.5"))), 2.5);
    pressing({"cmdSeven", "cmdCancel"});
    EXPECT_DOUBLE_EQ(keyPad.GetDouble(QStringLiteral("Offset")), 0);
}

// Only Enter takes what was typed: the Cancel key, Escape and the window manager's close all give
// back the request's initial value, or 0 without one.
TEST_F(KeyPadDialogTest, EveryCloseButEnterIsCancel)
{
    enum class Close { Enter, CancelKey, Escape, WindowManager };
    // Each row gives a way to close, the initial text (nullptr for none) and the expected result;
    // the keys always type "12.5", so only the Enter row returns it.
    const std::tuple<Close, const char *, double> cases[] = {
        {Close::Enter, "2.5", 12.5},         {Close::CancelKey, "2.5", 2.5}, {Close::Escape, "2.5", 2.5},
        {Close::WindowManager, "2.5", 2.5}, {Close::WindowManager, nullptr, 0}};
    for (const auto &[how, initial, result] : cases) {
        bool closed = false;
        // The init-capture copies the structured binding, which a plain lambda capture cannot name
        // before C++20.
        keyPad.onShown = [&, how = how](KeyPadDialog &dialog) {
            for (const char *name : {"cmdOne", "cmdTwo", "cmdPeriod", "cmdFive"})
                QTest::mouseClick(dialog.key(QString::fromLatin1(name)), Qt::LeftButton);
            switch (how) {
            case Close::Enter: QTest::mouseClick(dialog.key(QStringLiteral("cmdEnter")), Qt::LeftButton); break;
            case Close::CancelKey: QTest::mouseClick(dialog.key(QStringLiteral("cmdCancel")), Qt::LeftButton); break;
            case Close::Escape: QTest::keyClick(&dialog, Qt::Key_Escape); break;
            case Close::WindowManager: {
                QCloseEvent close;
                // Marking the event spontaneous makes it arrive as a close from outside the
                // application rather than a call to close().
                QSpontaneKeyEvent::setSpontaneous(&close);
                QApplication::sendEvent(&dialog, &close);
                break;
            }
            }
            // Read inside the callback, right after the close, to confirm that each route actually
            // hides the dialog.
            closed = !dialog.isVisible();
        };
        // A null initial picks the overload without an initial value, which the last row expects
        // to give 0.
        const double got = initial ? keyPad.GetDouble(QStringLiteral("Offset"), Variant(QString::fromLatin1(initial)))
                                   : keyPad.GetDouble(QStringLiteral("Offset"));
        EXPECT_DOUBLE_EQ(got, result) << int(how) << ' ' << (initial ? initial : "none");
        EXPECT_TRUE(closed) << int(how);
    }
}

// In a German run the prompt and the number are read as they are, the number anew as it
// changes, and the keys whose caption is a symbol in German words; no key is read by its design
// name.
TEST_F(KeyPadDialogTest, ScreenReaderNamesInTheRunsLanguage)
{
    SetResLanguage(1031);
    // Swaps the decimal and grouping characters for this test only; the fixture's locale comes
    // back when the scope ends.
    const NumberLocale::Scope german{NumberLocale(QChar(u','), QChar(u'.'))};
    const auto name = [](QWidget *widget) { return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name); };
    std::map<QString, QString> names;
    std::vector<QString> announced;
    keyPad.onShown = [&](KeyPadDialog &dialog) {
        // Read before any key, so this is the empty number label's name, expected to be "Zahl".
        names[QStringLiteral("empty")] = name(dialog.findChild<QLabel *>(QStringLiteral("lblNumber")));
        names[QStringLiteral("lblPrompt")] = name(dialog.findChild<QLabel *>(QStringLiteral("lblPrompt")));
        // Every push button must have a non-empty accessible name that differs from its object
        // name.
        for (QPushButton *key : dialog.findChildren<QPushButton *>()) {
            EXPECT_FALSE(name(key).isEmpty()) << qPrintable(key->objectName());
            EXPECT_NE(name(key), key->objectName());
            names[key->objectName()] = name(key);
        }
        for (const char *key : {"cmdOne", "cmdPeriod", "cmdFive"}) {
            QTest::mouseClick(dialog.key(QString::fromLatin1(key)), Qt::LeftButton);
            // Read after each click: with a comma as the decimal character, 1, period and 5 are
            // announced as "1", "1," and "1,5".
            announced.push_back(name(dialog.findChild<QLabel *>(QStringLiteral("lblNumber"))));
        }
        QTest::mouseClick(dialog.key(QStringLiteral("cmdCancel")), Qt::LeftButton);
    };
    // The return value is ignored because the callback ends with Cancel; only the names matter
    // here.
    keyPad.GetDouble(QStringLiteral("Versatz 1"), Variant(QStringLiteral("2,5")));
    EXPECT_EQ(names[QStringLiteral("empty")], u"Zahl");
    EXPECT_EQ(names[QStringLiteral("lblPrompt")], u"Versatz 1");
    EXPECT_EQ(names[QStringLiteral("cmdPeriod")], u"Dezimalzeichen");
    EXPECT_EQ(names[QStringLiteral("cmdSign")], u"Vorzeichen");
    EXPECT_EQ(names[QStringLiteral("cmdCancel")], u"Abbrechen");
    EXPECT_EQ(announced, (std::vector<QString>{QStringLiteral("1"), QStringLiteral("1,"), QStringLiteral("1,5")}));
}

TEST_F(KeyPadDialogTest, WholeAndUnsignedRequestsDisableTheirKeys)
{
    // GetUnsignedLong disables both the period and the sign key and returns 42 for the keys 4 and
    // 2.
    pressing({"cmdFour", "cmdTwo", "cmdEnter"});
    EXPECT_EQ(keyPad.GetUnsignedLong(QStringLiteral("Points")), 42);
    EXPECT_FALSE(periodEnabled);
    EXPECT_FALSE(signEnabled);
    pressing({"cmdFour", "cmdEnter"});
    EXPECT_EQ(keyPad.GetLong(QStringLiteral("Points")), 4);
    EXPECT_FALSE(periodEnabled);
    EXPECT_TRUE(signEnabled);
    pressing({"cmdFour", "cmdEnter"});
    // Only the key states matter here; GetUnsignedDouble keeps the period enabled and disables the
    // sign key.
    keyPad.GetUnsignedDouble(QStringLiteral("Points"));
    EXPECT_TRUE(periodEnabled);
    EXPECT_FALSE(signEnabled);
}

TEST_F(KeyPadDialogTest, SecureShowsStars)
{
    // Set before the request: the label then shows one star per digit ("***"), while the value
    // returned is still 123.
    keyPad.Secure = true;
    pressing({"cmdOne", "cmdTwo", "cmdThree", "cmdEnter"});
    EXPECT_DOUBLE_EQ(keyPad.GetDouble(QStringLiteral("PIN")), 123);
    EXPECT_EQ(numberBeforeClosing, u"***");
}

TEST_F(KeyPadDialogTest, ReachedByNameAsTheHostDoes)
{
    pressing({"cmdNine", "cmdEnter"});
    // Called by method name with Variant arguments; the typed 9 replaces the initial 3.
    EXPECT_EQ(keyPad.call(u"GetLong", QStringLiteral("Points"), Variant(int32_t(3))).toInt32(), 9);
    EXPECT_TRUE(keyPad.call(u"Initialize").toBool());
    // Secure is false here because no step in this test sets it.
    EXPECT_FALSE(keyPad.get(u"Secure").toBool());
}

} // namespace
} // namespace quorvane

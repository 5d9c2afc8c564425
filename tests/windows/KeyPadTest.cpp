#include "windows/KeyPad.h"

#include "TempRegistry.h"
#include "automation/NumberLocale.h"
#include "automation/ScopedOverride.h"
#include "platform/Paths.h"
#include "platform/ResStrings.h"
#include "platform/ScreenMetrics.h"
#include "windows/KeyPadDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

class KeyPadDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitResStrings();
        SetResLanguage(1033);
        keyPad.Initialize();
    }

    // Requests a number and presses the keys named ("cmdOne", ...) on the dialog, then `last`.
    void pressing(std::vector<const char *> keys)
    {
        keyPad.onShown = [this, keys](KeyPadDialog &dialog) {
            shown = dialog.findChild<QLabel *>(QStringLiteral("lblNumber"));
            periodEnabled = dialog.key(QStringLiteral("cmdPeriod"))->isEnabled();
            signEnabled = dialog.key(QStringLiteral("cmdSign"))->isEnabled();
            enterEnabledAtStart = dialog.key(QStringLiteral("cmdEnter"))->isEnabled();
            for (const char *name : keys) {
                QPushButton *key = dialog.key(QString::fromLatin1(name));
                ASSERT_NE(key, nullptr) << name;
                if (QString::fromLatin1(name) == u"cmdEnter" || QString::fromLatin1(name) == u"cmdCancel")
                    numberBeforeClosing = shown->text();
                QTest::mouseClick(key, Qt::LeftButton);
            }
        };
    }

    test::TempRegistry registry;
    const ScopedOverride<QString> programDirectory{ProgramDirectoryOverride(), QStringLiteral(QUORVANE_SOURCE_STRINGS)};
    const ScreenMetrics::Scope screen{ScreenMetrics{1024, 768, 15, 15}};
    const NumberLocale::Scope locale{NumberLocale(QChar(u'.'), QChar(u','))};
    KeyPad keyPad;
    QLabel *shown = nullptr;
    QString numberBeforeClosing;
    bool periodEnabled = false, signEnabled = false, enterEnabledAtStart = true;
};

TEST_F(KeyPadDialogTest, TheKeysBuildTheNumber)
{
    pressing({"cmdOne", "cmdPeriod", "cmdFive", "cmdSign", "cmdEnter"});
    EXPECT_DOUBLE_EQ(keyPad.GetDouble(QStringLiteral("Offset"), Variant(QStringLiteral("2.5"))), -1.5);
    EXPECT_EQ(numberBeforeClosing, u"-1.5");
    EXPECT_FALSE(enterEnabledAtStart);
    EXPECT_TRUE(periodEnabled);
    EXPECT_TRUE(signEnabled);
}

TEST_F(KeyPadDialogTest, CancelGivesTheInitialValue)
{
    pressing({"cmdSeven", "cmdCancel"});
    EXPECT_DOUBLE_EQ(keyPad.GetDouble(QStringLiteral("Offset"), Variant(QStringLiteral("2.5"))), 2.5);
    pressing({"cmdSeven", "cmdCancel"});
    EXPECT_DOUBLE_EQ(keyPad.GetDouble(QStringLiteral("Offset")), 0);
}

TEST_F(KeyPadDialogTest, WholeAndUnsignedRequestsDisableTheirKeys)
{
    pressing({"cmdFour", "cmdTwo", "cmdEnter"});
    EXPECT_EQ(keyPad.GetUnsignedLong(QStringLiteral("Points")), 42);
    EXPECT_FALSE(periodEnabled);
    EXPECT_FALSE(signEnabled);
    pressing({"cmdFour", "cmdEnter"});
    EXPECT_EQ(keyPad.GetLong(QStringLiteral("Points")), 4);
    EXPECT_FALSE(periodEnabled);
    EXPECT_TRUE(signEnabled);
    pressing({"cmdFour", "cmdEnter"});
    keyPad.GetUnsignedDouble(QStringLiteral("Points"));
    EXPECT_TRUE(periodEnabled);
    EXPECT_FALSE(signEnabled);
}

TEST_F(KeyPadDialogTest, SecureShowsStars)
{
    keyPad.Secure = true;
    pressing({"cmdOne", "cmdTwo", "cmdThree", "cmdEnter"});
    EXPECT_DOUBLE_EQ(keyPad.GetDouble(QStringLiteral("PIN")), 123);
    EXPECT_EQ(numberBeforeClosing, u"***");
}

TEST_F(KeyPadDialogTest, ReachedByNameAsTheHostDoes)
{
    pressing({"cmdNine", "cmdEnter"});
    EXPECT_EQ(keyPad.call(u"GetLong", QStringLiteral("Points"), Variant(int32_t(3))).toInt32(), 9);
    EXPECT_TRUE(keyPad.call(u"Initialize").toBool());
    EXPECT_FALSE(keyPad.get(u"Secure").toBool());
}

} // namespace
} // namespace quorvane

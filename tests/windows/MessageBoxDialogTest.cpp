/*
 * Checks MessageBoxDialog, which is set up from a text, a style word, a title and a touch flag,
 * and the DialogMessageBox service that shows it and returns the tag of the button pressed. A
 * table of styles gives the expected button tags, default button and icon for each. The other
 * tests cover captions from the string tables, the answers for Escape and the window manager's
 * close, sizing in twips, German captions that fit their buttons, and touch sizes. The fixture
 * fixes the resources, a temporary registry and a 1024 by 768 screen, so the layout numbers
 * repeat.
 */
#include "windows/MessageBoxDialog.h"

#include "TempRegistry.h"
#include "automation/ScopedOverride.h"

#include "platform/ResStrings.h"
#include "platform/ScreenMetrics.h"
#include "platform/Paths.h"
#include "windows/CommandButton.h"
#include "windows/DialogMessageBox.h"

#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QPushButton>
#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

class MessageBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitResStrings();
        SetResLanguage(1033);
    }
    test::TempRegistry registry;
    const ScopedOverride<QString> programDirectory{ProgramDirectoryOverride(), QStringLiteral(QUORVANE_SOURCE_STRINGS)};
    const ScreenMetrics::Scope screen{ScreenMetrics{1024, 768, 15, 15}};
};

// One row of the table. defaultButton counts button positions from 1, not tags: in the 0x203 row
// the tags are 6, 7 and 2, and the default is 3.
struct StyleCase {
    int16_t style;
    std::vector<int16_t> results; // the buttons, left to right
    int defaultButton;
    bool icon;
};

// Inherits the fixture so that every table row gets the same SetUp and overrides.
class MessageBoxStyles : public MessageBox, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(MessageBoxStyles, ButtonsDefaultAndIcon)
{
    const StyleCase c = GetParam();
    MessageBoxDialog dialog;
    // The last argument is the touch flag, left off here; TouchSizesOnlyWithTheTouchFlag shows it
    // enlarges the buttons.
    dialog.setUp(QStringLiteral("Text"), c.style, QStringLiteral("Title"), false);
    // Must be an ASSERT, because the loop below indexes buttons() up to the expected count.
    ASSERT_EQ(dialog.buttons().size(), c.results.size());
    for (std::size_t i = 0; i < c.results.size(); ++i) {
        // The "tag" property holds the code that the button answers with.
        EXPECT_EQ(dialog.buttons()[i]->property("tag").toInt(), c.results[i]);
        if (i > 0) { // shown left to right in the order added
            EXPECT_LT(dialog.buttons()[i - 1]->x(), dialog.buttons()[i]->x());
        }
    }
    EXPECT_EQ(dialog.defaultButton(), c.defaultButton);
    EXPECT_EQ(dialog.iconShown(), c.icon);
    EXPECT_EQ(dialog.windowTitle(), u"Title");
}

// Style 0 and style 9 both expect a single button tagged 1, with no icon.
INSTANTIATE_TEST_SUITE_P(Cases, MessageBoxStyles,
                         ::testing::Values(StyleCase{0, {1}, 1, false}, StyleCase{17, {1, 2}, 1, true},
                                           StyleCase{36, {6, 7}, 1, true}, StyleCase{0x101, {1, 2}, 2, false},
                                           StyleCase{0x200 | 4, {6, 7}, 1, false}, StyleCase{0x203, {6, 7, 2}, 3, false},
                                           StyleCase{2 | 48, {3, 4, 5}, 1, true}, StyleCase{5 | 64, {4, 2}, 1, true},
                                           StyleCase{9, {1}, 1, false}));

TEST_F(MessageBox, ButtonTextsComeFromTheStringTables)
{
    MessageBoxDialog dialog;
    // Captions are looked up by string id, so the check holds for whatever language table is
    // loaded.
    dialog.setUp(QStringLiteral("Text"), 3, QStringLiteral("Title"), false);
    EXPECT_EQ(dialog.buttons()[0]->text(), GetResString(40006));
    EXPECT_EQ(dialog.buttons()[1]->text(), GetResString(40007));
    EXPECT_EQ(dialog.buttons()[2]->text(), GetResString(40005));
}

TEST_F(MessageBox, EscapeIsCancelOnlyWhenThereIsOne)
{
    MessageBoxDialog okCancel;
    // Style 17 has a button tagged 2, which Escape answers.
    okCancel.setUp(QStringLiteral("Text"), 17, QStringLiteral("Title"), false);
    okCancel.show();
    QTest::keyClick(&okCancel, Qt::Key_Escape);
    EXPECT_EQ(okCancel.ReturnCode(), 2);

    MessageBoxDialog yesNo;
    yesNo.setUp(QStringLiteral("Text"), 36, QStringLiteral("Title"), false);
    yesNo.show();
    QTest::keyClick(&yesNo, Qt::Key_Escape);
    // Style 36 offers only tags 6 and 7: Escape leaves ReturnCode at 0 and the dialog open.
    EXPECT_EQ(yesNo.ReturnCode(), 0);
    EXPECT_TRUE(yesNo.isVisible());
}

// The window manager's close answers what Escape would where there is a Cancel button, and
// otherwise the answer that takes nothing on: No, OK alone, Abort; never 0, which is no button.
TEST_F(MessageBox, WindowManagerCloseIsTheEscapeAnswer)
{
    // Style to expected answer: for example, 4 and 36 both answer 7, and 0x203 answers 2, the tag
    // of its third button.
    const std::pair<int16_t, int16_t> cases[] = {{0, 1},  {1, 2},  {2, 3},  {3, 2},   {4, 7},
                                                 {5, 2},  {17, 2}, {36, 7}, {64, 1}, {0x203, 2}};
    for (const auto &[style, answer] : cases) {
        DialogMessageBox service;
        // Closes at once with a spontaneous close event, so the value show returns is the close
        // answer.
        service.onShown = [](MessageBoxDialog &dialog, const MessageBoxService::Message &) {
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            QApplication::sendEvent(&dialog, &close);
        };
        EXPECT_EQ(service.show({QStringLiteral("Go on?"), style, QStringLiteral("T"), false}), answer) << style;
    }
}

TEST_F(MessageBox, SizesToItsText)
{
    // A short text still gets the minimum width; a long one wraps inside screen width - 3000.
    MessageBoxDialog shortText;
    shortText.setUp(QStringLiteral("Hi"), 0, QStringLiteral("T"), false);
    EXPECT_GE(shortText.outerTwips().width(), 3700);
    MessageBoxDialog longText;
    // Turns every run of nine x's into eight x's and a space: 44 replacements and 4 leftover x's,
    // giving eight-letter words the label can wrap at.
    longText.setUp(QString(400, u'x').replace(QStringLiteral("xxxxxxxxx"), QStringLiteral("xxxxxxxx ")), 16,
                   QStringLiteral("T"), false);
    // 1024 * 15 - 3000 = 12360, measured in the same units as the mapping.
    EXPECT_LE(longText.mapping().width(longText), 1024 * 15 - 3000);
    // A height of more than two lines proves that the long text wrapped instead of widening the
    // dialog.
    EXPECT_GT(longText.messageLabel()->height(), 2 * longText.messageLabel()->fontMetrics().height());
    // The sizes are the outer ones, frame included: 600 twips below the buttons and 150 right of
    // them down to the window's outer edge, the client area being the outer size less the frame.
    const TwipsMapping &m = longText.mapping();
    const QSizeF frame = longText.frameTwips();
    EXPECT_GT(frame.height(), 0);
    // A tolerance of 15 allows one pixel at the 15 per pixel given to ScreenMetrics.
    EXPECT_NEAR(m.width(longText) + frame.width(), longText.outerTwips().width(), 15);
    EXPECT_NEAR(m.height(longText) + frame.height(), longText.outerTwips().height(), 15);
    const QPushButton &button = *longText.buttons().back();
    EXPECT_NEAR(m.height(longText) + frame.height() - (m.top(button) + m.height(button)), 600, 15);
    EXPECT_NEAR(m.width(longText) + frame.width() - (m.left(button) + m.width(button)), 150, 15);
}

// German captions longer than their button ("Wiederholen", "Abbrechen" on a touch screen) are
// drawn in a smaller size that fits, never cut.
TEST_F(MessageBox, GermanCaptionsFitTheirButtons)
{
    SetResLanguage(1031);
    for (const int width : {800, 1024}) {
        // Tries an 800 by 600 and a 1024 by 768 screen.
        const ScreenMetrics::Scope narrow{ScreenMetrics{width, width * 3 / 4, 15, 15}};
        for (const int16_t style : {2, 3, 5}) {
            MessageBoxDialog dialog;
            dialog.setUp(QStringLiteral("Text"), style, QStringLiteral("T"), true);
            for (QPushButton *button : dialog.buttons()) {
                const auto *command = qobject_cast<CommandButton *>(button);
                // Every button here must be a CommandButton, since the caption font is read from
                // it.
                ASSERT_TRUE(command) << qPrintable(button->text());
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = button->text();
                const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
                // The caption's width in the font it is drawn with must fit inside the style's
                // content rectangle, which leaves out the margins.
                EXPECT_LE(QFontMetrics(command->captionFont()).horizontalAdvance(button->text()), contents.width())
                    << width << ' ' << style << ' ' << qPrintable(button->text());
            }
        }
    }
}

TEST_F(MessageBox, TouchSizesOnlyWithTheTouchFlag)
{
    MessageBoxDialog plain;
    plain.setUp(QStringLiteral("Text"), 0, QStringLiteral("T"), false);
    MessageBoxDialog touch;
    touch.setUp(QStringLiteral("Text"), 0, QStringLiteral("T"), true);
    // 1275 twips is 85 pixels at 15 per pixel.
    EXPECT_EQ(plain.mapping().width(*plain.buttons().front()), 1275);
    EXPECT_GT(touch.buttons().front()->height(), plain.buttons().front()->height());
}

TEST_F(MessageBox, TheServiceReturnsTheButtonClicked)
{
    DialogMessageBox service;
    service.onShown = [](MessageBoxDialog &dialog, const MessageBoxService::Message &) {
        // Under style 36, clicks the button tagged 7, and show returns that tag.
        QTest::mouseClick(dialog.buttonFor(7), Qt::LeftButton);
    };
    EXPECT_EQ(service.show({QStringLiteral("Go on?"), 36, QStringLiteral("T"), false}), 7);
}

} // namespace
} // namespace quorvane

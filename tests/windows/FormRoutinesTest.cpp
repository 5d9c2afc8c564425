/*
 * Checks the form helpers: the numeric key filter, both as a function and as an event filter on a
 * QLineEdit, text selection, raising small fonts to a per-language minimum, and shrinking a
 * caption font until it fits a width. The numeric cases set a number locale whose decimal
 * separator is ".", which is why "." passes and "," is refused.
 */
#include "windows/FormRoutines.h"

#include "automation/NumberLocale.h"
#include "windows/TwipsMapping.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// One keystroke against a box's text and selection; negatives and decimals are the permissions
// given to the filter.
struct KeyCase {
    const char *name;
    QChar key;
    QString text;
    int selectionStart; // -1: caret at the end, no selection
    int selectionLength;
    bool negatives;
    bool decimals;
    bool passes;
};

class NumericKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NumericKey, PassesOrRefuses)
{
    const KeyCase c = GetParam();
    const NumberLocale::Scope locale(NumberLocale(QChar(u'.'), QChar(u',')));
    QLineEdit box(c.text);
    // A selection the key would replace changes the verdict: a minus over a selected "-1", or a
    // separator over the selected ".", passes, while the same key at a collapsed caret does not.
    if (c.selectionStart >= 0)
        box.setSelection(c.selectionStart, c.selectionLength);
    else
        box.setCursorPosition(int(c.text.size()));
    EXPECT_EQ(FilterNumericKey(c.key, box, c.negatives, c.decimals), c.passes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumericKey,
    ::testing::Values(KeyCase{"Digit", u'7', "12", -1, 0, false, false, true},
                      KeyCase{"Backspace", u'\b', "12", -1, 0, false, false, true},
                      KeyCase{"Letter", u'a', "12", -1, 0, true, true, false},
                      KeyCase{"MinusAtStart", u'-', "", -1, 0, true, true, true},
                      KeyCase{"MinusNotAtStart", u'-', "12", -1, 0, true, true, false},
                      KeyCase{"MinusRefused", u'-', "", -1, 0, false, true, false},
                      KeyCase{"SecondMinus", u'-', "-12", 0, 0, true, true, false},
                      KeyCase{"MinusOverSelectedMinus", u'-', "-12", 0, 2, true, true, true},
                      KeyCase{"Separator", u'.', "12", -1, 0, true, true, true},
                      KeyCase{"SecondSeparator", u'.', "1.2", -1, 0, true, true, false},
                      KeyCase{"SeparatorOverSelectedOne", u'.', "1.2", 1, 1, true, true, true},
                      KeyCase{"SeparatorRefused", u'.', "12", -1, 0, true, false, false},
                      KeyCase{"OtherSeparator", u',', "12", -1, 0, true, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NumericKeyFilter, RefusedKeysNeverReachTheBox)
{
    const NumberLocale::Scope locale(NumberLocale(QChar(u'.'), QChar(u',')));
    QLineEdit box;
    // Installed with neither negatives nor decimals, so the letter, the separator and the minus of
    // "1a2.-3" are swallowed, leaving "123"; backspace still passes.
    new NumericKeyFilter(box, false, false);
    QTest::keyClicks(&box, QStringLiteral("1a2.-3"));
    EXPECT_EQ(box.text(), u"123");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), u"12");
}

TEST(SelectText, AllOrCaretAtStart)
{
    QLineEdit box(QStringLiteral("12.5"));
    SelectText(box, true);
    EXPECT_EQ(box.selectedText(), u"12.5");
    SelectText(box, false);
    EXPECT_FALSE(box.hasSelectedText());
    EXPECT_EQ(box.cursorPosition(), 0);
}

struct FontCase {
    double points;
    int32_t lcid;
    double expected;
};

class SystemFont : public ::testing::TestWithParam<FontCase> {};

// Small fonts are raised to what the user's script can be read at; bold and italic stay.
TEST_P(SystemFont, MinimumSizeByLanguage)
{
    const FontCase c = GetParam();
    // The expected font is built through the same mapping and compared by pixel size, so both
    // sides go through the same point-to-pixel conversion.
    const TwipsMapping mapping(15, 15);
    QWidget form;
    QLabel label(&form);
    QFont font = label.font();
    // Bold is set beforehand to show that only the size changes.
    font.setBold(true);
    mapping.setPointSize(font, c.points);
    label.setFont(font);
    ApplySystemFont(form, mapping, c.lcid);
    QFont expected;
    mapping.setPointSize(expected, c.expected);
    EXPECT_EQ(label.font().pixelSize(), expected.pixelSize());
    EXPECT_TRUE(label.font().bold());
}

// Below the minimum a size is raised: 7.5 becomes 8 for 1033 but 9 for 1041, and 8 becomes 9 for
// 2052; 12 is above every minimum and stays.
INSTANTIATE_TEST_SUITE_P(Cases, SystemFont,
                         ::testing::Values(FontCase{7.5, 1033, 8}, FontCase{7.5, 1041, 9}, FontCase{8, 2052, 9},
                                           FontCase{12, 1033, 12}, FontCase{12, 1041, 12}));

// A caption keeps its font when it fits; one too long for its width is set half a point smaller
// at a time until it fits, never below the minimum.
TEST(FormRoutines, FontToFitShrinksOnlyWhatDoesNotFit)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12);
    const QString caption = QStringLiteral("Punkt löschen");
    const int natural = QFontMetrics(font).horizontalAdvance(caption);
    struct Row {
        int width;
        double points; // 0: smaller than 12 and fitting
    };
    // The natural width and a wider one keep 12 points; a width 20 pixels short must shrink; a
    // width of 1 cannot be met, so the font stops at the 6-point minimum.
    for (const Row r : {Row{natural, 12}, Row{natural + 40, 12}, Row{natural - 20, 0}, Row{1, 6}}) {
        const QFont fitted = FontToFit(font, caption, r.width);
        if (r.points > 0) {
            EXPECT_EQ(fitted.pointSizeF(), r.points) << r.width;
        } else {
            EXPECT_LT(fitted.pointSizeF(), 12) << r.width;
            EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(caption), r.width);
            // Half a point larger would not have fitted: it is no smaller than it needs to be.
            QFont larger = fitted;
            // Confirms half-point steps: the search stops at the first size that fits.
            larger.setPointSizeF(fitted.pointSizeF() + 0.5);
            EXPECT_GT(QFontMetrics(larger).horizontalAdvance(caption), r.width);
        }
    }
}

} // namespace
} // namespace quorvane

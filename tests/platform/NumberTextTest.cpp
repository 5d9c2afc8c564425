/*
 * Tests the conversion between numbers and text. FormatLinear writes a value as point-decimal
 * command text. It rounds to the pattern's decimal count and drops trailing zeros, whatever
 * NumberLocale scope or C library locale is active. FormatNumber applies a display pattern with
 * the separators of the NumberLocale it is given. ToPointDecimal turns text written with the
 * current locale's decimal separator back into point form. Each check is a table of value, pattern
 * and expected text.
 */
#include "automation/NumberLocale.h"
#include "platform/NumberText.h"

#include "CommaCLocale.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// One table row: the value, the pattern whose decimal count sets the rounding, and the exact text
// FormatLinear must return.
struct LinearCase {
    double value;
    const char *format;
    const char *expected;
};

// Every case runs under a "." and a "," number setting, with the C library's locale German:
// command text depends on neither.
class FormatLinearCases : public ::testing::TestWithParam<std::tuple<LinearCase, bool>> {};

TEST_P(FormatLinearCases, GivesPointDecimalWithoutTrailingZeros)
{
    const auto &[c, comma] = GetParam();
    // The first NumberLocale argument is the decimal separator and the second the grouping one, as
    // the FormatNumber table shows with "1.234.567,89".
    NumberLocale::Scope scope(comma ? NumberLocale(u',', u'.') : NumberLocale(u'.', u','));
    const testing::CommaCLocale cLocale;
    EXPECT_EQ(FormatLinear(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
        << c.value << " " << c.format << (comma ? " (comma locale)" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatLinearCases,
    ::testing::Combine(
        ::testing::Values(LinearCase{12.5, "0.000", "12.5"}, LinearCase{12, "0.000", "12"},
                          LinearCase{0, "0.000", "0"}, LinearCase{-12.5, "0.000", "-12.5"},
                          LinearCase{3.25, "0.000", "3.25"}, LinearCase{0.0005, "0.000", "0.001"},
                          LinearCase{-0.0005, "0.000", "-0.001"}, LinearCase{2.0005, "0.000", "2.001"},
                          LinearCase{1.0049999, "0.00", "1"}, LinearCase{-0.0001, "0.000", "0"},
                          LinearCase{100, "0.000", "100"}, LinearCase{100, "0.", "100"},
                          LinearCase{10, "0", "10"}, LinearCase{0.1 + 0.2, "0.0000", "0.3"},
                          LinearCase{123456.789, "0.000", "123456.789"}, LinearCase{99.9996, "0.000", "100"},
                          LinearCase{1234.5, "##0.00", "1234.5"}, LinearCase{0.5, "##0.00", "0.5"},
                          LinearCase{-7.25, "0.0000", "-7.25"}, LinearCase{1e-20, "0.000", "0"}),
        ::testing::Bool()));

struct FormatCase {
    double value;
    const char *pattern;
    const char *expected;
};

// Unlike FormatLinearCases, no scope is opened: the comma locale is passed straight to
// FormatNumber.
class FormatNumberCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberCases, FollowsThePatternRules)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(FormatNumber(c.value, QString::fromUtf8(c.pattern), NumberLocale(u',', u'.')), QString::fromUtf8(c.expected))
        << c.value << " " << c.pattern;
}

// The rows fix the pattern rules. Halves round away from zero (2.5 gives "3", -2.5 gives "-3").
// "#.00" drops the leading zero (",50"). A bare "0." keeps the separator ("7,"). "000" pads to
// "007". "0.0#" prints the second decimal only if it is non-zero. After ";" comes the negative
// form, printed without a minus sign ("(3,0)"). Literal text such as " mm" is kept. -0.001 rounded
// to "0,00" loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatNumberCases,
    ::testing::Values(FormatCase{12.5, "0.000", "12,500"}, FormatCase{0.5, "##0.00", "0,50"},
                      FormatCase{0.5, "#.00", ",50"}, FormatCase{1234.5, "##0.00", "1234,50"},
                      FormatCase{1234567.891, "#,##0.00", "1.234.567,89"}, FormatCase{2.5, "0", "3"},
                      FormatCase{-2.5, "0", "-3"}, FormatCase{7, "0.", "7,"}, FormatCase{7, "000", "007"},
                      FormatCase{1.25, "0.0#", "1,25"}, FormatCase{1.2, "0.0#", "1,2"},
                      FormatCase{-3, "0.0;(0.0)", "(3,0)"}, FormatCase{3, "0.0;(0.0)", "3,0"},
                      FormatCase{5, "0.0 mm", "5,0 mm"}, FormatCase{-0.001, "0.00", "0,00"}));

// Only the first occurrence of the active decimal separator is replaced: "1,2,3" becomes "1.2,3".
// Text already in point form is left alone.
TEST(ToPointDecimal, ReplacesTheFirstLocaleSeparator)
{
    {
        NumberLocale::Scope scope(NumberLocale(u',', u'.'));
        EXPECT_EQ(ToPointDecimal(QStringLiteral("3,250")), u"3.250");
        EXPECT_EQ(ToPointDecimal(QStringLiteral("1,2,3")), u"1.2,3");
        EXPECT_EQ(ToPointDecimal(QStringLiteral("3.250")), u"3.250");
        // The text overload of FormatLinear reads locale text first, so "3,250" is parsed as 3.25
        // and then written "3.25".
        EXPECT_EQ(FormatLinear(QStringLiteral("3,250"), QStringLiteral("0.000")), u"3.25");
    }
    NumberLocale::Scope scope(NumberLocale(u'.', u','));
    // Under a point locale a comma is grouping, not decimal, so the text passes through unchanged.
    EXPECT_EQ(ToPointDecimal(QStringLiteral("3,250")), u"3,250");
    EXPECT_EQ(FormatLinear(QStringLiteral("3.25"), QStringLiteral("0.000")), u"3.25");
    // Text that does not parse as a number is returned as it was, not as "0".
    EXPECT_EQ(FormatLinear(QStringLiteral("abc"), QStringLiteral("0.000")), u"abc");
}

} // namespace
} // namespace quorvane

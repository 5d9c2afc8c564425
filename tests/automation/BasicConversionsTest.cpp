/*
 * Tests the automation layer's number conversions. It covers half-to-even rounding, narrowing to
 * 16- and 32-bit integers that raises error 6 "Overflow" when out of range, text parsing that
 * follows the active NumberLocale, Val's prefix reading, fifteen-digit general text with Str's
 * sign blank, locale display text and boolean words. NumberLocale::Scope installs a point or comma
 * locale for one test body. CommaCLocale also moves the C library to a comma locale, so the
 * invariant forms are shown to ignore both settings. Each parameterised suite pairs an input with
 * its expected result and prints the input when a case fails.
 */
#include "automation/AutomationError.h"
#include "automation/BasicConversions.h"
#include "automation/NumberLocale.h"

#include "CommaCLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorvane::basic {
namespace {

// The cases below show that the first character is the decimal mark and the second the grouping
// mark: "1,000.5" reads as 1000.5 here, while commaLocale swaps the two.
const NumberLocale pointLocale{QChar('.'), QChar(',')};
const NumberLocale commaLocale{QChar(','), QChar('.')};

struct RoundCase { double in; double out; };
void PrintTo(const RoundCase &c, std::ostream *os) { *os << c.in; }
class RoundHalfEven : public ::testing::TestWithParam<RoundCase> {};
// Only exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. -0.5 gives -0, which
// EXPECT_EQ treats as equal to 0. 1e15 + 0.5 is exact below 2^53, and it rounds down to the even
// 1e15.
TEST_P(RoundHalfEven, RoundsHalvesToTheEvenNeighbour) { EXPECT_EQ(roundHalfEven(GetParam().in), GetParam().out); }
INSTANTIATE_TEST_SUITE_P(Cases, RoundHalfEven, ::testing::Values(
    RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2}, RoundCase{3.5, 4}, RoundCase{-0.5, -0},
    RoundCase{-1.5, -2}, RoundCase{-2.5, -2}, RoundCase{2.4999, 2}, RoundCase{2.5001, 3},
    RoundCase{-2.6, -3}, RoundCase{1e15 + 0.5, 1e15}, RoundCase{7, 7}));

TEST(IntegerConversion, OverflowIsErrorSix)
{
    EXPECT_EQ(toInt16(32767.4), 32767);
    // -32768.5 rounds to the even -32768, which is in range. By the same rule 32767.5 rounds up to
    // 32768 and overflows.
    EXPECT_EQ(toInt16(-32768.5), -32768); // half to even stays inside
    EXPECT_EQ(toInt32(2147483647.0), 2147483647);
    // Each value must throw error 6: 32767.5 rounds past the top, -32769 is below the bottom, and
    // NaN has no integer at all.
    for (double bad : {32767.5, -32769.0, std::nan("")}) {
        try {
            toInt16(bad);
            ADD_FAILURE() << bad;
        } catch (const AutomationError &e) {
            EXPECT_EQ(e.number(), 6);
            EXPECT_EQ(e.description(), "Overflow");
        }
    }
    // 2147483648 is one past the largest int32, so even an exact whole number overflows.
    EXPECT_THROW(toInt32(2147483648.0), AutomationError);
    EXPECT_THROW(toInt32(std::numeric_limits<double>::infinity()), AutomationError);
}

struct ParseCase { const char *text; bool comma; std::optional<double> value; };
void PrintTo(const ParseCase &c, std::ostream *os) { *os << "\"" << c.text << (c.comma ? "\" comma" : "\" point"); }
class ParseNumber : public ::testing::TestWithParam<ParseCase> {};
TEST_P(ParseNumber, FollowsTheLocale)
{
    const ParseCase &c = GetParam();
    NumberLocale::Scope scope(c.comma ? commaLocale : pointLocale);
    EXPECT_EQ(parseNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}
// In the comma locale "10.2" reads as 102 because '.' is then a grouping mark. "2D2" takes D as an
// exponent mark, giving 200. "&HFFFF" wraps to the 16-bit value -1, while the wider "&H10000"
// stays 65536. "1e999" overflows and gives nullopt, not infinity.
INSTANTIATE_TEST_SUITE_P(Cases, ParseNumber, ::testing::Values(
    ParseCase{"10.2", false, 10.2}, ParseCase{"10,2", true, 10.2}, ParseCase{"10.2", true, 102.0},
    ParseCase{"1,000.5", false, 1000.5}, ParseCase{"  -3.25 ", false, -3.25}, ParseCase{"+7", false, 7.0},
    ParseCase{"- 4", false, -4.0}, ParseCase{"1.5E3", false, 1500.0}, ParseCase{"1,5e-2", true, 0.015},
    ParseCase{"2D2", false, 200.0}, ParseCase{".5", false, 0.5}, ParseCase{"5.", false, 5.0},
    ParseCase{"&HFF", false, 255.0}, ParseCase{"&HFFFF", false, -1.0}, ParseCase{"&H10000", false, 65536.0},
    ParseCase{"&O17", false, 15.0}, ParseCase{"", false, std::nullopt}, ParseCase{"  ", false, std::nullopt},
    ParseCase{"abc", false, std::nullopt}, ParseCase{"1.2.3", false, std::nullopt},
    ParseCase{"12abc", false, std::nullopt}, ParseCase{"1e", false, std::nullopt},
    ParseCase{"-", false, std::nullopt}, ParseCase{"&Hxyz", false, std::nullopt},
    ParseCase{"1e999", false, std::nullopt}));

struct ValCase { const char *text; double value; };
void PrintTo(const ValCase &c, std::ostream *os) { *os << "\"" << c.text << "\""; }
class Val : public ::testing::TestWithParam<ValCase> {};
TEST_P(Val, ReadsTheLongestNumericPrefix)
{
    // The comma locale is installed only to show that it has no effect: "1,5" stops at the comma
    // and gives 1.
    NumberLocale::Scope scope(commaLocale); // Val never follows the locale
    EXPECT_DOUBLE_EQ(val(QString::fromUtf8(GetParam().text)), GetParam().value) << GetParam().text;
}
// Blanks, tabs and newlines inside the digits are skipped, so " 2 45 7" gives 2457. Reading stops
// at the first character that cannot continue a number: "2.5.1" gives 2.5, "1e" gives 1, and no
// digits at all gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, Val, ::testing::Values(
    ValCase{" 2 45 7", 2457}, ValCase{"12.5mm", 12.5}, ValCase{"1,5", 1}, ValCase{"-3.5", -3.5},
    ValCase{"abc", 0}, ValCase{"", 0}, ValCase{"1e3", 1000}, ValCase{"1e", 1}, ValCase{"2.5.1", 2.5},
    ValCase{"&H1F", 31}, ValCase{"&O10", 8}, ValCase{"\t4\n2", 42}, ValCase{".25", 0.25}));

struct FormatCase { double value; const char *general; const char *str; };
void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.general; }
class GeneralDecimal : public ::testing::TestWithParam<FormatCase> {};
TEST_P(GeneralDecimal, ShortestTextOfFifteenDigits)
{
    // The invariant form ignores the agent's number setting and the C library's locale alike.
    NumberLocale::Scope scope(commaLocale);
    const testing::CommaCLocale cLocale;
    EXPECT_EQ(generalDecimal(GetParam().value), QString::fromUtf8(GetParam().general));
    EXPECT_EQ(str(GetParam().value), QString::fromUtf8(GetParam().str));
}
// Both forms keep at most fifteen significant digits, so 0.1 + 0.2 prints as 0.3. They switch to E
// notation with a signed two-digit exponent at 1e-05 and at 1e+15. Str adds a blank where the
// minus sign would go, and negative zero prints as plain "0".
INSTANTIATE_TEST_SUITE_P(Cases, GeneralDecimal, ::testing::Values(
    FormatCase{0, "0", " 0"}, FormatCase{-0.0, "0", " 0"}, FormatCase{1.5, "1.5", " 1.5"},
    FormatCase{-2.25, "-2.25", "-2.25"}, FormatCase{0.1 + 0.2, "0.3", " 0.3"},
    FormatCase{100, "100", " 100"}, FormatCase{0.0001, "0.0001", " 0.0001"},
    FormatCase{0.00001, "1E-05", " 1E-05"}, FormatCase{1e15, "1E+15", " 1E+15"},
    FormatCase{999999999999999, "999999999999999", " 999999999999999"},
    FormatCase{1.0 / 3, "0.333333333333333", " 0.333333333333333"},
    FormatCase{123456789012345678.0, "1.23456789012346E+17", " 1.23456789012346E+17"}));

TEST(DisplayNumber, UsesTheLocaleSeparatorWithoutBlank)
{
    {
        NumberLocale::Scope scope(commaLocale);
        EXPECT_EQ(displayNumber(10.25), "10,25");
        EXPECT_EQ(displayNumber(-0.5f), "-0,5");
    }
    NumberLocale::Scope scope(pointLocale);
    EXPECT_EQ(displayNumber(10.25), "10.25");
    // Single precision is formatted from its own digits, so 0.1f does not show the binary error of
    // its widened double.
    EXPECT_EQ(generalDecimal(0.1f), "0.1"); // single precision: 7 digits hide the binary error
}

TEST(BooleanWords, AnyCase)
{
    // Only the words True and False are taken, in any case and with surrounding blanks trimmed.
    // "yes" and the numeral "-1" give nullopt.
    EXPECT_EQ(parseBooleanWord(u"True"), true);
    EXPECT_EQ(parseBooleanWord(u"fALSE"), false);
    EXPECT_EQ(parseBooleanWord(u" true "), true);
    EXPECT_EQ(parseBooleanWord(u"yes"), std::nullopt);
    EXPECT_EQ(parseBooleanWord(u"-1"), std::nullopt);
}

} // namespace
} // namespace quorvane::basic

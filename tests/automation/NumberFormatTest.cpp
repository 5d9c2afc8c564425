/*
 * Tests NumberFormat, the locale-independent number text. general and generalText match printf's
 * "%.*G" in the "C" locale, scientific matches the "%e" form, shortest round-trips every double,
 * and read takes only the plain point form. Most tests run under CommaCLocale, a C library locale
 * with a decimal comma, to show that a point is written and read regardless. ReadError says
 * whether a failed read was not a number or out of range.
 */
#include "automation/NumberFormat.h"

#include "CommaCLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace quorvane {
namespace {

using testing::CommaCLocale;
constexpr double Inf = std::numeric_limits<double>::infinity();

struct GeneralCase { double value; int digits; const char *text; };
void PrintTo(const GeneralCase &c, std::ostream *os) { *os << c.text; }
class NumberFormatGeneral : public ::testing::TestWithParam<GeneralCase> {};

// The form command fields are made in: "." whatever the C library's locale says.
TEST_P(NumberFormatGeneral, WritesAPointUnderACommaLocale)
{
    const CommaCLocale comma;
    QUORVANE_REQUIRE_COMMA_LOCALE(comma);
    const GeneralCase &c = GetParam();
    EXPECT_EQ(NumberFormat::general(c.value, c.digits), c.text);
    EXPECT_EQ(NumberFormat::generalText(c.value, c.digits), QString::fromLatin1(c.text));
}

// printf's "%G" in the "C" locale is the form's definition: the two agree on every case.
TEST_P(NumberFormatGeneral, IsPrintfsFormInTheCLocale)
{
    // The reference snprintf must run in the "C" locale so that it writes a point.
    const testing::ScopedCLocale plain("C");
    const GeneralCase &c = GetParam();
    char expected[128];
    // The precision comes from the argument, so each case's digit count reaches printf.
    std::snprintf(expected, sizeof expected, "%.*G", c.digits, c.value);
    EXPECT_EQ(NumberFormat::general(c.value, c.digits), expected);
}

// Unlike the automation generalDecimal, negative zero keeps its sign as "-0". A precision of 0
// acts as 1, so 1234.5 gives "1E+03". 2.5 at one digit gives "2" because the exact half goes to
// even. Infinities print as "INF" and "-INF".
INSTANTIATE_TEST_SUITE_P(Cases, NumberFormatGeneral, ::testing::Values(
    GeneralCase{0, 15, "0"}, GeneralCase{-0.0, 15, "-0"}, GeneralCase{12.5, 15, "12.5"},
    GeneralCase{-3, 15, "-3"}, GeneralCase{100.125, 15, "100.125"}, GeneralCase{0.1 + 0.2, 15, "0.3"},
    GeneralCase{1.0 / 3, 15, "0.333333333333333"}, GeneralCase{-2.0 / 3, 7, "-0.6666667"},
    GeneralCase{0.0001, 15, "0.0001"}, GeneralCase{0.00001, 15, "1E-05"},
    GeneralCase{-0.000012345, 15, "-1.2345E-05"}, GeneralCase{999999999999999, 15, "999999999999999"},
    GeneralCase{1e15, 15, "1E+15"}, GeneralCase{123456789012345678.0, 15, "1.23456789012346E+17"},
    GeneralCase{1.7976931348623157e308, 15, "1.79769313486232E+308"},
    GeneralCase{4.9406564584124654e-324, 15, "4.94065645841247E-324"}, GeneralCase{2.5, 1, "2"},
    GeneralCase{1234.5, 0, "1E+03"}, GeneralCase{Inf, 15, "INF"}, GeneralCase{-Inf, 15, "-INF"}));

TEST(NumberFormat, ScientificIsPrintfsFormWithAPoint)
{
    const CommaCLocale comma;
    QUORVANE_REQUIRE_COMMA_LOCALE(comma);
    // The second argument counts digits after the point: 12.5 with 14 gives 1.25 followed by
    // twelve more zeros.
    EXPECT_EQ(NumberFormat::scientific(12.5, 14), "1.25000000000000e+01");
    EXPECT_EQ(NumberFormat::scientific(0, 14), "0.00000000000000e+00");
    EXPECT_EQ(NumberFormat::scientific(-0.000123, 3), "-1.230e-04");
    EXPECT_EQ(NumberFormat::scientific(1e-300, 2), "1.00e-300");
    // 9.99999 rounds to 10.00 at two decimals, which becomes 1.00 with the exponent raised to 1.
    EXPECT_EQ(NumberFormat::scientific(9.99999, 2), "1.00e+01"); // rounding carries into the exponent
    EXPECT_EQ(NumberFormat::scientific(7, 0), "7e+00");
}

// Every double comes back from its shortest text bit for bit, the sign of zero included.
TEST(NumberFormat, ShortestTextReadsBackTheSameDouble)
{
    const CommaCLocale comma;
    QUORVANE_REQUIRE_COMMA_LOCALE(comma);
    // The list spans zero of both signs, values whose binary form has no short decimal form, the
    // largest, smallest normal and smallest denormal doubles, and both infinities.
    for (double v : {0.0, -0.0, 12.5, -3.0, 0.1 + 0.2, 1.0 / 3, 100.125, 1e-5, 1e15, -1.5e300,
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                     std::numeric_limits<double>::denorm_min(), Inf, -Inf}) {
        const std::string text = NumberFormat::shortest(v);
        EXPECT_EQ(text.find(','), std::string::npos) << text;
        const std::optional<double> back = NumberFormat::read(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, v) << text;
        // -0.0 == 0.0 is true, so only signbit can show that the sign of zero survived.
        EXPECT_EQ(std::signbit(*back), std::signbit(v)) << text;
    }
    EXPECT_EQ(NumberFormat::shortest(12.5), "12.5");
    EXPECT_EQ(NumberFormat::shortest(-0.0), "-0");
    // With value_or(0), a failed read would give 0 and fail isnan, so NaN must read back as NaN.
    EXPECT_TRUE(std::isnan(NumberFormat::read(NumberFormat::shortest(std::nan(""))).value_or(0)));
}

struct ReadCase { const char *text; std::optional<double> value; NumberFormat::ReadError error; };
void PrintTo(const ReadCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }
class NumberFormatRead : public ::testing::TestWithParam<ReadCase> {};

// Only the point form is a number: a comma, blanks or trailing text are refused, never read as
// far as they go, so "1,5" cannot become 1.
TEST_P(NumberFormatRead, ReadsThePointFormOnly)
{
    const CommaCLocale comma;
    QUORVANE_REQUIRE_COMMA_LOCALE(comma);
    const ReadCase &c = GetParam();
    // The error starts at None, so each case also checks that a successful read leaves it there.
    NumberFormat::ReadError error = NumberFormat::ReadError::None;
    EXPECT_EQ(NumberFormat::read(c.text, &error), c.value);
    EXPECT_EQ(error, c.error);
}

using E = NumberFormat::ReadError;
// A comma, a leading or trailing blank, a leading '+', a bare exponent and hex are all NotANumber.
// Only exponents too large for a double in either sign give OutOfRange.
INSTANTIATE_TEST_SUITE_P(Cases, NumberFormatRead, ::testing::Values(
    ReadCase{"12.5", 12.5, E::None}, ReadCase{"-3", -3.0, E::None}, ReadCase{".5", 0.5, E::None},
    ReadCase{"5.", 5.0, E::None}, ReadCase{"1e-05", 1e-5, E::None}, ReadCase{"1.5E+15", 1.5e15, E::None},
    ReadCase{"100.125", 100.125, E::None}, ReadCase{"1,5", std::nullopt, E::NotANumber},
    ReadCase{"1.000,5", std::nullopt, E::NotANumber}, ReadCase{"", std::nullopt, E::NotANumber},
    ReadCase{" 1", std::nullopt, E::NotANumber}, ReadCase{"1 ", std::nullopt, E::NotANumber},
    ReadCase{"+1", std::nullopt, E::NotANumber}, ReadCase{"1e", std::nullopt, E::NotANumber},
    ReadCase{"0x10", std::nullopt, E::NotANumber}, ReadCase{"1e999", std::nullopt, E::OutOfRange},
    ReadCase{"-1e999", std::nullopt, E::OutOfRange}));

} // namespace
} // namespace quorvane

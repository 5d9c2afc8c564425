/*
 * Tests Number::parse against the line grammar for numbers, and Number::format, which writes a
 * double as fixed-point text with a given count of decimals and at most sixteen digits in all.
 * Format switches to exponent form when the value is too large for that. Formatted text must
 * itself parse, read back within its last decimal and come out the same under a comma-decimal C
 * locale. NaN and infinity cannot be formatted.
 */
#include "ipp/Number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace quorvane::ipp {
namespace {

struct ValidNumber
{
    const char *text;
    double value;
};

class IppNumberValid : public testing::TestWithParam<ValidNumber>
{};

TEST_P(IppNumberValid, ReadsTheValue)
{
    const auto value = Number::parse(GetParam().text);
    ASSERT_TRUE(value.has_value());
    EXPECT_DOUBLE_EQ(*value, GetParam().value);
}

// An optional sign, digits on either side of an optional dot, and an optional exponent with its
// own optional sign and leading zeros.
INSTANTIATE_TEST_SUITE_P(Grammar, IppNumberValid,
                         testing::Values(ValidNumber{"5", 5}, ValidNumber{"5.", 5}, ValidNumber{".5", 0.5},
                                         ValidNumber{"0005.25", 5.25}, ValidNumber{"-12.5", -12.5},
                                         ValidNumber{"+3", 3}, ValidNumber{"1.5E2", 150},
                                         ValidNumber{"-2.6e-01", -0.26}, ValidNumber{"3E002", 300},
                                         ValidNumber{"1e+3", 1000}, ValidNumber{"-0", 0},
                                         ValidNumber{"1234567890.123456", 1234567890.123456},
                                         ValidNumber{"0000000000000001", 1}, ValidNumber{"1E308", 1e308}));

class IppNumberInvalid : public testing::TestWithParam<const char *>
{};

TEST_P(IppNumberInvalid, IsRefused)
{
    EXPECT_FALSE(Number::parse(GetParam()).has_value());
}

// 17 digits; an exponent of four digits; values a double cannot hold.
INSTANTIATE_TEST_SUITE_P(Grammar, IppNumberInvalid,
                         testing::Values("", "-.", "+", ".", "1.2E", "1.2E0010", "0.3.4", "1,5", "1.2 E2", " 1", "1 ",
                                         "NaN", "inf", "0x10", "--1", "1e--1", "1E+", "E5", "12345678901234567",
                                         "1.2345678901234567", "1E999", "1E-999"));

TEST(IppNumber, FormatsFixedPointWithinSixteenDigits)
{
    struct Case
    {
        double value;
        int decimals;
        const char *text;
    };
    // 123456789012.345678 has twelve integer digits, so only four decimals fit into sixteen and it
    // rounds to .3457. -1e-9 rounds to zero at six decimals and loses its sign. Trailing zeros are
    // dropped, so -5.0 gives -5.
    const Case cases[] = {
        {0, 6, "0"},
        {-0.0, 6, "0"},
        {-1e-9, 6, "0"},
        {12.5, 6, "12.5"},
        {-300, 6, "-300"},
        {1.23456789, 6, "1.234568"},
        {8.5062, 4, "8.5062"},
        {-5.0, 4, "-5"},
        {100, 0, "100"},
        {123456789012.345678, 6, "123456789012.3457"},
        {1e20, 6, "1E+20"},
        {-1.5e300, 6, "-1.5E+300"},
        {2.5e-5, 6, "0.000025"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Number::format(c.value, c.decimals), c.text);
        // Whatever format writes, the exponent forms included, must pass the parser's own grammar
        // check.
        EXPECT_TRUE(Number::isValid(Number::format(c.value, c.decimals)));
    }
}

TEST(IppNumber, FormattedValuesReadBackWithinTheirLastDecimal)
{
    for (const double value : {0.1, -0.26, 1.4997, 8.50625, 1e-4, 9999999999.999999, -123456.789012345, 1e15 + 0.5}) {
        SCOPED_TRACE(value);
        const std::string text = Number::format(value);
        const auto back = Number::parse(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Half a unit of the sixth decimal, or of the sixteenth digit where that comes first.
        EXPECT_LE(std::fabs(*back - value), 5e-7 + std::fabs(value) * 5e-16) << text;
    }
}

TEST(IppNumber, RefusesToFormatValuesNoLineMayCarry)
{
    EXPECT_THROW(Number::format(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(Number::format(std::numeric_limits<double>::infinity()), std::invalid_argument);
}

TEST(IppNumber, IgnoresTheCLocale)
{
    // A comma-decimal C locale must change neither direction; skip where none is installed.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const std::string text = Number::format(-2.25);
    const auto value = Number::parse("1.5");
    // The previous locale is restored before any assertion, so a failing check cannot leave later
    // tests running under the comma locale.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(text, "-2.25");
    EXPECT_EQ(value, 1.5);
}

} // namespace
} // namespace quorvane::ipp

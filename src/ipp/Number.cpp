/*
 * Converts between doubles and wire number text with std::from_chars and std::to_chars, which
 * never consult the locale. parse calls isValid first, so from_chars only ever sees text the
 * grammar allows. format switches to scientific output from 1e16 upward; below that it shortens
 * fixed-point output until the digit count fits maxDigits.
 */
#include "ipp/Number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace quorvane::ipp {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Drops trailing zeros after a decimal point, then the point itself.
void trimFraction(std::string &text)
{
    // Without a point the zeros belong to the integer part, as in "100", and must stay; with a
    // point, the loop stops at the point at the latest.
    if (text.find('.') == std::string::npos)
        return;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
}

int countDigits(std::string_view text)
{
    int digits = 0;
    for (char c : text)
        digits += isDigit(c) ? 1 : 0;
    return digits;
}

} // namespace

bool Number::isValid(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i]))
            ++digits;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    // Leading zeros count toward the limit; "." and "+" on their own have no digits and fail.
    if (digits == 0 || digits > maxDigits)
        return false;
    if (i == text.size())
        return true;
    if (text[i] != 'E' && text[i] != 'e')
        return false;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t exponentDigits = text.size() - i;
    if (exponentDigits < 1 || exponentDigits > 3)
        return false;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return false;
    }
    return true;
}

std::optional<double> Number::parse(std::string_view text)
{
    if (!isValid(text))
        return std::nullopt;
    // from_chars takes no leading "+"; the grammar does.
    if (text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    // -0.0 compares equal to 0, so "-0" and "-0.0" come back as plain 0.0.
    return value == 0 ? 0.0 : value;
}

std::string Number::format(double value, int decimals)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("a number on the wire must be finite");
    char buffer[64];
    std::to_chars_result written;
    std::string text;
    // 15 significant digits are the most that every double keeps through text and back.
    if (std::fabs(value) >= 1e16) {
        // maxDigits - 2 decimals after the leading digit give 15 significant digits. The
        // mantissa's zeros are then trimmed and the "e" from to_chars becomes "E", e.g. 2e20 gives
        // "2E+20".
        written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, maxDigits - 2);
        text.assign(buffer, written.ptr);
        const std::size_t exponent = text.find('e');
        std::string mantissa = text.substr(0, exponent);
        trimFraction(mantissa);
        return mantissa + "E" + text.substr(exponent + 1);
    }
    // Rounding can carry into one more integer digit (9999999999.9999999), so the count is
    // taken on the text.
    for (decimals = std::max(0, decimals);; --decimals) {
        written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        std::string candidate(buffer, written.ptr);
        trimFraction(candidate);
        // The loop ends at decimals 0 whatever the count. For example, 1234567890123456.75 has 17
        // or more digits at every precision above 0, so it comes out as "1234567890123457".
        if (decimals == 0 || countDigits(candidate) <= maxDigits) {
            text = std::move(candidate);
            break;
        }
    }
    // A small negative value such as -0.0000001 at 6 decimals prints as "-0.000000", which trims
    // to "-0".
    if (text == "-0")
        return "0";
    return text;
}

} // namespace quorvane::ipp

#include "automation/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace quorvane {

namespace {

// A precision beyond what a double holds only adds zeros; clamped to MostDigits, every result
// (sign, digit, point, digits, exponent) fits the buffer, so to_chars never runs out of room.
constexpr int MostDigits = 40;
constexpr std::size_t BufferSize = MostDigits + 32;

std::string charsOf(const char *begin, std::to_chars_result r)
{
    return r.ec == std::errc() ? std::string(begin, static_cast<const char *>(r.ptr)) : std::string();
}

} // namespace

std::string NumberFormat::shortest(double value)
{
    char buffer[BufferSize];
    return charsOf(buffer, std::to_chars(buffer, buffer + sizeof buffer, value));
}

std::string NumberFormat::general(double value, int digits)
{
    // printf treats a precision of 0 as 1 for %G.
    digits = std::clamp(digits, 1, MostDigits);
    char buffer[BufferSize];
    std::string text
        = charsOf(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits));
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    return text;
}

QString NumberFormat::generalText(double value, int digits) { return QString::fromLatin1(general(value, digits)); }

std::string NumberFormat::scientific(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, MostDigits);
    char buffer[BufferSize];
    return charsOf(buffer,
                   std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, decimals));
}

std::optional<double> NumberFormat::read(std::string_view text, ReadError *error)
{
    double value = 0;
    const char *const end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    ReadError why = ReadError::None;
    if (ec == std::errc::invalid_argument || stop != end)
        why = ReadError::NotANumber;
    else if (ec == std::errc::result_out_of_range)
        why = ReadError::OutOfRange;
    if (error)
        *error = why;
    if (why != ReadError::None)
        return std::nullopt;
    return value;
}

} // namespace quorvane

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane::ipp {

// Numbers on the wire: "." as the decimal point whatever the locale, at most 16 mantissa digits,
// an exponent of 1 to 3 digits. Neither direction goes through the C library's locale.
class Number
{
public:
    static constexpr int maxDigits = 16;
    static constexpr int defaultDecimals = 6;

    // True when text is one number of the grammar: optional sign, digits with an optional point
    // before, between or after them, then optionally E or e, an optional sign and 1-3 digits.
    static bool isValid(std::string_view text);

    // The value of a valid number that a double can hold; nothing for anything else (an
    // exponent so large or small that the value would be infinite or lost counts as invalid).
    static std::optional<double> parse(std::string_view text);

    // Fixed point with up to `decimals` decimals, trailing zeros and a bare point dropped, never
    // "-0"; fewer decimals where the mantissa would pass 16 digits, and 15 significant digits
    // with an exponent for magnitudes of 1e16 and above. Throws std::invalid_argument for a value
    // that is not finite: no line may carry one.
    static std::string format(double value, int decimals = defaultDecimals);
};

} // namespace quorvane::ipp

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace quorvane {

// Number <-> text in the one form that machines read: "." as the decimal separator, no group
// separators, whatever the C library's locale (a Qt application sets it from the environment,
// so printf and strtod would write and read a comma on a German desktop) or the C++ global
// locale says. Command texts, records, transcripts, settings files and the tools' output are
// made and read here; text for a person follows NumberLocale instead (basic::displayNumber,
// FormatNumber).
class NumberFormat {
public:
    NumberFormat() = delete;

    // The shortest text that reads back as the same double ("12.5", "1e-05", "-0", "inf").
    static std::string shortest(double value);

    // printf's "%.*G": `digits` significant digits, trailing zeros dropped, E notation with a sign
    // and at least two exponent digits when the exponent is below -4 or not below `digits`
    // ("1E-05", "1.5E+15"). "INF"/"NAN" for the values without digits.
    static std::string general(double value, int digits);
    static QString generalText(double value, int digits);

    // printf's "%.*e": one digit, ".", `decimals` digits, "e", a sign and at least two exponent
    // digits ("1.25000000000000e+01").
    static std::string scientific(double value, int decimals);

    enum class ReadError { None, NotANumber, OutOfRange };

    // The whole text as a number: an optional "-", digits with at most one ".", an optional
    // exponent ("e" or "E", a sign, digits); "inf" and "nan" are read too, so callers that want
    // a finite value check for it. Empty on anything else, with the reason in *error.
    static std::optional<double> read(std::string_view text, ReadError *error = nullptr);
};

} // namespace quorvane

#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace quorvane::basic {

// Number conversions with the rules of the Basic runtime that hosts and stored settings expect.
// Every real-to-integer conversion in the agent goes through these.

// Nearest integer, an exact half going to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2).
double roundHalfEven(double value);

// CInt / CLng: round half to even, error 6 (overflow) out of range or for NaN.
int16_t toInt16(double value);
int32_t toInt32(double value);

// CDbl of text: blanks around, a sign, digits with the locale's group separators, the locale's
// decimal separator, an exponent ("1,5E3"), or "&H"/"&O" integers. Empty on anything else.
std::optional<double> parseNumber(QStringView text);

// Val: reads the longest numeric prefix, skipping blanks, tabs and line feeds anywhere; "." is
// the only decimal point; "E" or "D" exponents and "&H"/"&O" prefixes are read; 0 if none.
double val(QStringView text);

// "True"/"False" in any case; anything else is empty (numeric text is the caller's business).
std::optional<bool> parseBooleanWord(QStringView text);

// The invariant "general decimal form" of command fields: at most 15 significant digits,
// trailing zeros dropped, "." as separator, no leading blank, E-notation below 1E-4 and from
// 1E15 on ("1E-05", "1E+15").
QString generalDecimal(double value);
// The same for single precision, with 7 significant digits.
QString generalDecimal(float value);

// CStr: the general form with the locale's decimal separator.
QString displayNumber(double value);
QString displayNumber(float value);

// Str$: the general form with ".", and a blank before a non-negative number.
QString str(double value);

} // namespace quorvane::basic

#pragma once

#include "automation/NumberLocale.h"
#include "automation/Variant.h"

#include <QString>

namespace quorvane {

// Number text for part-program commands, which always use "." whatever the user's locale.

// The text with its first decimal separator of the current NumberLocale replaced by ".".
QString ToPointDecimal(const QString &text);

// The number formatted with the pattern ("0.000", "##0.00", "0."), given a "." decimal point,
// and stripped of trailing zeros and of a decimal point left without digits: 12.5 with "0.000"
// gives "12.5", 12 gives "12", 0 gives "0". A number given as text is read with the locale's
// separators; text that is not a number is used as it is.
QString FormatLinear(const Variant &number, const QString &format);

// Format$ of a number with a digit pattern: "0" always prints a digit, "#" only a significant
// one, "." the locale's decimal separator, "," between integer placeholders groups thousands,
// text around the placeholders is kept, and "positive;negative" sections are honoured. The
// value is first cut to 15 significant digits and then rounded half away from zero; a value
// that rounds to zero prints without a sign.
QString FormatNumber(double value, const QString &pattern, const NumberLocale &locale = NumberLocale::current());

} // namespace quorvane

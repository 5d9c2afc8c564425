/*
 * Converts between text and numbers by the Basic runtime's rules. Real-to-integer conversions
 * round half to even and raise error 6 when the result doesn't fit. parseNumber reads
 * locale-formatted text strictly and returns empty on any stray character. val reads as much of a
 * leading number as it can. Both rebuild the digits they keep as ASCII with "." and "e" for
 * NumberFormat::read.
 */
#include "automation/BasicConversions.h"

#include "automation/AutomationError.h"
#include "automation/NumberFormat.h"
#include "automation/NumberLocale.h"

#include <cmath>
#include <limits>
#include <string>

namespace quorvane::basic {

double roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double rounded = std::round(value); // halves away from zero
    // An exact half goes to the even neighbour by halving, rounding and doubling: 2.5 gives 2 ×
    // round(1.25) = 2, 3.5 gives 2 × round(1.75) = 4, and -2.5 gives -2.
    if (std::fabs(value - std::trunc(value)) == 0.5)
        return 2.0 * std::round(value / 2.0);
    return rounded;
}

namespace {

template <typename Int>
Int toInteger(double value)
{
    const double r = roundHalfEven(value);
    // The range test runs on the rounded value. For Int16, 32767.4 rounds to 32767 and passes,
    // 32767.5 rounds to the even 32768 and raises error 6, and -32768.5 rounds to -32768 and
    // passes. NaN is tested by name because every comparison with it is false.
    if (std::isnan(r) || r < double(std::numeric_limits<Int>::min())
        || r > double(std::numeric_limits<Int>::max()))
        AutomationError::raise(errors::Overflow);
    return static_cast<Int>(r);
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

std::optional<double> fromAscii(const std::string &text) { return NumberFormat::read(text); }

// "&H" and "&O" literals: up to 16 bits they read as a 16-bit integer, up to 32 bits as a 32-bit
// one, so "&HFFFF" is -1 as it is in the runtime.
std::optional<double> radixLiteral(QStringView digits, int radix)
{
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qulonglong raw = digits.toULongLong(&ok, radix);
    if (!ok || raw > 0xFFFFFFFFull)
        return std::nullopt;
    // The width comes from the number of digits written, not from the value: "FFFF" is 16 bits and
    // gives -1, "0FFFF" is 20 bits and gives 65535, and "FFFFFFFF" gives -1 as a 32-bit integer.
    const int bits = radix == 16 ? int(digits.size()) * 4 : int(digits.size()) * 3;
    if (raw <= 0xFFFF && bits <= 16)
        return double(int16_t(uint16_t(raw)));
    return double(int32_t(uint32_t(raw)));
}

QString formatGeneral(double value, int digits)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0, which the runtime never prints with a sign
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return NumberFormat::generalText(value, digits);
}

} // namespace

int16_t toInt16(double value) { return toInteger<int16_t>(value); }
int32_t toInt32(double value) { return toInteger<int32_t>(value); }

std::optional<double> parseNumber(QStringView text)
{
    const NumberLocale &locale = NumberLocale::current();
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    while (n > i && isBlank(text[n - 1]))
        --n;
    if (i == n)
        return std::nullopt;

    // A radix literal needs a second character after "&". A lone "&" falls through to the digit
    // loop and fails there, and any letter but H or O gives empty.
    if (text[i] == u'&' && i + 1 < n) {
        const QChar kind = text[i + 1].toUpper();
        if (kind == u'H')
            return radixLiteral(text.sliced(i + 2, n - i - 2), 16);
        if (kind == u'O')
            return radixLiteral(text.sliced(i + 2, n - i - 2), 8);
        return std::nullopt;
    }

    std::string ascii;
    ascii.reserve(std::size_t(n - i));
    if (text[i] == u'+' || text[i] == u'-') {
        if (text[i] == u'-')
            ascii += '-';
        ++i;
        while (i < n && isBlank(text[i]))
            ++i;
    }
    bool digits = false;
    bool decimalSeen = false;
    // When both separators are the same character, it reads as the decimal point. Group separators
    // are skipped anywhere before the decimal point. With "," as decimal and "." as group,
    // "1.234,5" gives 1234.5 and "1.2.3" gives 123, while "1,2,3" is rejected at its second ",".
    const bool groupsAllowed = locale.groupSeparator() != locale.decimalSeparator();
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            ascii += char(c.unicode());
            digits = true;
        } else if (c == locale.decimalSeparator() && !decimalSeen) {
            ascii += '.';
            decimalSeen = true;
        } else if (groupsAllowed && c == locale.groupSeparator() && !decimalSeen) {
            continue;
        } else {
            break;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < n) {
        const QChar e = text[i].toUpper();
        if (e != u'E' && e != u'D')
            return std::nullopt;
        ascii += 'e';
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ascii += char(text[i++].unicode());
        bool expDigits = false;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            ascii += char(text[i].unicode());
            expDigits = true;
        }
        // The exponent needs at least one digit and must end the text. "1E" and "1E5x" are empty,
        // while " -1,5D3 " is -1500 where "," is the decimal separator.
        if (!expDigits || i != n)
            return std::nullopt;
    }
    return fromAscii(ascii);
}

double val(QStringView text)
{
    // Blanks, tabs and line feeds are skipped wherever they stand, so " 2 45 7" reads 2457.
    QString squeezed;
    squeezed.reserve(text.size());
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            squeezed += c;
    const QStringView s(squeezed);

    if (s.size() >= 2 && s[0] == u'&') {
        const QChar kind = s[1].toUpper();
        const int radix = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        if (radix == 0)
            return 0;
        qsizetype end = 2;
        // Reads at most 8 hex or 11 octal digits, stopping at the first character that isn't a
        // digit of the radix, so "&HFFZ" reads FF = 255. Eleven octal digits can exceed 32 bits;
        // radixLiteral then gives empty and the result is 0, as it is for "&H" with no digits.
        while (end < s.size() && end < 2 + (radix == 16 ? 8 : 11)) {
            bool ok = false;
            QString(s[end]).toInt(&ok, radix);
            if (!ok)
                break;
            ++end;
        }
        return radixLiteral(s.sliced(2, end - 2), radix).value_or(0.0);
    }

    std::string ascii;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        if (s[i] == u'-')
            ascii += '-';
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            ascii += char(c.unicode());
            digits = true;
        } else if (c == u'.' && !point) {
            ascii += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    // An exponent is kept only if it has digits, so "12E" and "12Ex" both give 12; anything after
    // the number is ignored.
    if (i < s.size() && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exponent += char(s[j++].unicode());
        bool expDigits = false;
        for (; j < s.size() && s[j] >= u'0' && s[j] <= u'9'; ++j) {
            exponent += char(s[j].unicode());
            expDigits = true;
        }
        if (expDigits)
            ascii += exponent;
    }
    // With digits set, ascii can't be empty. A trailing point is dropped, so "5." is read as "5".
    if (ascii.back() == '.')
        ascii.pop_back();
    const auto result = fromAscii(ascii);
    // Anything NumberFormat::read returns empty for is raised as error 6 rather than read as 0.
    if (!result)
        AutomationError::raise(errors::Overflow);
    return *result;
}

std::optional<bool> parseBooleanWord(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

QString generalDecimal(double value) { return formatGeneral(value, 15); }
QString generalDecimal(float value) { return formatGeneral(double(value), 7); }

namespace {
QString withLocaleSeparator(QString text)
{
    const QChar sep = NumberLocale::current().decimalSeparator();
    if (sep != u'.')
        text.replace(u'.', sep);
    return text;
}
} // namespace

QString displayNumber(double value) { return withLocaleSeparator(generalDecimal(value)); }
QString displayNumber(float value) { return withLocaleSeparator(generalDecimal(value)); }

QString str(double value)
{
    const QString text = generalDecimal(value);
    // The test -0 >= 0 is true and NaN has a test of its own, so both get the blank. Str(-0) is "
    // 0", Str(1.5) is " 1.5" and Str(-1.5) is "-1.5".
    return value >= 0 || std::isnan(value) ? u' ' + text : text;
}

} // namespace quorvane::basic

/*
 * Formats numbers with Format$-style digit patterns and produces point-decimal text for
 * part-program commands. FormatNumber picks the positive or negative section of the pattern, and
 * parsePattern reduces that section to a prefix, a suffix and placeholder counts. decimalDigits
 * returns rounded digit strings, which FormatNumber pads, groups and joins with the locale's
 * separators. FormatLinear formats a value, swaps the locale separator for "." through
 * ToPointDecimal and strips trailing fraction zeros.
 */
#include "platform/NumberText.h"

#include "automation/AutomationError.h"
#include "automation/BasicConversions.h"
#include "automation/NumberFormat.h"

#include <QRegularExpression>

#include <cmath>

namespace quorvane {

namespace {

bool isPlaceholder(QChar c) { return c == u'0' || c == u'#'; }

struct Pattern {
    QString prefix;
    QString suffix;
    int integerMin = 0;   // "0" placeholders before the point
    bool grouping = false;
    bool point = false;
    int fractionMin = 0;  // leading "0" placeholders after the point
    int fractionMax = 0;  // all placeholders after the point
};

// The placeholder span runs from the first to the last "0", "#" or ".". Text before it becomes the
// prefix, text after it the suffix, and a section without placeholders is all prefix. Example:
// "$#,##0.0#" gives prefix "$", grouping, integerMin 1, point, fractionMin 1 and fractionMax 2.
Pattern parsePattern(const QString &section)
{
    Pattern p;
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        if (isPlaceholder(section[i]) || section[i] == u'.') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        p.prefix = section;
        return p;
    }
    p.prefix = section.left(first);
    p.suffix = section.mid(last + 1);
    bool afterPoint = false;
    bool seenFractionHash = false;
    bool seenIntegerPlaceholder = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = section[i];
        if (c == u'.') {
            if (!afterPoint)
                p.point = true;
            afterPoint = true;
        } else if (c == u',' && !afterPoint && seenIntegerPlaceholder) {
            // A comma counts only before the point and after an integer placeholder. Any other
            // non-placeholder character inside the span is not printed.
            p.grouping = true;
        } else if (isPlaceholder(c)) {
            if (afterPoint) {
                ++p.fractionMax;
                // Only zeros before the first fraction "#" are required: "0.#0" gives fractionMin
                // 0 and fractionMax 2.
                if (c == u'#')
                    seenFractionHash = true;
                else if (!seenFractionHash)
                    ++p.fractionMin;
            } else {
                seenIntegerPlaceholder = true;
                if (c == u'0')
                    ++p.integerMin;
            }
        }
    }
    return p;
}

// The absolute value as decimal digits: 15 significant digits first, then rounded half away
// from zero to `decimals` places. Returns the integer digits and the fraction digits.
std::pair<QString, QString> decimalDigits(double value, int decimals)
{
    // d.dddddddddddddde[+-]xx
    const QString text = QString::fromLatin1(NumberFormat::scientific(std::fabs(value), 14));
    // Example: 0.0456 with 2 decimals has exponent -2, so pointAt is -1 and two zeros are
    // prepended, making pointAt 1. keep is 3 and the digit there is '5', so "004" rounds up to
    // "005". The result is integer "0" and fraction "05".
    const qsizetype e = text.indexOf(u'e');
    QString mantissa = text.left(e);
    mantissa.remove(u'.');
    const int exponent = text.mid(e + 1).toInt();
    // digits = mantissa, the point after position exponent + 1.
    int pointAt = exponent + 1;
    QString digits = mantissa;
    if (pointAt <= 0) {
        digits = QString(-pointAt + 1, u'0') + digits;
        pointAt = 1;
    }
    if (digits.size() < pointAt + decimals)
        digits += QString(pointAt + decimals - digits.size(), u'0');
    // Round at position pointAt + decimals.
    const qsizetype keep = pointAt + decimals;
    const bool roundUp = keep < digits.size() && digits[keep].unicode() >= u'5';
    digits.truncate(keep);
    if (roundUp) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        // Every kept digit was 9. Example: 9.96 to one place turns "99" into "00", a "1" is
        // prepended and the point moves right, giving "10" and "0".
        if (i < 0) {
            digits.prepend(u'1');
            ++pointAt;
        }
    }
    QString integer = digits.left(pointAt);
    // Leading zeros are dropped, but at least one integer digit is always kept.
    while (integer.size() > 1 && integer.front() == u'0')
        integer.remove(0, 1);
    return {integer, digits.mid(pointAt)};
}

} // namespace

QString FormatNumber(double value, const QString &patternText, const NumberLocale &locale)
{
    if (!std::isfinite(value))
        return {};
    const QStringList sections = patternText.split(u';');
    // An empty second section, as in "0;", formats negatives with the first section plus a minus
    // sign.
    const bool negativeSection = value < 0 && sections.size() > 1 && !sections[1].isEmpty();
    const Pattern p = parsePattern(negativeSection ? sections[1] : sections[0]);

    // Digits are rounded to the maximum fraction places. Optional places then lose trailing zeros
    // down to fractionMin, so 2.50 with "0.0#" prints "2.5".
    auto [integer, fraction] = decimalDigits(value, p.fractionMax);
    // Optional fraction places drop their trailing zeros.
    while (fraction.size() > p.fractionMin && fraction.endsWith(u'0'))
        fraction.chop(1);
    // zero is decided after rounding, so -0.004 with "0.00" rounds to "0" and "00" and prints
    // "0.00" without a minus.
    const bool zero = integer == u"0" && !fraction.contains(QRegularExpression(QStringLiteral("[1-9]")));

    // Without a required integer digit, a zero integer part vanishes: 0.5 with "#.00" prints
    // ".50".
    if (integer == u"0" && p.integerMin == 0)
        integer.clear();
    if (integer.size() < p.integerMin)
        integer = QString(p.integerMin - integer.size(), u'0') + integer;
    if (p.grouping && locale.groupSeparator() != QChar()) {
        // Separators are inserted every three digits from the right, never before the first digit:
        // "1234567" gets one at 4, then at 1, giving "1,234,567".
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, locale.groupSeparator());
    }
    QString out = p.prefix;
    if (value < 0 && !negativeSection && !zero)
        out += u'-';
    out += integer;
    // The separator is printed whenever the pattern has a point, even with no fraction digits: 12
    // with "0." gives "12." before FormatLinear strips it.
    if (p.point)
        out += locale.decimalSeparator() + fraction;
    out += p.suffix;
    return out;
}

QString ToPointDecimal(const QString &text)
{
    // The separator is the third character of the locale's text of -1.1 ("-1,1").
    const QChar separator = basic::displayNumber(-1.1).at(2);
    QString result = text;
    const qsizetype at = result.indexOf(separator);
    if (at >= 0)
        result[at] = u'.';
    return result;
}

QString FormatLinear(const Variant &number, const QString &format)
{
    QString text;
    if (number.isString()) {
        const auto parsed = basic::parseNumber(number.toString());
        // Text that parses as a number is reformatted. Other text is kept, but still goes through
        // the separator swap and zero stripping below.
        text = parsed ? FormatNumber(*parsed, format) : number.toString();
    } else {
        text = FormatNumber(number.toDouble(), format);
    }
    text = ToPointDecimal(text);
    // Trailing zeros are only fraction digits when there is a decimal point: "10" stays "10".
    if (!text.contains(u'.'))
        return text;
    qsizetype n = text.size();
    // Trailing zeros are dropped, then one bare point; at least one character is kept. "12.500"
    // gives "12.5", "12.000" gives "12" and "0.000" gives "0".
    while (n > 1) {
        const QChar c = text[n - 1];
        if (c.unicode() > u'0')
            break;
        --n;
        if (c == u'.')
            break;
    }
    return text.left(n);
}

} // namespace quorvane

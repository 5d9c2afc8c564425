#include "results/FeatureNames.h"

#include "automation/AutomationError.h"
#include "automation/BasicConversions.h"
#include "platform/IniFile.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "platform/ResStrings.h"

#include <cmath>

namespace quorvane {

namespace {

// The host's feature codes come in triples (external, no, internal compensation) for the kinds
// that have an inside and an outside; both tables map a code to the triple's kind.
struct CodeRange {
    int32_t first;
    int32_t last;
    const char16_t *text;
};

template <std::size_t N>
QString lookup(const CodeRange (&table)[N], int32_t code)
{
    for (const CodeRange &r : table)
        if (code >= r.first && code <= r.last)
            return QString::fromUtf16(r.text);
    return QString();
}

constexpr CodeRange sequenceKeys[] = {
    {1, 1, u"MeasurePoint"},
    {2, 2, u"MeasurePlane"},
    {3, 3, u"MeasureLine"},
    {4, 6, u"MeasureCircle"},
    {7, 9, u"MeasureSphere"},
    {10, 12, u"MeasureCylinder"},
    {13, 15, u"MeasureCone"},
    {16, 18, u"MeasureEllipse"},
    {19, 19, u"MeasureDistance"},
    {20, 22, u"MeasureWidth"},
    {23, 23, u"MeasureRectangle"},
    {5001, 5001, u"RelationAngle"},
    {5002, 5002, u"RelationParallelism"},
    {5003, 5003, u"RelationPerpendicularity"},
    {5004, 5004, u"RelationAngularity"},
    {5005, 5005, u"RelationTotalRunout"},
    {5006, 5006, u"RelationCircularRunout"},
    {5007, 5007, u"RelationPosition"},
    {5008, 5008, u"RelationConcentricityCoaxiality"},
};

// The rectangle (23) has a sequence key but no prefix: its names are the bare number.
constexpr CodeRange namePrefixes[] = {
    {1, 1, u"_PNT"},
    {2, 2, u"_PLAN"},
    {3, 3, u"_LINE"},
    {4, 6, u"_CIRC"},
    {7, 9, u"_SPHR"},
    {10, 12, u"_CYL"},
    {13, 15, u"_CONE"},
    {16, 18, u"_ELIP"},
    {19, 19, u"_DIST"},
    {20, 22, u"_WDTH"},
    {5001, 5001, u"_ANGL"},
    {5002, 5002, u"_PARL"},
    {5003, 5003, u"_PERP"},
    {5004, 5004, u"_ANGR"},
    {5005, 5005, u"_TRUN"},
    {5006, 5006, u"_CRUN"},
    {5007, 5007, u"_POSN"},
    {5008, 5008, u"_CONC"},
};

constexpr int32_t SequenceNotWrittenMessage = 40074;
constexpr int32_t MessageTitle = 40071;

// A whole number in decimal: sign and digits without leading zeros ("0" is never negative).
struct Count {
    bool negative = false;
    QString digits = QStringLiteral("0");
};

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The count stored in the host's file, which may hold anything. Blanks are skipped wherever they
// stand; a leading whole number is read exactly, however long, so that a large count is never
// rounded onto one already used; other numeric text ("12.7", "1E3") is read as Val reads it and
// rounded; text without a leading number counts as 0.
Count storedCount(const QString &stored)
{
    QString s;
    for (QChar c : stored)
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            s += c;
    qsizetype i = 0;
    Count count;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        count.negative = s[i++] == u'-';
    const qsizetype start = i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    const bool whole = i > start && (i == s.size() || !QStringView(u".eEdD").contains(s[i]));
    if (whole) {
        qsizetype first = start;
        while (first < i - 1 && s[first] == u'0')
            ++first;
        count.digits = s.mid(first, i - first);
    } else {
        double value = 0;
        try {
            value = basic::roundHalfEven(basic::val(stored));
        } catch (const AutomationError &) {
            value = 0; // beyond a Double: no count anyone wrote on purpose
        }
        if (!std::isfinite(value))
            value = 0;
        count.negative = value < 0;
        count.digits = QString::number(std::fabs(value), 'f', 0);
    }
    if (count.digits == u"0")
        count.negative = false;
    return count;
}

// The next number, counted digit by digit: no count is too large to follow, so names never repeat.
QString next(Count count)
{
    QString &d = count.digits;
    if (!count.negative) {
        qsizetype i = d.size() - 1;
        for (; i >= 0 && d[i] == u'9'; --i)
            d[i] = u'0';
        if (i < 0)
            d.prepend(u'1');
        else
            d[i] = QChar(d[i].unicode() + 1);
        return d;
    }
    // A negative count's magnitude shrinks by one.
    qsizetype i = d.size() - 1;
    for (; d[i] == u'0'; --i)
        d[i] = u'9';
    d[i] = QChar(d[i].unicode() - 1);
    if (d.size() > 1 && d[0] == u'0')
        d.remove(0, 1);
    return d == u"0" ? d : u'-' + d;
}

// Without a file or a key there is nowhere to keep the count; writing there could only fail.
bool counted(const QString &informationFile, const QString &key)
{
    return !TrimBlanks(informationFile).isEmpty() && !key.isEmpty();
}

} // namespace

QString FeatureSequenceKey(int32_t code) { return lookup(sequenceKeys, code); }

QString MakeFeatureName(int32_t code, int32_t number)
{
    return MakeFeatureName(code, QString::number(number));
}

QString MakeFeatureName(int32_t code, const QString &number) { return lookup(namePrefixes, code) + number; }

QString NextSequenceNumber(const QString &informationFile, int32_t code)
{
    const QString key = FeatureSequenceKey(code);
    if (!counted(informationFile, key))
        return QStringLiteral("1");
    const QString stored = ReadIniString(informationFile, LastSeqUsedSection, key);
    return stored.isEmpty() ? QStringLiteral("1") : next(storedCount(stored));
}

bool StoreSequenceNumber(const QString &informationFile, int32_t code, const QString &number)
{
    const QString key = FeatureSequenceKey(code);
    if (!counted(informationFile, key))
        return true;
    return WriteIniString(informationFile, LastSeqUsedSection, key, number) != 0;
}

QString NextFeatureName(const QString &informationFile, int32_t code)
{
    const QString number = NextSequenceNumber(informationFile, code);
    if (!StoreSequenceNumber(informationFile, code, number))
        ShowMessageBox(GetResString(SequenceNotWrittenMessage), int16_t(0), GetResString(MessageTitle));
    return MakeFeatureName(code, number);
}

} // namespace quorvane

#include "results/FeatureNames.h"

#include "automation/BasicConversions.h"
#include "platform/IniFile.h"
#include "platform/MessageBoxService.h"
#include "platform/ResStrings.h"

#include <cmath>
#include <limits>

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

QString trimSpaces(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

// The number after the one stored. The file is the host's and may hold anything: text without a
// leading number counts as 0, and a number the next one cannot follow in 32 bits as none.
int32_t numberAfter(const QString &stored)
{
    const double value = basic::roundHalfEven(basic::val(stored));
    if (!(value >= std::numeric_limits<int32_t>::min() && value < std::numeric_limits<int32_t>::max()))
        return 1;
    return int32_t(value) + 1;
}

} // namespace

QString FeatureSequenceKey(int32_t code) { return lookup(sequenceKeys, code); }

QString MakeFeatureName(int32_t code, int32_t number)
{
    return lookup(namePrefixes, code) + QString::number(number);
}

QString NextFeatureName(const QString &informationFile, int32_t code)
{
    const QString key = FeatureSequenceKey(code);
    // Without a file or a key there is nowhere to keep the count; writing there could only fail.
    const bool counted = !trimSpaces(informationFile).isEmpty() && !key.isEmpty();

    int32_t number = 1;
    if (counted) {
        const QString stored = ReadIniString(informationFile, LastSeqUsedSection, key);
        if (!stored.isEmpty())
            number = numberAfter(stored);
    }

    const QString name = MakeFeatureName(code, number);
    if (counted && !name.isEmpty()
        && WriteIniString(informationFile, LastSeqUsedSection, key, QString::number(number)) == 0)
        ShowMessageBox(GetResString(SequenceNotWrittenMessage), int16_t(0), GetResString(MessageTitle));
    return name;
}

} // namespace quorvane

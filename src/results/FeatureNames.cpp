#include "results/FeatureNames.h"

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

} // namespace

QString FeatureSequenceKey(int32_t code) { return lookup(sequenceKeys, code); }

QString MakeFeatureName(int32_t code, int32_t number)
{
    return lookup(namePrefixes, code) + QString::number(number);
}

} // namespace quorvane

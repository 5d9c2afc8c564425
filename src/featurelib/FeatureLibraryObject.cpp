#include "featurelib/FeatureLibraryObject.h"

#include "automation/VariantArray.h"
#include "featurelib/CommandListMaker.h"

namespace quorvane {

namespace {

using Self = FeatureLibraryObject;
using Triple = MeasuredFeature::Triple;

// A read/write property of the feature: a get and a put entry.
#define FEATURE_PROPERTY(Name, VT, field, convert)                                                       \
    Members::get(Name, VT, [](Self &s, Args &) -> Variant { return s.feature().field; }),                \
        Members::put(Name, {"Value", VT}, [](Self &s, Args &a) -> Variant {                              \
            s.feature().field = a[0].convert();                                                          \
            return {};                                                                                   \
        })

Triple tripleOf(const Args &a) { return {a[0].toDouble(), a[1].toDouble(), a[2].toDouble()}; }

void writeTriple(Args &a, const Triple &t)
{
    a[0] = t[0];
    a[1] = t[1];
    a[2] = t[2];
}

std::vector<ParamDescription> xyz(bool byRef)
{
    return {{"X", VarType::Double, byRef}, {"Y", VarType::Double, byRef}, {"Z", VarType::Double, byRef}};
}

} // namespace

const DispatchTable<FeatureLibraryObject> &FeatureLibraryObject::dispatchTable()
{
    static const DispatchTable<FeatureLibraryObject> table(QStringLiteral("_VRDLibrary"), {
        Members::method("Initialize", {}, VarType::Boolean, [](Self &s, Args &) -> Variant { return s.initialize(); }),
        Members::method("Terminate", {}, VarType::Empty, [](Self &s, Args &) -> Variant { s.terminate(); return {}; }),
        Members::method("NewFeature", {{"FeatureType", VarType::Int16}}, VarType::Empty,
                        [](Self &s, Args &a) -> Variant { s.newFeature(a[0].toInt16()); return {}; }),
        FEATURE_PROPERTY("LinearResolution", VarType::Int16, linearResolution, toInt16),
        FEATURE_PROPERTY("InchMode", VarType::Boolean, inchMode, toBool),
        FEATURE_PROPERTY("ProbeCompState", VarType::Boolean, probeCompState, toBool),
        FEATURE_PROPERTY("AutoMode", VarType::Boolean, autoMode, toBool),
        FEATURE_PROPERTY("TeachMode", VarType::Boolean, teachMode, toBool),
        FEATURE_PROPERTY("ScanMode", VarType::Boolean, scanMode, toBool),
        FEATURE_PROPERTY("Altitude", VarType::Double, altitude, toDouble),
        FEATURE_PROPERTY("Clearance", VarType::Double, clearance, toDouble),
        FEATURE_PROPERTY("Prompt", VarType::String, prompt, toString),
        FEATURE_PROPERTY("ActivePlane", VarType::String, activePlane, toString),
        FEATURE_PROPERTY("ProbeCompType", VarType::String, probeCompType, toString),
        FEATURE_PROPERTY("QualifyPoint", VarType::Boolean, qualifyPoint, toBool),
        Members::method("AddPoint", xyz(false), VarType::Int32, [](Self &s, Args &a) -> Variant {
            const Triple p = tripleOf(a);
            return s.addPoint(p[0], p[1], p[2]);
        }),
        Members::method("DeletePoint", {}, VarType::Int32, [](Self &s, Args &) -> Variant { return s.deletePoint(); }),
        FEATURE_PROPERTY("Offset", VarType::Double, offset, toDouble),
        FEATURE_PROPERTY("Offset2", VarType::Double, offset2, toDouble),
        FEATURE_PROPERTY("Diameter", VarType::Double, diameter, toDouble),
        FEATURE_PROPERTY("Diameter2", VarType::Double, diameter2, toDouble),
        Members::method("SetFirstPosition", xyz(false), VarType::Empty,
                        [](Self &s, Args &a) -> Variant { s.feature().firstPosition = tripleOf(a); return {}; }),
        Members::method("SetSecondPosition", xyz(false), VarType::Empty,
                        [](Self &s, Args &a) -> Variant { s.feature().secondPosition = tripleOf(a); return {}; }),
        Members::method("SetThirdPosition", xyz(false), VarType::Empty,
                        [](Self &s, Args &a) -> Variant { s.feature().thirdPosition = tripleOf(a); return {}; }),
        Members::method("SetDirectionVector",
                        {{"I", VarType::Double}, {"J", VarType::Double}, {"K", VarType::Double}}, VarType::Empty,
                        [](Self &s, Args &a) -> Variant { s.feature().direction = tripleOf(a); return {}; }),
        Members::method("GetFirstPosition", xyz(true), VarType::Empty,
                        [](Self &s, Args &a) -> Variant { writeTriple(a, s.feature().firstPosition); return {}; }),
        Members::method("GetDirectionVector",
                        {{"I", VarType::Double, true}, {"J", VarType::Double, true}, {"K", VarType::Double, true}},
                        VarType::Empty,
                        [](Self &s, Args &a) -> Variant { writeTriple(a, s.feature().direction); return {}; }),
        Members::method("ComputeFeatureData", {}, VarType::Empty,
                        [](Self &s, Args &) -> Variant { s.feature().computed = true; return {}; }),
        Members::method("MakeCommandList", {{"Points", VarType::Int32}}, VarType::Int16,
                        [](Self &s, Args &a) -> Variant { return s.makeCommandList(a[0].toInt32()); }),
        Members::method("ResetCommandList", {}, VarType::Empty,
                        [](Self &s, Args &) -> Variant { s.commandList().rewind(); return {}; }),
        Members::method("GetNextRecord", {{"Record", VarType::Empty, true}}, VarType::Boolean,
                        [](Self &s, Args &a) -> Variant { return s.getNextRecord(a[0]); }),
        Members::method("InsertRecordByKey",
                        {{"Kind", VarType::Int16}, {"Text", VarType::String}, {"Key", VarType::Int32}},
                        VarType::Int32, [](Self &s, Args &a) -> Variant {
                            return s.commandList().insertBefore(a[2].toInt32(), a[0].toInt16(), a[1].toString());
                        }),
        Members::method("AppendRecord", {{"Kind", VarType::Int16}, {"Text", VarType::String}}, VarType::Int32,
                        [](Self &s, Args &a) -> Variant {
                            return s.commandList().append(a[0].toInt16(), a[1].toString());
                        }),
        Members::method("FinishCommandList", {}, VarType::Empty,
                        [](Self &s, Args &) -> Variant { s.commandList().finish(); return {}; }),
        // Beyond what the agent calls: the rest of the feature, for clients that show it.
        Members::get("FeatureType", VarType::Int16, [](Self &s, Args &) -> Variant { return s.feature().type; }),
        Members::get("PointCount", VarType::Int32,
                     [](Self &s, Args &) -> Variant { return int32_t(s.feature().points.size()); }),
        Members::method("GetPoint", {{"Index", VarType::Int32}, {"X", VarType::Double, true},
                                     {"Y", VarType::Double, true}, {"Z", VarType::Double, true}},
                        VarType::Boolean, [](Self &s, Args &a) -> Variant {
                            const int32_t i = a[0].toInt32();
                            const auto &points = s.feature().points;
                            if (i < 1 || std::size_t(i) > points.size())
                                return false;
                            const Triple &p = points[std::size_t(i - 1)];
                            a[1] = p[0];
                            a[2] = p[1];
                            a[3] = p[2];
                            return true;
                        }),
        Members::method("GetSecondPosition", xyz(true), VarType::Empty,
                        [](Self &s, Args &a) -> Variant { writeTriple(a, s.feature().secondPosition); return {}; }),
        Members::method("GetThirdPosition", xyz(true), VarType::Empty,
                        [](Self &s, Args &a) -> Variant { writeTriple(a, s.feature().thirdPosition); return {}; }),
    });
    return table;
}

#undef FEATURE_PROPERTY

Variant FeatureLibraryObject::invoke(int32_t dispId, InvokeKind kind, std::span<Variant> args)
{
    // Initialize (1) and Terminate (2) are the only members usable outside a session.
    if (!m_initialized && dispId > 2)
        throw AutomationError(errors::InvalidCall, errorSource(), QStringLiteral("The library is not initialized"));
    return DispatchObject::invoke(dispId, kind, args);
}

bool FeatureLibraryObject::initialize()
{
    m_initialized = m_initializeResult;
    return m_initializeResult;
}

void FeatureLibraryObject::terminate()
{
    m_feature = MeasuredFeature();
    m_list.clear();
    m_initialized = false;
}

void FeatureLibraryObject::newFeature(int16_t type)
{
    if (CommandListMaker::minimumPoints(type) == 0)
        throw AutomationError(errors::InvalidCall, errorSource(), QStringLiteral("Unknown feature type %1").arg(type));
    m_feature.newFeature(type);
    m_list.clear();
}

int32_t FeatureLibraryObject::addPoint(double x, double y, double z)
{
    m_feature.points.push_back({x, y, z});
    m_feature.computed = false;
    return int32_t(m_feature.points.size());
}

int32_t FeatureLibraryObject::deletePoint()
{
    if (!m_feature.points.empty()) {
        m_feature.points.pop_back();
        m_feature.computed = false;
    }
    return int32_t(m_feature.points.size());
}

int16_t FeatureLibraryObject::makeCommandList(int32_t points)
{
    if (m_forcedResult && *m_forcedResult > 0) {
        m_list.clear();
        return *m_forcedResult;
    }
    return CommandListMaker::make(m_feature, points, m_list);
}

bool FeatureLibraryObject::getNextRecord(Variant &record)
{
    CommandRecord r;
    if (!m_list.next(r))
        return false;
    record = VariantArray{Variant(r.flags), Variant(r.text), Variant(r.key)};
    return true;
}

} // namespace quorvane

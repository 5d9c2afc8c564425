/*
 * Exposes the library through a static dispatch table that maps member names to methods, feature
 * fields and lambdas. Calls go through invoke, which refuses everything but Initialize and
 * Terminate outside a session and reports each completed call to an optional observer. The feature
 * and command list are held here, changed by the point methods and NewFeature, and filled by
 * CommandListMaker. Callers then read the list with GetNextRecord and extend it by key or at its
 * end. Test hooks can change what Initialize, MakeCommandList and AppendRecord answer.
 */
#include "featurelib/FeatureLibraryObject.h"

#include "automation/Bind.h"
#include "featurelib/CommandListMaker.h"

namespace quorvane {

namespace {

using Self = FeatureLibraryObject;
using Triple = MeasuredFeature::Triple;

// Copies the three components of a triple into separate out-parameters for the Get… members.
void readTriple(const Triple &t, double &x, double &y, double &z)
{
    x = t[0];
    y = t[1];
    z = t[2];
}

} // namespace

const DispatchTable<FeatureLibraryObject> &FeatureLibraryObject::dispatchTable()
{
    using F = MeasuredFeature;
    // A read/write property of the feature: its get and its put.
    const auto property = [](const char *name, auto F::*field) {
        // The get and put both read and write the named field of m_feature directly. Setting a
        // property does not clear `computed`.
        return Bind::property(name, Bind::field(&Self::m_feature, field), "Value");
    };
    // The table is built once on first use and shared by all instances. invoke relies on
    // Initialize and Terminate being its first two entries.
    static const DispatchTable<FeatureLibraryObject> table(QStringLiteral("_VRDLibrary"), {
        Bind::method("Initialize", &Self::initialize),
        Bind::method("Terminate", &Self::terminate),
        Bind::method("NewFeature", &Self::newFeature, {"FeatureType"}),
        property("LinearResolution", &F::linearResolution),
        property("InchMode", &F::inchMode),
        property("ProbeCompState", &F::probeCompState),
        property("AutoMode", &F::autoMode),
        property("TeachMode", &F::teachMode),
        property("ScanMode", &F::scanMode),
        property("Altitude", &F::altitude),
        property("Clearance", &F::clearance),
        property("Prompt", &F::prompt),
        property("ActivePlane", &F::activePlane),
        property("ProbeCompType", &F::probeCompType),
        property("QualifyPoint", &F::qualifyPoint),
        Bind::method("AddPoint", &Self::addPoint, {"X", "Y", "Z"}),
        Bind::method("DeletePoint", &Self::deletePoint),
        property("Offset", &F::offset),
        property("Offset2", &F::offset2),
        property("Diameter", &F::diameter),
        property("Diameter2", &F::diameter2),
        Bind::method("SetFirstPosition",
                     [](Self &s, double x, double y, double z) { s.feature().firstPosition = {x, y, z}; },
                     {"X", "Y", "Z"}),
        Bind::method("SetSecondPosition",
                     [](Self &s, double x, double y, double z) { s.feature().secondPosition = {x, y, z}; },
                     {"X", "Y", "Z"}),
        Bind::method("SetThirdPosition",
                     [](Self &s, double x, double y, double z) { s.feature().thirdPosition = {x, y, z}; },
                     {"X", "Y", "Z"}),
        Bind::method("SetDirectionVector",
                     [](Self &s, double i, double j, double k) { s.feature().direction = {i, j, k}; },
                     {"I", "J", "K"}),
        Bind::method("GetFirstPosition",
                     [](Self &s, double &x, double &y, double &z) { readTriple(s.feature().firstPosition, x, y, z); },
                     {"X", "Y", "Z"}),
        Bind::method("GetDirectionVector",
                     [](Self &s, double &i, double &j, double &k) { readTriple(s.feature().direction, i, j, k); },
                     {"I", "J", "K"}),
        Bind::method("ComputeFeatureData", [](Self &s) { s.feature().computed = true; }),
        Bind::method("MakeCommandList", &Self::makeCommandList, {"Points"}),
        Bind::method("ResetCommandList", [](Self &s) { s.commandList().rewind(); }),
        Bind::method("GetNextRecord", &Self::getNextRecord, {"Record"}),
        Bind::method("InsertRecordByKey", [](Self &s, int16_t kind, const QString &text, int32_t key) {
            // The 16-bit kind is widened into the 32-bit flag word. The refusal predicate set by
            // refuseRecords applies to AppendRecord only, not here.
            return s.commandList().insertBefore(key, kind, text);
        }, {"Kind", "Text", "Key"}),
        Bind::method("AppendRecord", &Self::appendRecord, {"Kind", "Text"}),
        Bind::method("FinishCommandList", [](Self &s) { s.commandList().finish(); }),
        // Beyond what the agent calls: the rest of the feature, for clients that show it.
        Bind::get("FeatureType", Bind::field(&Self::m_feature, &F::type)),
        Bind::get("PointCount", [](Self &s) { return int32_t(s.feature().points.size()); }),
        Bind::method("GetPoint", [](Self &s, int32_t i, double &x, double &y, double &z) {
            const auto &points = s.feature().points;
            // Indexes are counted from 1. Out of range, the answer is false and the outputs are
            // not written.
            if (i < 1 || std::size_t(i) > points.size())
                return false;
            readTriple(points[std::size_t(i - 1)], x, y, z);
            return true;
        }, {"Index", "X", "Y", "Z"}),
        Bind::method("GetSecondPosition",
                     [](Self &s, double &x, double &y, double &z) { readTriple(s.feature().secondPosition, x, y, z); },
                     {"X", "Y", "Z"}),
        Bind::method("GetThirdPosition",
                     [](Self &s, double &x, double &y, double &z) { readTriple(s.feature().thirdPosition, x, y, z); },
                     {"X", "Y", "Z"}),
    });
    return table;
}

Variant FeatureLibraryObject::invoke(int32_t dispId, InvokeKind kind, std::span<Variant> args)
{
    // Initialize (1) and Terminate (2) are the only members usable outside a session.
    if (!m_initialized && dispId > 2)
        throw AutomationError(errors::InvalidCall, errorSource(), QStringLiteral("The library is not initialized"));
    // The observer is called only after a member returns normally. A member that throws reaches
    // the caller without being reported.
    if (!m_observer)
        return DispatchObject::invoke(dispId, kind, args);
    Variant result = DispatchObject::invoke(dispId, kind, args);
    // The member name is found by position dispId - 1, so dispIds count table entries from 1.
    m_observer(members()[std::size_t(dispId - 1)].name, kind, args, result);
    return result;
}

int32_t FeatureLibraryObject::appendRecord(int16_t kind, const QString &text)
{
    // A refusal answers 0, the same as a finished list, so the caller cannot tell the two apart.
    if (m_refuses && m_refuses(text))
        return 0;
    return m_list.append(kind, text);
}

bool FeatureLibraryObject::initialize()
{
    // A false result leaves the library unusable, so every call but Initialize and Terminate still
    // raises.
    m_initialized = m_initializeResult;
    return m_initializeResult;
}

void FeatureLibraryObject::terminate()
{
    // Only the feature and list are reset. The test hooks and the observer stay in place across
    // Terminate.
    m_feature = MeasuredFeature();
    m_list.clear();
    m_initialized = false;
}

void FeatureLibraryObject::newFeature(int16_t type)
{
    // An unknown type raises before anything changes, so the current feature and list are kept.
    if (CommandListMaker::minimumPoints(type) == 0)
        throw AutomationError(errors::InvalidCall, errorSource(), QStringLiteral("Unknown feature type %1").arg(type));
    m_feature.newFeature(type);
    m_list.clear();
}

int32_t FeatureLibraryObject::addPoint(double x, double y, double z)
{
    m_feature.points.push_back({x, y, z});
    // Any change to the points marks the data stale, so MakeCommandList answers NotComputed until
    // ComputeFeatureData runs again.
    m_feature.computed = false;
    return int32_t(m_feature.points.size());
}

int32_t FeatureLibraryObject::deletePoint()
{
    // On an empty list nothing changes and 0 is returned, and `computed` is left as it was.
    if (!m_feature.points.empty()) {
        m_feature.points.pop_back();
        m_feature.computed = false;
    }
    return int32_t(m_feature.points.size());
}

int16_t FeatureLibraryObject::makeCommandList(int32_t points)
{
    // Only positive forced codes replace the real make. The list is cleared to match make's rule
    // that a failure leaves it empty.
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
    // Each record is passed out as a three-element array of flags, text and key. At the end,
    // `record` is left untouched.
    record = VariantArray{Variant(r.flags), Variant(r.text), Variant(r.key)};
    return true;
}

} // namespace quorvane

// The automation interface of Measure: every member in interface order; the dispatch id of a
// member is its position. Hosts and object viewers see exactly this table. Each entry's types,
// in/out marks and conversions come from the C++ signature bound here, so the interface a host is
// shown and what the member converts cannot drift apart. A parameter taken by non-const
// reference is in/out, as the interface declares it.
#include "agent/Measure.h"

#include "automation/Bind.h"
#include "wizard/FeatureCatalogue.h"

namespace quorvane {

// The table is a function-local static, so the first call builds it and every later call gets the
// same object; the dispatch ids therefore stay fixed for the life of the process. Because an id is
// a position, inserting, removing or reordering an entry renumbers every member after it, and a
// host bound to the old ids would reach the wrong member. An entry made with Bind::property takes
// two positions, as markers such as 28, 29 show.
const DispatchTable<Measure> &Measure::dispatchTable()
{
    using M = Measure;
    using S = AgentState;
    using F = FeatureState;
    // Binds a member of m_state.feature, so entries such as Title (19) or PointsTaken (53, 54)
    // read or write this object's feature state directly, with no method in between. Initialize
    // replaces m_state with a fresh AgentState, so after a second Initialize none of the earlier
    // measurement's feature values remain.
    const auto feature = [](auto member) { return Bind::field(&M::m_state, &S::feature, member); };
    // The lambdas adapt the signatures the interface declares to the C++ members. Initialize takes
    // its object and command by non-const reference, so both are in/out, although
    // Measure::Initialize only reads them through const references. InternalInsertCommand takes
    // its text by const reference and its kind by value, so both are in-only. Each put entry that
    // takes bool& gives the host an in/out value parameter as well. Name answers the same text
    // whatever the state. The vError argument of InternalSendCommand (15) is optional.
    static const DispatchTable<M> table(QStringLiteral("_Measure"), {
        /* 1 */ Bind::method("Initialize", [](M &m, DispatchPtr &obj, QString &cmd) { return m.Initialize(obj, cmd); },
                             {"obj", "sCmd"}),
        /* 2 */ Bind::method("Terminate", &M::Terminate),
        /* 3 */ Bind::method("PostEnable", &M::PostEnable),
        /* 4 */ Bind::method("PostDisable", &M::PostDisable),
        /* 5 */ Bind::method("CommandComplete", [](M &m, int32_t &id) { m.channel().CommandComplete(id); }, {"lId"}),
        /* 6 */ Bind::get("Name", [](M &) { return QStringLiteral("Quorvane"); }),
        /* 7 */ Bind::method("InternalPostPriority", [](M &m, Variant &v) { m.channel().InternalPostPriority(v); }, {"v"}),
        /* 8 */ Bind::method("InternalInsertCommand",
                             [](M &m, const QString &text, int16_t kind) { m.InternalInsertCommand(text, kind); },
                             {"sCmd", "iType"}),
        /* 9 */ Bind::get("Context", [](M &m) { return m.channel().contextObject(); }),
        /* 10 */ Bind::get("Report", [](M &m) { return m.services().Report(); }),
        /* 11 */ Bind::get("XOB", [](M &m) { return m.services().XOB(m); }),
        /* 12 */ Bind::get("VRD", [](M &m) { return m.services().VRD(m); }),
        /* 13 */ Bind::get("KeyPad", [](M &m) { return m.services().KeyPad(m); }),
        /* 14 */ Bind::get("TolScheme", [](M &m) { return m.services().TolScheme(m); }),
        /* 15 */ Bind::method("InternalSendCommand",
                              [](M &m, Variant &v, Variant &vError) { m.channel().InternalSendCommand(v, vError); },
                              {"v", Bind::optional("vError")}),
        /* 16 */ Bind::get("RotaryTable", [](M &m) { return m.RotaryTable(); }),
        /* 17 */ Bind::get("DCCAvailable", [](M &m) { return m.DCCAvailable(); }),
        /* 18 */ Bind::method("MainThread", [](M &m) { m.MainThread(); }),
        /* 19 */ Bind::get("Title", feature(&F::title)),
        /* 20 */ Bind::get("Cancel", [](M &m) { return m.requests().Cancel; }),
        /* 21 */ Bind::put("Cancel", [](M &m, bool &value) { m.requests().Cancel = value; }, {"bValue"}),
        /* 22 */ Bind::get("Back", [](M &m) { return m.requests().Back; }),
        /* 23 */ Bind::put("Back", [](M &m, bool &value) { m.requests().Back = value; }, {"bValue"}),
        /* 24 */ Bind::get("Advance", [](M &m) { return m.requests().Advance; }),
        /* 25 */ Bind::put("Advance", [](M &m, bool &value) { m.requests().Advance = value; }, {"bValue"}),
        /* 26 */ Bind::get("Drive", [](M &m) { return m.requests().Drive; }),
        /* 27 */ Bind::put("Drive", [](M &m, bool &value) { m.requests().Drive = value; }, {"bValue"}),
        /* 28, 29 */ Bind::property("ProbeComp", feature(&F::probeComp), "bValue"),
        /* 30, 31 */ Bind::property("Mode", feature(&F::mode), "iValue"),
        /* 32 */ Bind::get("AutoMode", [](M &m) { return m.AutoMode(); }),
        /* 33 */ Bind::get("TeachMode", [](M &m) { return m.TeachMode(); }),
        /* 34 */ Bind::get("AutoPlane", [](M &m) { return m.AutoPlane(); }),
        /* 35 */ Bind::get("AutoPlaneAllowed", [](M &m) { return m.AutoPlaneAllowed(); }),
        /* 36 */ Bind::get("ExtrasNeeded", [](M &m) { return ExtrasNeeded(m.m_state.feature.featureType); }),
        /* 37 */ Bind::get("TeachNonQualify", Bind::field(&M::m_state, &S::TeachNonQualify)),
        /* 38 */ Bind::get("SkipMode", [](M &m) { return m.SkipMode(); }),
        /* 39 */ Bind::get("Feature2D", [](M &m) { return Feature2D(m.m_state.feature.featureType); }),
        /* 40 */ Bind::get("FeatureIntExt", [](M &m) { return FeatureIntExt(m.m_state.feature.featureType); }),
        /* 41 */ Bind::get("FeatureInternal", [](M &m) { return FeatureInternal(m.m_state.ProbeCompType); }),
        /* 42, 43 */ Bind::property("Prompt", Bind::field(&M::m_state, &S::Prompt), "sValue"),
        /* 44 */ Bind::get("Process", feature(&F::process)),
        /* 45 */ Bind::put("QualifyPoint",
                           [](M &m, bool &value) {
                               m.m_state.QualifyPoint = value;
                               // Set on every write, even one that repeats the current value,
                               // since nothing compares old and new. The flag is raised only once
                               // QualifyPoint already holds the new value.
                               m.requests().QualifyChanged = true;
                           },
                           {"bValue"}),
        /* 46 */ Bind::put("Process", feature(&F::process), "iValue"),
        /* 47 */ Bind::get("ClearDirection", [](M &m) { return m.ClearDirection(); }),
        /* 48 */ Bind::get("ActivePlane", Bind::field(&M::m_state, &S::ActivePlane)),
        /* 49 */ Bind::put("ActivePlane", Bind::field(&M::m_state, &S::ActivePlane), Bind::inOut("sValue")),
        /* 50 */ Bind::method("SetActivePlane", [](M &m, int16_t &value) { m.SetActivePlane(value); }, {"iValue"}),
        /* 51 */ Bind::get("PointsNeeded", feature(&F::pointsNeeded)),
        /* 52 */ Bind::put("PointsNeeded", feature(&F::pointsNeeded), Bind::inOut("lValue")),
        /* 53 */ Bind::get("PointsTaken", feature(&F::pointsTaken)),
        /* 54 */ Bind::put("PointsTaken", feature(&F::pointsTaken), Bind::inOut("lValue")),
        /* 55 */ Bind::get("DefaultPoints", feature(&F::defaultPoints)),
        /* 56 */ Bind::get("AllowMorePoints", [](M &m) { return AllowMorePoints(m.m_state.feature.featureType); }),
        /* 57 */ Bind::get("ProbeCompType", Bind::field(&M::m_state, &S::ProbeCompType)),
        /* 58 */ Bind::method("SetProbeCompType", [](M &m, int16_t &value) { m.SetProbeCompType(value); }, {"iValue"}),
        /* 59 */ Bind::get("OkToBack", Bind::field(&M::m_state, &S::OkToBack)),
        /* 60 */ Bind::method("DeletePoint", [](M &m) { m.DeletePoint(); }),
        /* 61 */ Bind::get("LinearFormat", [](M &m) { return m.LinearFormat(); }),
        /* 62 */ Bind::get("AngularFormat", [](M &m) { return m.AngularFormat(); }),
        /* 63 */ Bind::method("CallbackSendCommand",
                              [](M &m, Variant &command) {
                                  // A copy: the wait must not see the caller's variable change.
                                  const Variant copy = command;
                                  // Sent with no error variable, unlike InternalSendCommand (15),
                                  // which passes the caller's vError through. Since vCmd is its
                                  // only parameter, a host using this callback receives no error
                                  // value.
                                  m.channel().InternalSendCommand(copy);
                                  // Always true, whatever the send did; the result carries nothing
                                  // back from the send.
                                  return true;
                              },
                              {"vCmd"}),
        /* 64 */ Bind::get("CallbackCommon", [](M &m) { return m.services().CallbackCommon(); }),
        /* 65 */ Bind::get("IsStepPlane", [](M &m) { return IsStepPlane(m.m_state.feature.featureType); }),
        /* 66 */ Bind::get("AlwaysTeach", [](M &m) { return AlwaysTeach(m.m_state.feature.featureType); }),
        /* 67 */ Bind::get("MeasureOnly", Bind::field(&M::m_state, &S::MeasureOnly)),
        /* 68 */ Bind::get("AllowDCC", [](M &m) { return m.AllowDCC(); }),
        /* 69 */ Bind::method("ResetTeach", [](M &m) { m.ResetTeach(); }),
        /* 70 */ Bind::method("ShowSelf", &M::ShowSelf),
    });
    // A reference to the static table, which lives until the program ends, so callers may keep it.
    return table;
}

} // namespace quorvane

// The automation interface of Measure: every member in interface order; the dispatch id of a
// member is its position. Hosts and object viewers see exactly this table.
#include "agent/Measure.h"

#include "wizard/FeatureCatalogue.h"

namespace quorvane {

namespace {

using V = VarType;
using M = Measure;

ParamDescription inOut(const char *name, VarType type) { return {QString::fromLatin1(name), type, true, false}; }
ParamDescription in(const char *name, VarType type) { return {QString::fromLatin1(name), type, false, false}; }

} // namespace

const DispatchTable<Measure> &Measure::dispatchTable()
{
    static const DispatchTable<Measure> table(QStringLiteral("_Measure"), {
        /* 1 */ Members::method("Initialize", {inOut("obj", V::Object), inOut("sCmd", V::String)}, V::Boolean,
                    [](M &m, Args &a) -> Variant { return m.Initialize(a[0].toObject(), a[1].toString()); }),
        /* 2 */ Members::method("Terminate", {}, V::Empty, [](M &m, Args &) -> Variant { m.Terminate(); return {}; }),
        /* 3 */ Members::method("PostEnable", {}, V::Empty, [](M &m, Args &) -> Variant { m.PostEnable(); return {}; }),
        /* 4 */ Members::method("PostDisable", {}, V::Empty, [](M &m, Args &) -> Variant { m.PostDisable(); return {}; }),
        /* 5 */ Members::method("CommandComplete", {inOut("lId", V::Int32)}, V::Empty,
                    [](M &m, Args &a) -> Variant { m.channel().CommandComplete(a[0].toInt32()); return {}; }),
        /* 6 */ Members::get("Name", V::String, [](M &, Args &) -> Variant { return QStringLiteral("Quorvane"); }),
        /* 7 */ Members::method("InternalPostPriority", {inOut("v", V::Empty)}, V::Empty,
                    [](M &m, Args &a) -> Variant { m.channel().InternalPostPriority(a[0]); return {}; }),
        /* 8 */ Members::method("InternalInsertCommand", {in("sCmd", V::String), in("iType", V::Int16)}, V::Empty,
                    [](M &m, Args &a) -> Variant { m.InternalInsertCommand(a[0].toString(), a[1].toInt16()); return {}; }),
        /* 9 */ Members::get("Context", V::Object, [](M &m, Args &) -> Variant { return m.channel().contextObject(); }),
        /* 10 */ Members::get("Report", V::Object, [](M &m, Args &) -> Variant { return m.services().Report(); }),
        /* 11 */ Members::get("XOB", V::Object, [](M &m, Args &) -> Variant { return m.services().XOB(m); }),
        /* 12 */ Members::get("VRD", V::Object, [](M &m, Args &) -> Variant { return m.services().VRD(m); }),
        /* 13 */ Members::get("KeyPad", V::Object, [](M &m, Args &) -> Variant { return m.services().KeyPad(m); }),
        /* 14 */ Members::get("TolScheme", V::Object, [](M &m, Args &) -> Variant { return m.services().TolScheme(m); }),
        /* 15 */ Members::method("InternalSendCommand",
                    {inOut("v", V::Empty), {QStringLiteral("vError"), V::Empty, true, true}}, V::Empty,
                    [](M &m, Args &a) -> Variant { m.channel().InternalSendCommand(a[0], a[1]); return {}; }),
        /* 16 */ Members::get("RotaryTable", V::Boolean, [](M &m, Args &) -> Variant { return m.RotaryTable(); }),
        /* 17 */ Members::get("DCCAvailable", V::Boolean, [](M &m, Args &) -> Variant { return m.DCCAvailable(); }),
        /* 18 */ Members::method("MainThread", {}, V::Empty, [](M &m, Args &) -> Variant { m.MainThread(); return {}; }),
        /* 19 */ Members::get("Title", V::String, [](M &m, Args &) -> Variant { return m.state().feature.title; }),
        /* 20 */ Members::get("Cancel", V::Boolean, [](M &m, Args &) -> Variant { return m.requests().Cancel; }),
        /* 21 */ Members::put("Cancel", inOut("bValue", V::Boolean),
                    [](M &m, Args &a) -> Variant { m.requests().Cancel = a[0].toBool(); return {}; }),
        /* 22 */ Members::get("Back", V::Boolean, [](M &m, Args &) -> Variant { return m.requests().Back; }),
        /* 23 */ Members::put("Back", inOut("bValue", V::Boolean),
                    [](M &m, Args &a) -> Variant { m.requests().Back = a[0].toBool(); return {}; }),
        /* 24 */ Members::get("Advance", V::Boolean, [](M &m, Args &) -> Variant { return m.requests().Advance; }),
        /* 25 */ Members::put("Advance", inOut("bValue", V::Boolean),
                    [](M &m, Args &a) -> Variant { m.requests().Advance = a[0].toBool(); return {}; }),
        /* 26 */ Members::get("Drive", V::Boolean, [](M &m, Args &) -> Variant { return m.requests().Drive; }),
        /* 27 */ Members::put("Drive", inOut("bValue", V::Boolean),
                    [](M &m, Args &a) -> Variant { m.requests().Drive = a[0].toBool(); return {}; }),
        /* 28 */ Members::get("ProbeComp", V::Boolean, [](M &m, Args &) -> Variant { return m.state().feature.probeComp; }),
        /* 29 */ Members::put("ProbeComp", in("bValue", V::Boolean),
                    [](M &m, Args &a) -> Variant { m.state().feature.probeComp = a[0].toBool(); return {}; }),
        /* 30 */ Members::get("Mode", V::Int16, [](M &m, Args &) -> Variant { return m.state().feature.mode; }),
        /* 31 */ Members::put("Mode", in("iValue", V::Int16),
                    [](M &m, Args &a) -> Variant { m.state().feature.mode = a[0].toInt16(); return {}; }),
        /* 32 */ Members::get("AutoMode", V::Boolean, [](M &m, Args &) -> Variant { return m.AutoMode(); }),
        /* 33 */ Members::get("TeachMode", V::Boolean, [](M &m, Args &) -> Variant { return m.TeachMode(); }),
        /* 34 */ Members::get("AutoPlane", V::Boolean, [](M &m, Args &) -> Variant { return m.AutoPlane(); }),
        /* 35 */ Members::get("AutoPlaneAllowed", V::Boolean, [](M &m, Args &) -> Variant { return m.AutoPlaneAllowed(); }),
        /* 36 */ Members::get("ExtrasNeeded", V::Boolean,
                    [](M &m, Args &) -> Variant { return ExtrasNeeded(m.state().feature.featureType); }),
        /* 37 */ Members::get("TeachNonQualify", V::Boolean, [](M &m, Args &) -> Variant { return m.state().TeachNonQualify; }),
        /* 38 */ Members::get("SkipMode", V::Boolean, [](M &m, Args &) -> Variant { return m.SkipMode(); }),
        /* 39 */ Members::get("Feature2D", V::Boolean,
                    [](M &m, Args &) -> Variant { return Feature2D(m.state().feature.featureType); }),
        /* 40 */ Members::get("FeatureIntExt", V::Boolean,
                    [](M &m, Args &) -> Variant { return FeatureIntExt(m.state().feature.featureType); }),
        /* 41 */ Members::get("FeatureInternal", V::Boolean,
                    [](M &m, Args &) -> Variant { return FeatureInternal(m.state().ProbeCompType); }),
        /* 42 */ Members::get("Prompt", V::String, [](M &m, Args &) -> Variant { return m.state().Prompt; }),
        /* 43 */ Members::put("Prompt", in("sValue", V::String),
                    [](M &m, Args &a) -> Variant { m.state().Prompt = a[0].toString(); return {}; }),
        /* 44 */ Members::get("Process", V::Int16, [](M &m, Args &) -> Variant { return m.state().feature.process; }),
        /* 45 */ Members::put("QualifyPoint", inOut("bValue", V::Boolean), [](M &m, Args &a) -> Variant {
                    m.state().QualifyPoint = a[0].toBool();
                    m.requests().QualifyChanged = true;
                    return {};
                }),
        /* 46 */ Members::put("Process", in("iValue", V::Int16),
                    [](M &m, Args &a) -> Variant { m.state().feature.process = a[0].toInt16(); return {}; }),
        /* 47 */ Members::get("ClearDirection", V::String,
                    [](M &m, Args &) -> Variant { return m.ClearDirection(); }),
        /* 48 */ Members::get("ActivePlane", V::String, [](M &m, Args &) -> Variant { return m.state().ActivePlane; }),
        /* 49 */ Members::put("ActivePlane", inOut("sValue", V::String),
                    [](M &m, Args &a) -> Variant { m.state().ActivePlane = a[0].toString(); return {}; }),
        /* 50 */ Members::method("SetActivePlane", {inOut("iValue", V::Int16)}, V::Empty,
                    [](M &m, Args &a) -> Variant { m.SetActivePlane(a[0].toInt16()); return {}; }),
        /* 51 */ Members::get("PointsNeeded", V::Int32, [](M &m, Args &) -> Variant { return m.state().feature.pointsNeeded; }),
        /* 52 */ Members::put("PointsNeeded", inOut("lValue", V::Int32),
                    [](M &m, Args &a) -> Variant { m.state().feature.pointsNeeded = a[0].toInt32(); return {}; }),
        /* 53 */ Members::get("PointsTaken", V::Int32, [](M &m, Args &) -> Variant { return m.state().feature.pointsTaken; }),
        /* 54 */ Members::put("PointsTaken", inOut("lValue", V::Int32),
                    [](M &m, Args &a) -> Variant { m.state().feature.pointsTaken = a[0].toInt32(); return {}; }),
        /* 55 */ Members::get("DefaultPoints", V::Int32, [](M &m, Args &) -> Variant { return m.state().feature.defaultPoints; }),
        /* 56 */ Members::get("AllowMorePoints", V::Boolean,
                    [](M &m, Args &) -> Variant { return AllowMorePoints(m.state().feature.featureType); }),
        /* 57 */ Members::get("ProbeCompType", V::String, [](M &m, Args &) -> Variant { return m.state().ProbeCompType; }),
        /* 58 */ Members::method("SetProbeCompType", {inOut("iValue", V::Int16)}, V::Empty,
                    [](M &m, Args &a) -> Variant { m.SetProbeCompType(a[0].toInt16()); return {}; }),
        /* 59 */ Members::get("OkToBack", V::Boolean, [](M &m, Args &) -> Variant { return m.state().OkToBack; }),
        /* 60 */ Members::method("DeletePoint", {}, V::Empty, [](M &m, Args &) -> Variant { m.DeletePoint(); return {}; }),
        /* 61 */ Members::get("LinearFormat", V::String, [](M &m, Args &) -> Variant { return m.LinearFormat(); }),
        /* 62 */ Members::get("AngularFormat", V::String, [](M &m, Args &) -> Variant { return m.AngularFormat(); }),
        /* 63 */ Members::method("CallbackSendCommand", {inOut("vCmd", V::Empty)}, V::Boolean,
                    [](M &m, Args &a) -> Variant { return (m.channel().InternalSendCommand(Variant(a[0])), true); }),
        /* 64 */ Members::get("CallbackCommon", V::Object, [](M &m, Args &) -> Variant { return m.services().CallbackCommon(); }),
        /* 65 */ Members::get("IsStepPlane", V::Boolean,
                    [](M &m, Args &) -> Variant { return IsStepPlane(m.state().feature.featureType); }),
        /* 66 */ Members::get("AlwaysTeach", V::Boolean,
                    [](M &m, Args &) -> Variant { return AlwaysTeach(m.state().feature.featureType); }),
        /* 67 */ Members::get("MeasureOnly", V::Boolean, [](M &m, Args &) -> Variant { return m.state().MeasureOnly; }),
        /* 68 */ Members::get("AllowDCC", V::Boolean, [](M &m, Args &) -> Variant { return m.AllowDCC(); }),
        /* 69 */ Members::method("ResetTeach", {}, V::Empty, [](M &m, Args &) -> Variant { m.ResetTeach(); return {}; }),
        /* 70 */ Members::method("ShowSelf", {}, V::Empty, [](M &m, Args &) -> Variant { m.ShowSelf(); return {}; }),
    });
    return table;
}

} // namespace quorvane

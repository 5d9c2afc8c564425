/*
 * Implements the feature library's facade as by-name calls on the library object. Scalar
 * properties use get and put, actions use call, and the three-coordinate setters share setThree.
 * Positions and directions come back through arguments passed by reference in threeByRef. Each
 * command-list record comes back as a variant array {flags, text, key}, read whole by recordOf or
 * one element at a time, always counting from the array's own lower bound.
 */
#include "interfaces/FeatureLibrary.h"

#include "automation/VariantArray.h"

namespace quorvane {

bool FeatureLibrary::initialize() const { return call(u"Initialize").toBool(); }
void FeatureLibrary::terminate() const { call(u"Terminate"); }
void FeatureLibrary::newFeature(int16_t featureType) const { call(u"NewFeature", featureType); }

void FeatureLibrary::setLinearResolution(int16_t places) const { put(u"LinearResolution", places); }
void FeatureLibrary::setInchMode(bool inches) const { put(u"InchMode", inches); }
void FeatureLibrary::setProbeCompState(bool on) const { put(u"ProbeCompState", on); }
bool FeatureLibrary::autoMode() const { return get(u"AutoMode").toBool(); }
void FeatureLibrary::setAutoMode(bool on) const { put(u"AutoMode", on); }
bool FeatureLibrary::teachMode() const { return get(u"TeachMode").toBool(); }
void FeatureLibrary::setTeachMode(bool on) const { put(u"TeachMode", on); }
void FeatureLibrary::setScanMode(bool on) const { put(u"ScanMode", on); }
void FeatureLibrary::setAltitude(double value) const { put(u"Altitude", value); }
void FeatureLibrary::setClearance(double value) const { put(u"Clearance", value); }
void FeatureLibrary::setPrompt(const QString &text) const { put(u"Prompt", text); }
QString FeatureLibrary::activePlane() const { return get(u"ActivePlane").toString(); }
void FeatureLibrary::setActivePlane(const QString &plane) const { put(u"ActivePlane", plane); }
QString FeatureLibrary::probeCompType() const { return get(u"ProbeCompType").toString(); }
void FeatureLibrary::setProbeCompType(const QString &token) const { put(u"ProbeCompType", token); }
void FeatureLibrary::setQualifyPoint(bool qualify) const { put(u"QualifyPoint", qualify); }

int32_t FeatureLibrary::addPoint(double x, double y, double z) const
{
    return call(u"AddPoint", x, y, z).toInt32();
}

int32_t FeatureLibrary::deletePoint() const { return call(u"DeletePoint").toInt32(); }

double FeatureLibrary::offset() const { return get(u"Offset").toDouble(); }
void FeatureLibrary::setOffset(double value) const { put(u"Offset", value); }
double FeatureLibrary::offset2() const { return get(u"Offset2").toDouble(); }
void FeatureLibrary::setOffset2(double value) const { put(u"Offset2", value); }
double FeatureLibrary::diameter() const { return get(u"Diameter").toDouble(); }
void FeatureLibrary::setDiameter(double value) const { put(u"Diameter", value); }
double FeatureLibrary::diameter2() const { return get(u"Diameter2").toDouble(); }
void FeatureLibrary::setDiameter2(double value) const { put(u"Diameter2", value); }

void FeatureLibrary::setThree(QStringView member, double a, double b, double c) const
{
    call(member, a, b, c);
}

void FeatureLibrary::setFirstPosition(double x, double y, double z) const { setThree(u"SetFirstPosition", x, y, z); }
void FeatureLibrary::setSecondPosition(double x, double y, double z) const { setThree(u"SetSecondPosition", x, y, z); }
void FeatureLibrary::setThirdPosition(double x, double y, double z) const { setThree(u"SetThirdPosition", x, y, z); }
void FeatureLibrary::setDirectionVector(double i, double j, double k) const { setThree(u"SetDirectionVector", i, j, k); }

// The three slots start as the doubles 0.0 and the library writes its results into them. The
// call's return value is discarded and the slots are read afterwards: a first position of 10, 20,
// 5 comes back as args {10.0, 20.0, 5.0}.
std::array<double, 3> FeatureLibrary::threeByRef(QStringView member) const
{
    std::array<Variant, 3> args{0.0, 0.0, 0.0};
    target().invokeByName(member, CallFlags, args);
    return {args[0].toDouble(), args[1].toDouble(), args[2].toDouble()};
}

std::array<double, 3> FeatureLibrary::firstPosition() const { return threeByRef(u"GetFirstPosition"); }
std::array<double, 3> FeatureLibrary::directionVector() const { return threeByRef(u"GetDirectionVector"); }

void FeatureLibrary::computeFeatureData() const { call(u"ComputeFeatureData"); }

int32_t FeatureLibrary::makeCommandList(int32_t pointsNeeded) const
{
    return call(u"MakeCommandList", pointsNeeded).toInt32();
}

void FeatureLibrary::resetCommandList() const { call(u"ResetCommandList"); }

// The caller's record is copied into a one-element argument span so the library can replace it in
// place. record is overwritten only after the call has returned, and the boolean result tells
// whether a record was delivered.
bool FeatureLibrary::getNextRecord(Variant &record) const
{
    Variant arg = record;
    const bool more = target().invokeByName(u"GetNextRecord", CallFlags, std::span<Variant>(&arg, 1)).toBool();
    record = std::move(arg);
    return more;
}

// The lower bound is read from the array, not assumed to be 0: with a bound of 1, the flags, text
// and key sit at 1, 2 and 3. All three elements are converted here, unlike flagsOf, textOf and
// keyOf, which each convert only their own.
FeatureLibrary::Record FeatureLibrary::recordOf(const Variant &record)
{
    const VariantArray &a = record.array();
    const int32_t lb = a.lowerBound();
    return Record{a.at(lb).toInt32(), a.at(lb + 1).toString(), a.at(lb + 2).toInt32()};
}

int32_t FeatureLibrary::flagsOf(const Variant &record)
{
    const VariantArray &a = record.array();
    return a.at(a.lowerBound()).toInt32();
}

QString FeatureLibrary::textOf(const Variant &record)
{
    const VariantArray &a = record.array();
    return a.at(a.lowerBound() + 1).toString();
}

int32_t FeatureLibrary::keyOf(const Variant &record)
{
    const VariantArray &a = record.array();
    return a.at(a.lowerBound() + 2).toInt32();
}

// When the library reports no further record, record keeps its previous contents. Otherwise the
// raw array is converted whole through recordOf.
bool FeatureLibrary::getNextRecord(Record &record) const
{
    Variant raw;
    if (!getNextRecord(raw))
        return false;
    record = recordOf(raw);
    return true;
}

void FeatureLibrary::insertRecordByKey(int16_t kind, const QString &text, int32_t key) const
{
    call(u"InsertRecordByKey", kind, text, key);
}

int32_t FeatureLibrary::appendRecord(int16_t kind, const QString &text) const
{
    return call(u"AppendRecord", kind, text).toInt32();
}

void FeatureLibrary::finishCommandList() const { call(u"FinishCommandList"); }

} // namespace quorvane

/*
 * Each accessor reaches the host's core-data object by member name: plain values go through get or
 * put and are converted from the returned Variant, while members that take arguments go through
 * call. Nothing is cached here, so every read asks the host again and returns its current value.
 */
#include "interfaces/CoreData.h"

#include <array>

namespace quorvane {

bool CoreData::initialize(const Variant &process, const Variant &handle) const
{
    return call(u"Initialize", process, handle).toBool();
}

bool CoreData::mpOnLine() const { return get(u"MpOnLine").toBool(); }
bool CoreData::inches() const { return get(u"Inches").toBool(); }
int16_t CoreData::s6a(int16_t which) const { return call(u"S6A", which).toInt16(); }
int16_t CoreData::s1() const { return get(u"s1").toInt16(); }
int32_t CoreData::s0() const { return get(u"S0").toInt32(); }
QString CoreData::s0d() const { return get(u"S0D").toString(); }
void CoreData::setS0d(const QString &text) const { put(u"S0D", text); }
double CoreData::s7() const { return get(u"s7").toDouble(); }
double CoreData::s8() const { return get(u"s8").toDouble(); }
double CoreData::s10() const { return get(u"s10").toDouble(); }
double CoreData::s11() const { return get(u"S11").toDouble(); }
// Read through call, not get, because the table member takes a row and a kind as arguments, and
// get passes none.
Variant CoreData::s(int16_t row, int16_t kind) const { return call(u"s", row, kind); }

void CoreData::setS(int16_t row, int16_t kind, const Variant &value) const
{
    // Writing the table is a property put with three arguments. put() carries only a member and
    // one value, so the row, kind and value are packed here and invoked with the PropertyPut flag.
    std::array<Variant, 3> args{row, kind, value};
    target().invokeByName(u"s", flag(InvokeKind::PropertyPut), args);
}

int16_t CoreData::s4() const { return get(u"S4").toInt16(); }
double CoreData::altitude() const { return get(u"Altitude").toDouble(); }
double CoreData::clearance() const { return get(u"Clearance").toDouble(); }
bool CoreData::snapshot() const { return get(u"Snapshot").toBool(); }
void CoreData::reset() const { call(u"Reset"); }
QString CoreData::s1d() const { return get(u"S1D").toString(); }
void CoreData::setS1d(const QString &name) const { put(u"S1D", name); }
bool CoreData::limitTolerancing() const { return get(u"LimitTolerancing").toBool(); }
Variant CoreData::dataAddress() const { return get(u"DataAddress"); }

} // namespace quorvane

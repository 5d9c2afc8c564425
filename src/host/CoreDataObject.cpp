/*
 * Exposes a scripted host's core-data state as an automation object whose members read and write
 * that state and record each access in the host's transcript. Every call goes through invoke,
 * which lets the host check the member and, for a read, answer from an override before the bound
 * entry runs. Initialize chooses the host by process and handle; the object reaches the state only
 * through that host and raises through raiseHostGone while none is set.
 */
#include "host/CoreDataObject.h"

#include "automation/Bind.h"

#include "host/HostContextObject.h"
#include "host/ScriptedHost.h"

namespace quorvane {

namespace {

using Self = CoreDataObject;

// Transcript names carry the "XOB." prefix, the same form invoke builds when it asks the host to
// check a member.
QString member(const char *name) { return QStringLiteral("XOB.") + QLatin1String(name); }

// A property of the core data that the host reads straight from its state, recording the read.
template <typename V>
MemberEntry<Self> observed(const char *name, V CoreDataState::*field)
{
    return Bind::get(name, [name, field](Self &s) -> V { return s.read(member(name), s.state().*field); });
}

// A property the agent may also assign; the assignment is recorded before it takes effect.
template <typename V>
MemberEntries<Self> assignable(const char *name, V CoreDataState::*field, const char *valueName)
{
    return {observed(name, field), Bind::put(name, [name, field](Self &s, const V &value) {
                s.recordWrite(member(name), value);
                s.state().*field = value;
            }, {valueName})};
}

// The indexes of the core data's table: 9 outside it.
void checkCell(int16_t row, int16_t kind)
{
    if (!CoreDataState::inTable(row, kind))
        AutomationError::raise(errors::SubscriptOutOfRange);
}

} // namespace

CoreDataObject::CoreDataObject(ScriptedHost *host) : m_host(host) {}

const DispatchTable<CoreDataObject> &CoreDataObject::dispatchTable()
{
    using S = CoreDataState;
    static const DispatchTable<CoreDataObject> table(QStringLiteral("_XobCoreData"), {
        Bind::method("Initialize", &Self::initialize, {"Process", "Handle"}),
        observed("MpOnLine", &S::online),
        observed("Inches", &S::inches),
        Bind::get("S6A", [](Self &s, int16_t which) -> int16_t {
            // Only 1 (linear places) and 2 (angular places) are valid; any other index raises
            // SubscriptOutOfRange before anything is recorded.
            if (which != 1 && which != 2)
                AutomationError::raise(errors::SubscriptOutOfRange);
            return s.read(member("S6A"), which == 1 ? s.state().linearPlaces : s.state().angularPlaces, {which});
        }, {"Index"}),
        observed("s1", &S::plane),
        observed("S0", &S::status),
        assignable("S0D", &S::statusText, "Text"),
        observed("s7", &S::s7),
        observed("s8", &S::s8),
        observed("s10", &S::s10),
        observed("S11", &S::s11),
        Bind::get("s", [](Self &s, int16_t row, int16_t kind) -> double {
            // The bounds are checked before the read is recorded, so an out-of-table cell leaves
            // no transcript entry.
            checkCell(row, kind);
            return s.read(member("s"), s.state().cell(row, kind), {row, kind});
        }, {"Index", "Kind"}),
        // The indexed put s(index, kind) = value.
        Bind::put("s", [](Self &s, int16_t row, int16_t kind, double value) {
            // Check, then record, then store: a rejected index neither logs the write nor changes
            // the table.
            checkCell(row, kind);
            s.recordWrite(member("s"), value, {row, kind});
            s.state().cell(row, kind) = value;
        }, {"Index", "Kind", "Value"}),
        observed("S4", &S::featureCode),
        observed("Altitude", &S::altitude),
        observed("Clearance", &S::clearance),
        observed("Snapshot", &S::snapshot),
        Bind::method("Reset", [](Self &s) {
            // Reset only logs the call and counts it in resetCount; it clears no other state here.
            s.host().transcriptLog().call(member("Reset"));
            ++s.state().resetCount;
        }),
        assignable("S1D", &S::featureName, "Name"),
        observed("LimitTolerancing", &S::limitTolerancing),
        observed("DataAddress", &S::dataAddress),
    });
    return table;
}

Variant CoreDataObject::invoke(int32_t dispId, InvokeKind kind, std::span<Variant> args)
{
    ScriptedHost &h = host();
    const auto all = members();
    // dispId n names the n-th entry of members(); an id outside that range skips the host's check
    // and override and goes straight to the base dispatch.
    if (dispId >= 1 && std::size_t(dispId) <= all.size()) {
        const QString name = QStringLiteral("XOB.") + all[std::size_t(dispId - 1)].name;
        h.checkMember(name, args);
        // Puts never take an override, so assignments always reach the bound entry; an overridden
        // read returns without running the entry, so nothing is recorded for it here.
        if (kind != InvokeKind::PropertyPut && kind != InvokeKind::PropertyPutRef)
            if (std::optional<Variant> value = h.overriddenRead(name, args))
                return *value;
    }
    return DispatchObject::invoke(dispId, kind, args);
}

bool CoreDataObject::initialize(const Variant &process, const Variant &handle)
{
    ScriptedHost *target = nullptr;
    try {
        // Arguments that do not convert to numbers make toInt32 raise; that is taken as naming no
        // host rather than passed on.
        target = ScriptedHost::find(process.toInt32(), handle.toInt32());
    } catch (const AutomationError &) {
        target = nullptr; // not numbers: names no host
    }
    // A host that is found but has no core data available counts as not found; the object then
    // keeps the host it had before, so a failed Initialize does not detach it.
    const bool usable = target && target->coreDataAvailable();
    if (usable)
        m_host = target;
    // The call is logged on the current host, the new one on success or the previous one on
    // failure; with no host at all nothing is logged and false is returned.
    if (m_host)
        m_host->transcriptLog().call(member("Initialize"), {process, handle}, usable);
    return usable;
}

ScriptedHost &CoreDataObject::host() const
{
    if (!m_host)
        raiseHostGone(errorSource());
    return *m_host;
}

CoreDataState &CoreDataObject::state() const { return host().coreData(); }

void CoreDataObject::recordRead(const QString &name, const Variant &value, std::vector<Variant> indexes) const
{
    // Reads are logged only when the host asks for them, while recordWrite below logs every write.
    if (host().recordReads())
        host().transcriptLog().read(name, value, std::move(indexes));
}

void CoreDataObject::recordWrite(const QString &name, const Variant &value, std::vector<Variant> indexes) const
{
    host().transcriptLog().assignment(name, value, std::move(indexes));
}

} // namespace quorvane

#include "host/CoreDataObject.h"

#include "host/HostContextObject.h"
#include "host/ScriptedHost.h"

namespace quorvane {

namespace {

constexpr auto Prefix = "XOB.";

QString member(const char *name) { return QLatin1String(Prefix) + QLatin1String(name); }


} // namespace

CoreDataObject::CoreDataObject(ScriptedHost *host) : m_host(host) {}

const DispatchTable<CoreDataObject> &CoreDataObject::dispatchTable()
{
    using Self = CoreDataObject;
    static const DispatchTable<CoreDataObject> table(QStringLiteral("_XobCoreData"), {
        Members::method("Initialize", {{"Process", VarType::Empty}, {"Handle", VarType::Empty}}, VarType::Boolean,
                        [](Self &s, Args &a) -> Variant { return s.initialize(a[0], a[1]); }),
        Members::get("MpOnLine", VarType::Boolean,
                     [](Self &s, Args &) -> Variant { return s.read(member("MpOnLine"), s.state().online); }),
        Members::get("Inches", VarType::Boolean,
                     [](Self &s, Args &) -> Variant { return s.read(member("Inches"), s.state().inches); }),
        Members::get(
            "S6A", VarType::Int16,
            [](Self &s, Args &a) -> Variant {
                const int16_t which = a[0].toInt16();
                if (which != 1 && which != 2)
                    AutomationError::raise(errors::SubscriptOutOfRange);
                return s.read(member("S6A"), which == 1 ? s.state().linearPlaces : s.state().angularPlaces,
                              {which});
            },
            {{"Index", VarType::Int16}}),
        Members::get("s1", VarType::Int16,
                     [](Self &s, Args &) -> Variant { return s.read(member("s1"), s.state().plane); }),
        Members::get("S0", VarType::Int32,
                     [](Self &s, Args &) -> Variant { return s.read(member("S0"), s.state().status); }),
        Members::get("S0D", VarType::String,
                     [](Self &s, Args &) -> Variant { return s.read(member("S0D"), s.state().statusText); }),
        Members::put("S0D", {"Text", VarType::String}, [](Self &s, Args &a) -> Variant {
            const QString text = a[0].toString();
            s.recordWrite(member("S0D"), text);
            s.state().statusText = text;
            return {};
        }),
        Members::get("s7", VarType::Double,
                     [](Self &s, Args &) -> Variant { return s.read(member("s7"), s.state().s7); }),
        Members::get("s8", VarType::Double,
                     [](Self &s, Args &) -> Variant { return s.read(member("s8"), s.state().s8); }),
        Members::get("s10", VarType::Double,
                     [](Self &s, Args &) -> Variant { return s.read(member("s10"), s.state().s10); }),
        Members::get("S11", VarType::Double,
                     [](Self &s, Args &) -> Variant { return s.read(member("S11"), s.state().s11); }),
        Members::get(
            "s", VarType::Double,
            [](Self &s, Args &a) -> Variant {
                const int16_t row = a[0].toInt16(), kind = a[1].toInt16();
                if (!CoreDataState::inTable(row, kind))
                    AutomationError::raise(errors::SubscriptOutOfRange);
                return s.read(member("s"), s.state().cell(row, kind), {row, kind});
            },
            {{"Index", VarType::Int16}, {"Kind", VarType::Int16}}),
        // The indexed put s(index, kind) = value.
        DispatchTable<CoreDataObject>::Entry{
            MemberDescription{QStringLiteral("s"), InvokeKind::PropertyPut,
                              {{"Index", VarType::Int16}, {"Kind", VarType::Int16}, {"Value", VarType::Double}},
                              VarType::Empty, 0},
            [](Self &s, Args &a) -> Variant {
                const int16_t row = a[0].toInt16(), kind = a[1].toInt16();
                if (!CoreDataState::inTable(row, kind))
                    AutomationError::raise(errors::SubscriptOutOfRange);
                const double value = a[2].toDouble();
                s.recordWrite(member("s"), value, {row, kind});
                s.state().cell(row, kind) = value;
                return {};
            }},
        Members::get("S4", VarType::Int16,
                     [](Self &s, Args &) -> Variant { return s.read(member("S4"), s.state().featureCode); }),
        Members::get("Altitude", VarType::Double,
                     [](Self &s, Args &) -> Variant { return s.read(member("Altitude"), s.state().altitude); }),
        Members::get("Clearance", VarType::Double,
                     [](Self &s, Args &) -> Variant { return s.read(member("Clearance"), s.state().clearance); }),
        Members::get("Snapshot", VarType::Boolean,
                     [](Self &s, Args &) -> Variant { return s.read(member("Snapshot"), s.state().snapshot); }),
        Members::method("Reset", {}, VarType::Empty, [](Self &s, Args &) -> Variant {
            s.host().transcriptLog().call(member("Reset"));
            ++s.state().resetCount;
            return {};
        }),
        Members::get("S1D", VarType::String,
                     [](Self &s, Args &) -> Variant { return s.read(member("S1D"), s.state().featureName); }),
        Members::put("S1D", {"Name", VarType::String}, [](Self &s, Args &a) -> Variant {
            const QString name = a[0].toString();
            s.recordWrite(member("S1D"), name);
            s.state().featureName = name;
            return {};
        }),
        Members::get("LimitTolerancing", VarType::Boolean, [](Self &s, Args &) -> Variant {
            return s.read(member("LimitTolerancing"), s.state().limitTolerancing);
        }),
        Members::get("DataAddress", VarType::Int32,
                     [](Self &s, Args &) -> Variant { return s.read(member("DataAddress"), s.state().dataAddress); }),
    });
    return table;
}

Variant CoreDataObject::invoke(int32_t dispId, InvokeKind kind, std::span<Variant> args)
{
    ScriptedHost &h = host();
    const auto all = members();
    if (dispId >= 1 && std::size_t(dispId) <= all.size()) {
        const QString name = QStringLiteral("XOB.") + all[std::size_t(dispId - 1)].name;
        h.checkMember(name, args);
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
        target = ScriptedHost::find(process.toInt32(), handle.toInt32());
    } catch (const AutomationError &) {
        target = nullptr; // not numbers: names no host
    }
    const bool usable = target && target->coreDataAvailable();
    if (usable)
        m_host = target;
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

Variant CoreDataObject::read(const QString &name, Variant value, std::vector<Variant> indexes) const
{
    if (host().recordReads())
        host().transcriptLog().read(name, value, std::move(indexes));
    return value;
}

void CoreDataObject::recordWrite(const QString &name, const Variant &value, std::vector<Variant> indexes) const
{
    host().transcriptLog().assignment(name, value, std::move(indexes));
}

} // namespace quorvane

#include "host/HostContextObject.h"

#include "host/ScriptedHost.h"

namespace quorvane {

namespace {

using Table = DispatchTable<HostContextObject>;
using Self = HostContextObject;

Table::Entry commandPost()
{
    return Members::method("CommandPost",
                           {{"Command", VarType::Empty, true}, {"Wait", VarType::Empty}, {"Report", VarType::Empty}},
                           VarType::Int32, [](Self &s, Args &a) -> Variant {
                               return s.host().commandPost(a[0], a[1], a[2]);
                           });
}
Table::Entry commandPostPriority()
{
    return Members::method("CommandPostPriority", {{"Command", VarType::Empty, true}}, VarType::Empty,
                           [](Self &s, Args &a) -> Variant { s.host().commandPostPriority(a[0]); return {}; });
}
Table::Entry commandAbort()
{
    return Members::method("CommandAbort", {{"Id", VarType::Int32}}, VarType::Empty,
                           [](Self &s, Args &a) -> Variant { s.host().commandAbort(a[0].toInt32()); return {}; });
}
Table::Entry instructionAccumulator()
{
    return Members::put("InstructionAccumulator", {"Block", VarType::Array},
                        [](Self &s, Args &a) -> Variant { s.host().instructionAccumulator(a[0]); return {}; });
}
Table::Entry agentComplete()
{
    return Members::method("AgentComplete", {{"Cancelled", VarType::Boolean}}, VarType::Empty,
                           [](Self &s, Args &a) -> Variant { s.host().agentComplete(a[0]); return {}; });
}
Table::Entry monitorEventPost()
{
    return Members::method("MonitorEventPost", {{"Event", VarType::Int32}, {"Data", VarType::Empty}}, VarType::Empty,
                           [](Self &s, Args &a) -> Variant { s.host().monitorEventPost(a[0], a[1]); return {}; });
}
Table::Entry language()
{
    return Members::get("Language", VarType::Int32, [](Self &s, Args &) -> Variant {
        return s.read(QStringLiteral("Language"), s.host().language());
    });
}
Table::Entry userKey()
{
    return Members::get("UserKey", VarType::String, [](Self &s, Args &) -> Variant {
        return s.read(QStringLiteral("UserKey"), s.host().userKey());
    });
}
Table::Entry programInformationFile()
{
    return Members::get("ProgramInformationFile", VarType::String, [](Self &s, Args &) -> Variant {
        return s.read(QStringLiteral("ProgramInformationFile"), s.host().programInformationFile());
    });
}
Table::Entry machineProperty()
{
    return Members::get(
        "MachineProperty", VarType::Empty,
        [](Self &s, Args &a) -> Variant {
            const QString name = a[0].toString();
            return s.read(QStringLiteral("MachineProperty"), s.host().machineProperty(name), {name});
        },
        {{"Name", VarType::String}});
}
Table::Entry commonDataProcess()
{
    return Members::get("CommonDataProcess", VarType::Int32, [](Self &s, Args &) -> Variant {
        return s.read(QStringLiteral("CommonDataProcess"), s.host().process());
    });
}
Table::Entry commonDataHandle()
{
    return Members::get("CommonDataHandle", VarType::Int32, [](Self &s, Args &) -> Variant {
        return s.read(QStringLiteral("CommonDataHandle"), s.host().handle());
    });
}

} // namespace

const DispatchTable<HostContextObject> &HostContextObject::fullTable()
{
    static const Table table(QStringLiteral("_HostContext"),
                             {commandPost(), commandPostPriority(), commandAbort(), instructionAccumulator(),
                              agentComplete(), monitorEventPost(), language(), userKey(), programInformationFile(),
                              machineProperty(), commonDataProcess(), commonDataHandle()});
    return table;
}

const DispatchTable<HostContextObject> &HostContextObject::tableWithoutMonitorEvents()
{
    static const Table table(QStringLiteral("_HostContext"),
                             {commandPost(), commandPostPriority(), commandAbort(), instructionAccumulator(),
                              agentComplete(), language(), userKey(), programInformationFile(), machineProperty(),
                              commonDataProcess(), commonDataHandle()});
    return table;
}

HostContextObject::HostContextObject(ScriptedHost &host) : m_host(&host), m_table(&fullTable()) {}

void HostContextObject::setMonitorEventPostAvailable(bool available)
{
    m_table = available ? &fullTable() : &tableWithoutMonitorEvents();
}

QString HostContextObject::typeName() const { return m_table->table().typeName(); }
std::span<const MemberDescription> HostContextObject::members() const { return m_table->table().members(); }

int32_t HostContextObject::idOfName(QStringView name, InvokeFlags kinds) const
{
    return m_table->table().idOfName(name, kinds);
}

Variant HostContextObject::invoke(int32_t dispId, InvokeKind kind, std::span<Variant> args)
{
    ScriptedHost &h = host();
    const auto all = members();
    if (dispId >= 1 && std::size_t(dispId) <= all.size())
        h.checkMember(all[std::size_t(dispId - 1)].name, args);
    return m_table->invoke(*this, dispId, kind, args, errorSource());
}

ScriptedHost &HostContextObject::host() const
{
    if (!m_host)
        raiseHostGone(errorSource());
    return *m_host;
}

Variant HostContextObject::read(const QString &member, Variant value, std::vector<Variant> args) const
{
    if (host().recordReads())
        host().transcriptLog().read(member, value, std::move(args));
    return value;
}

void raiseHostGone(const QString &source)
{
    throw AutomationError(462, source, QStringLiteral("The remote server machine does not exist or is unavailable"));
}

} // namespace quorvane

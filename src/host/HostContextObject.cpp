/*
 * Builds the dispatch tables for the context object a scripted host hands its agent, and routes
 * each call through them to the host. Each entry binds a member name and its parameter names to a
 * lambda that forwards to ScriptedHost; property reads pass through read so the host can log them.
 * There are two static tables, one with MonitorEventPost and one without. The object points at one
 * of them and swaps when the host toggles monitor events. Before dispatch, invoke lets the host's
 * configured member errors fire, and every host access goes through host(), which raises 462 once
 * the host is destroyed.
 */
#include "host/HostContextObject.h"

#include "automation/Bind.h"

#include "host/ScriptedHost.h"

namespace quorvane {

namespace {

using Table = DispatchTable<HostContextObject>;
using Self = HostContextObject;

// Returns the id the host assigns to the post, which the agent later receives through
// CommandComplete.
Table::Entry commandPost()
{
    return Bind::method("CommandPost", [](Self &s, Variant &command, const Variant &wait, const Variant &report) {
        return s.host().commandPost(command, wait, report);
    }, {"Command", "Wait", "Report"});
}
Table::Entry commandPostPriority()
{
    return Bind::method("CommandPostPriority", [](Self &s, Variant &command) { s.host().commandPostPriority(command); },
                        {"Command"});
}
Table::Entry commandAbort()
{
    return Bind::method("CommandAbort", [](Self &s, int32_t id) { s.host().commandAbort(id); }, {"Id"});
}
// Bound as a property assignment, not a method: the block arrives as an array and is rewrapped in
// a Variant before the host stores and logs it.
Table::Entry instructionAccumulator()
{
    return Bind::put("InstructionAccumulator",
                     [](Self &s, const VariantArray &block) { s.host().instructionAccumulator(Variant(block)); },
                     {"Block"});
}
Table::Entry agentComplete()
{
    return Bind::method("AgentComplete", [](Self &s, bool cancelled) { s.host().agentComplete(cancelled); },
                        {"Cancelled"});
}
Table::Entry monitorEventPost()
{
    return Bind::method("MonitorEventPost", [](Self &s, int32_t event, const Variant &data) {
        s.host().monitorEventPost(event, data);
    }, {"Event", "Data"});
}
Table::Entry language()
{
    return Bind::get("Language", [](Self &s) { return s.read(QStringLiteral("Language"), s.host().language()); });
}
Table::Entry userKey()
{
    return Bind::get("UserKey", [](Self &s) { return s.read(QStringLiteral("UserKey"), s.host().userKey()); });
}
Table::Entry programInformationFile()
{
    return Bind::get("ProgramInformationFile", [](Self &s) {
        return s.read(QStringLiteral("ProgramInformationFile"), s.host().programInformationFile());
    });
}
// An indexed property read: the name is passed to read as the index, so the transcript shows
// MachineProperty("NAME") -> value.
Table::Entry machineProperty()
{
    return Bind::get("MachineProperty", [](Self &s, const QString &name) {
        return s.read(QStringLiteral("MachineProperty"), s.host().machineProperty(name), {name});
    }, {"Name"});
}
Table::Entry commonDataProcess()
{
    return Bind::get("CommonDataProcess",
                     [](Self &s) { return s.read(QStringLiteral("CommonDataProcess"), s.host().process()); });
}
Table::Entry commonDataHandle()
{
    return Bind::get("CommonDataHandle",
                     [](Self &s) { return s.read(QStringLiteral("CommonDataHandle"), s.host().handle()); });
}

} // namespace

// Function-local statics: each table is built once, on first use, and shared by every context
// object.
const DispatchTable<HostContextObject> &HostContextObject::fullTable()
{
    static const Table table(QStringLiteral("_HostContext"),
                             {commandPost(), commandPostPriority(), commandAbort(), instructionAccumulator(),
                              agentComplete(), monitorEventPost(), language(), userKey(), programInformationFile(),
                              machineProperty(), commonDataProcess(), commonDataHandle()});
    return table;
}

// invoke treats a dispatch id as a 1-based position in members(), so members listed after
// MonitorEventPost in fullTable have ids one lower in this table.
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
    // host() is called first, so a call after the host is gone raises 462 before the member check
    // or the dispatch runs.
    ScriptedHost &h = host();
    const auto all = members();
    // An id outside the current member list skips the member-error check and is passed on to the
    // table as it is.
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

// The value is returned by read whether or not it is logged; only the logging depends on the
// host's recordReads setting.
void HostContextObject::recordRead(const QString &member, const Variant &value, std::vector<Variant> args) const
{
    if (host().recordReads())
        host().transcriptLog().read(member, value, std::move(args));
}

// Used by both context and core-data objects once their QPointer to the host has gone null.
void raiseHostGone(const QString &source)
{
    throw AutomationError(462, source, QStringLiteral("The remote server machine does not exist or is unavailable"));
}

} // namespace quorvane

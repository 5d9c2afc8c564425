/*
 * Forwards the agent's requests to the host's context object by member name, with the arguments in
 * the order of the declarations. Commands leave through commandPost or commandPostPriority. Only
 * programInformationFile adds logic of its own.
 */
#include "interfaces/HostContext.h"

#include "platform/Paths.h"

namespace quorvane {

int32_t HostContext::commandPost(const Variant &command, bool wait, bool report) const
{
    return call(u"CommandPost", command, wait, report).toInt32();
}

void HostContext::commandPostPriority(const Variant &command) const { call(u"CommandPostPriority", command); }

void HostContext::commandAbort(int32_t id) const { call(u"CommandAbort", id); }

void HostContext::setInstructionAccumulator(const Variant &block) const
{
    put(u"InstructionAccumulator", block);
}

void HostContext::agentComplete(bool cancelled) const { call(u"AgentComplete", cancelled); }

void HostContext::monitorEventPost(int32_t event, const Variant &data) const
{
    call(u"MonitorEventPost", event, data);
}

int32_t HostContext::language() const { return get(u"Language").toInt32(); }
QString HostContext::userKey() const { return get(u"UserKey").toString(); }
QString HostContext::programInformationFile() const
{
    // A name of blanks only names no file: opened as a name, it would make a file of blanks in
    // the working directory.
    const QString name = get(u"ProgramInformationFile").toString();
    // Trimming is used only for the test: a name of "   " gives an empty QString, while " prog.ini
    // " is returned with its blanks kept.
    return TrimBlanks(name).isEmpty() ? QString() : name;
}

Variant HostContext::machineProperty(const QString &name) const { return call(u"MachineProperty", name); }
Variant HostContext::commonDataProcess() const { return get(u"CommonDataProcess"); }
Variant HostContext::commonDataHandle() const { return get(u"CommonDataHandle"); }

} // namespace quorvane

/*
 * A proxy whose dispatch ids are 1-based positions in a member list that grows on demand. invoke
 * hands the stored name and the kind called to the endpoint, and destruction asks the endpoint to
 * release the peer's object.
 */
#include "bus/RemoteObject.h"

#include "bus/BusEndpoint.h"
#include "bus/BusError.h"

namespace quorvane {

RemoteObject::RemoteObject(BusEndpoint &endpoint, QString busName, QString path)
    : m_endpoint(&endpoint), m_busName(std::move(busName)), m_path(std::move(path))
{
}

RemoteObject::~RemoteObject()
{
    if (m_endpoint)
        m_endpoint->releaseRemote(m_busName, m_path);
}

int32_t RemoteObject::idOfName(QStringView name, InvokeFlags kinds) const
{
    for (std::size_t i = 0; i < m_members.size(); ++i)
        if (InvokeFlags(m_members[i].kind) == kinds && name.compare(m_members[i].name, Qt::CaseInsensitive) == 0)
            return int32_t(i + 1);
    MemberDescription member;
    member.name = name.toString();
    member.kind = InvokeKind(kinds);
    member.result = VarType::Variant;
    member.dispId = int32_t(m_members.size() + 1);
    m_members.push_back(member);
    return member.dispId;
}

Variant RemoteObject::invoke(int32_t dispId, InvokeKind kind, std::span<Variant> args)
{
    if (dispId < 1 || std::size_t(dispId) > m_members.size())
        AutomationError::raise(errors::MemberNotFound, errorSource());
    if (!m_endpoint)
        throw AutomationError(BusError::ServerUnavailable, errorSource(),
                              QStringLiteral("The remote server is unavailable (the connection is closed)"));
    const MemberDescription &member = m_members[std::size_t(dispId - 1)];
    // The kind actually called is passed, not the kinds stored, so the peer resolves the same
    // late-bound call.
    return m_endpoint->invokeRemote(m_busName, m_path, member.name, InvokeFlags(kind), args);
}

} // namespace quorvane

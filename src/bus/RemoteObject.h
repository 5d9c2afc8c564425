#pragma once

#include "automation/Dispatch.h"

#include <QPointer>
#include <QString>

#include <vector>

namespace quorvane {

class BusEndpoint;

// An automation object of another process, reached over D-Bus: every call is an Invoke on the
// peer's object, and the peer resolves the member by name. The proxy learns members as they
// are asked for: each (name, kinds) asked becomes an entry whose kind carries the kinds asked,
// which the peer resolves as a late-bound call would. Dropping the proxy releases the peer's
// reference.
class RemoteObject : public Dispatch {
public:
    RemoteObject(BusEndpoint &endpoint, QString busName, QString path);
    ~RemoteObject() override;

    const QString &busName() const { return m_busName; }
    const QString &path() const { return m_path; }
    const BusEndpoint *endpoint() const { return m_endpoint; }

    QString typeName() const override { return QStringLiteral("RemoteObject"); }
    std::span<const MemberDescription> members() const override { return m_members; }
    int32_t idOfName(QStringView name, InvokeFlags kinds) const override;
    Variant invoke(int32_t dispId, InvokeKind kind, std::span<Variant> args) override;
    QString errorSource() const override { return QStringLiteral("Quorvane.Bus"); }

private:
    QPointer<BusEndpoint> m_endpoint;
    QString m_busName;
    QString m_path;
    mutable std::vector<MemberDescription> m_members;
};

} // namespace quorvane

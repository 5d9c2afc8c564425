#pragma once

#include "automation/ClassRegistry.h"

#include <QPointer>
#include <QString>
#include <QStringList>

namespace quorvane {

class BusEndpoint;

// Classes served by another process over D-Bus, behind createObject: added to the class
// registry, it makes createObject("Quorvane.Measure") return a proxy to a new object in the
// agent process. `service` is the agent's well-known name on a bus, or empty on a peer-to-peer
// connection to the agent. The other way round, the agent creates a host's own classes (its core
// data) at that host with one. Once the endpoint is gone, creating raises 462.
class RemoteClassProvider : public ClassProvider {
public:
    RemoteClassProvider(BusEndpoint &endpoint, QString service, QStringList progIds);

    bool provides(QStringView progId) const override;
    DispatchPtr create(QStringView progId) override;
    QStringList progIds() const override { return m_progIds; }

private:
    QPointer<BusEndpoint> m_endpoint;
    QString m_service;
    QStringList m_progIds;
};

} // namespace quorvane

#pragma once

#include "automation/ClassRegistry.h"

#include <QString>
#include <QStringList>

namespace quorvane {

class BusEndpoint;

// Classes served by another process over D-Bus, behind createObject: added to the class
// registry, it makes createObject("Quorvane.Measure") return a proxy to a new object in the
// agent process. `service` is the agent's well-known name on a bus, or empty on a peer-to-peer
// connection to the agent.
class RemoteClassProvider : public ClassProvider {
public:
    RemoteClassProvider(BusEndpoint &endpoint, QString service, QStringList progIds);

    bool provides(QStringView progId) const override;
    DispatchPtr create(QStringView progId) override;
    QStringList progIds() const override { return m_progIds; }

private:
    BusEndpoint &m_endpoint;
    QString m_service;
    QStringList m_progIds;
};

} // namespace quorvane

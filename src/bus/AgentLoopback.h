#pragma once

#include "automation/ClassRegistry.h"
#include "automation/Dispatch.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quorvane {

// An agent and its host in one process that reach each other only over a peer-to-peer D-Bus
// connection to themselves: while it lives, the agent's classes the host creates by name are
// created by an agent server on one end, and the host's classes the agent creates by name are
// created back on the other, so every call between the two crosses the wire in both
// directions, exactly as with an agent in a process of its own, while both stay on one thread
// where a test or the scenario runner can watch the agent's window and state.
class AgentLoopback {
public:
    using Creator = std::function<DispatchPtr(QStringView progId)>;
    struct Classes {
        QStringList progIds;
        Creator create; // makes the object on its own side, never through the class registry
    };

    AgentLoopback(Classes agentClasses, Classes hostClasses);
    ~AgentLoopback();
    AgentLoopback(const AgentLoopback &) = delete;
    AgentLoopback &operator=(const AgentLoopback &) = delete;

    // Listens, connects and puts the classes across the link; false with `error` set.
    bool start(QString *error);
    bool connected() const;

private:
    struct Link;
    Classes m_agentClasses;
    Classes m_hostClasses;
    std::unique_ptr<Link> m_link;
};

} // namespace quorvane

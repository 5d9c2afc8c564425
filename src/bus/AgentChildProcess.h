#pragma once

#include "automation/ClassRegistry.h"
#include "automation/Dispatch.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDeadlineTimer;

namespace quorvane {

class BusEndpoint;

// The agent program run by its host as a child process, reached over D-Bus: peer to peer on a
// socket in a private directory (no bus daemon), or on a bus under a well-known name of its
// own. While it lives, the agent's classes created by name in the host process are created in
// the child, and the child creates the host's classes (its core data) back at the host, so
// every call between the two crosses the connection. The child is ended with the object: its
// objects are released and the connection closed, after which it exits by itself.
class AgentChildProcess {
public:
    struct Options {
        QString program;              // the agent program
        QStringList arguments;        // more arguments ("--strings DIR", ...)
        QStringList environment;      // "NAME=value" added to the child's environment
        QString bus;                  // empty: peer to peer; "session", "system" or an address
        QStringList agentClasses{QStringLiteral("Quorvane.Measure")};
        QStringList hostClasses{QStringLiteral("XobCoreData.XobCoreData")};
        // Creates a host class for the child (none: the class registry of this process).
        std::function<DispatchPtr(QStringView progId)> createHostClass;
        int startMs = 20000;          // how long the child may take to start serving
    };

    explicit AgentChildProcess(Options options);
    ~AgentChildProcess();
    AgentChildProcess(const AgentChildProcess &) = delete;
    AgentChildProcess &operator=(const AgentChildProcess &) = delete;

    // Starts the child and connects to it; false with `error` set when it does not serve.
    bool start(QString *error);
    // Whether the child can still be reached.
    bool connected() const;
    // Ends the child now (a child that hangs): its connection closes with it.
    void kill();
    // Creates one of the agent's classes in the child (raises 429 or 462 when it cannot).
    DispatchPtr create(QStringView progId);

private:
    struct Link;
    std::unique_ptr<BusEndpoint> connectToChild(const QString &address, const QDeadlineTimer &deadline);
    Options m_options;
    std::unique_ptr<Link> m_link;
};

} // namespace quorvane

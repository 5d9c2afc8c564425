#pragma once

#include "automation/ClassRegistry.h"
#include "bus/AgentServer.h"
#include "bus/BusEndpoint.h"
#include "bus/RemoteClassProvider.h"
#include "platform/Waiter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace quorvane::test {

// An agent server and a host on the session bus (ctest runs these tests under
// dbus-run-session), both in this process on separate connections, so every call between them
// crosses the bus daemon. The server creates classes from `classes` rather than the process's
// class registry: in one process the host's createObject must reach the agent, not a local class.
class BusPeers {
public:
    using Classes = std::map<QString, std::function<DispatchPtr()>>;

    explicit BusPeers(Classes classes)
        : m_classes(std::move(classes)),
          m_service(QStringLiteral("org.quorvane.Test%1x%2").arg(QCoreApplication::applicationPid()).arg(++counter())),
          m_server(progIds(), BusTimeouts{}, [this](QStringView progId) { return create(progId); })
    {
        m_server.setOnIdle([this] { ++idleCalls; });
        QString error;
        if (!m_server.serveBus(connect(QStringLiteral("agent")), m_service, &error))
            ADD_FAILURE() << "cannot serve: " << error.toStdString();
        host = std::make_unique<BusEndpoint>(connect(QStringLiteral("host")), false);
        provider = std::make_shared<RemoteClassProvider>(*host, m_service, progIds());
    }
    ~BusPeers()
    {
        provider.reset();
        host.reset();
        for (const QString &name : m_connections)
            QDBusConnection::disconnectFromBus(name);
    }

    // A connection of its own to the session bus: another peer.
    QDBusConnection connect(const QString &role)
    {
        const QString name = QStringLiteral("%1-%2").arg(role).arg(++counter());
        m_connections << name;
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    }
    // The host's connection dies, as when the host process crashes: nothing is released first.
    void killHost()
    {
        const QString name = host->connection().name();
        provider.reset();
        host.reset();
        QDBusConnection::disconnectFromBus(name);
    }

    const QString &service() const { return m_service; }
    AgentServer &server() { return m_server; }
    DispatchPtr create(const QString &progId) { return provider->create(progId); }
    // Waits in the event loop (at most five seconds) for `done`.
    static bool eventually(const std::function<bool()> &done) { return Waiter::waitUntil(done, 5000) == Waiter::Result::Satisfied; }

    std::unique_ptr<BusEndpoint> host;
    std::shared_ptr<RemoteClassProvider> provider;
    int idleCalls = 0;

private:
    static int &counter()
    {
        static int n = 0;
        return n;
    }
    QStringList progIds() const
    {
        QStringList ids;
        for (const auto &[id, f] : m_classes)
            ids << id;
        return ids;
    }
    DispatchPtr create(QStringView progId)
    {
        for (const auto &[id, factory] : m_classes)
            if (progId.compare(id, Qt::CaseInsensitive) == 0)
                return factory();
        AutomationError::raise(errors::CannotCreateObject);
    }

    Classes m_classes;
    QStringList m_connections;
    QString m_service;
    AgentServer m_server;
};

} // namespace quorvane::test

/*
 * Builds a private D-Bus server and a client connection to it, and sends every call that reaches
 * the served path to one handler. The constructor waits until the server side has accepted the
 * client and registered the virtual object. Each call then goes out on the client and its reply is
 * awaited. The destructor unregisters the object before tearing down both ends.
 */
#pragma once

#include "platform/Waiter.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace quorvane::test {

// A peer-to-peer D-Bus connection to ourselves, in one process and on one thread: every call
// crosses the real wire format both ways. The server side answers each call at `path` with
// `handler`; the client waits for the answer in the event loop (a blocking call would stop the
// very loop that serves it).
class BusLoopback {
public:
    using Handler = std::function<QDBusMessage(const QDBusMessage &call)>;

    explicit BusLoopback(Handler handler, QString path = QStringLiteral("/test"))
        : m_server(QStringLiteral("unix:tmpdir=/tmp")), m_object(std::move(handler)), m_path(std::move(path))
    {
        // Registered with SubPath, so calls to paths below m_path also reach the handler.
        QObject::connect(&m_server, &QDBusServer::newConnection, &m_server, [this](const QDBusConnection &c) {
            m_serverSide.emplace(c);
            m_serverSide->registerVirtualObject(m_path, &m_object, QDBusConnection::SubPath);
        });
        // The instance address makes the connection name unique, so two loopbacks alive at once do
        // not share a named connection.
        m_client.emplace(QDBusConnection::connectToPeer(m_server.address(), QStringLiteral("loopback-%1").arg(quintptr(this))));
        // If the server does not accept within 5000 ms, m_serverSide stays empty and connected()
        // reports false.
        Waiter::waitUntil([this] { return m_serverSide.has_value(); }, 5000);
    }
    ~BusLoopback()
    {
        if (m_serverSide)
            m_serverSide->unregisterObject(m_path, QDBusConnection::UnregisterTree);
        // The name is read before the reset because disconnectFromPeer needs it afterwards.
        const QString name = m_client->name();
        m_client.reset();
        QDBusConnection::disconnectFromPeer(name);
        if (m_serverSide)
            QDBusConnection::disconnectFromPeer(m_serverSide->name());
    }
    BusLoopback(const BusLoopback &) = delete;
    BusLoopback &operator=(const BusLoopback &) = delete;

    bool connected() const { return m_serverSide && m_client->isConnected(); }
    QDBusConnection &client() { return *m_client; }

    // The service is left empty: a peer connection has no bus daemon to route by name.
    QDBusMessage call(const QString &member, const QVariantList &args, const QString &interface = QStringLiteral("test.Echo"))
    {
        QDBusMessage message = QDBusMessage::createMethodCall(QString(), m_path, interface, member);
        message.setArguments(args);
        return call(message);
    }
    QDBusMessage call(const QDBusMessage &message)
    {
        QDBusPendingCall pending = m_client->asyncCall(message, 10000);
        QDBusPendingCallWatcher watcher(pending);
        // Starting from isFinished lets a reply that is already there end the wait without the
        // signal.
        bool done = pending.isFinished();
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&done] { done = true; });
        Waiter::waitUntil([&] { return done; });
        return pending.reply();
    }

private:
    class Object : public QDBusVirtualObject {
    public:
        explicit Object(Handler handler) : m_handler(std::move(handler)) {}
        QString introspect(const QString &) const override { return {}; }
        // Whatever the handler returns is sent back, so the handler must build the reply or error
        // itself; returning true marks every message as handled.
        bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
        {
            connection.send(m_handler(message));
            return true;
        }

    private:
        Handler m_handler;
    };

    QDBusServer m_server;
    Object m_object;
    QString m_path;
    std::optional<QDBusConnection> m_serverSide;
    std::optional<QDBusConnection> m_client;
};

} // namespace quorvane::test

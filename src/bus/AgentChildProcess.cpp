#include "bus/AgentChildProcess.h"

#include "bus/AgentService.h"
#include "bus/BusEndpoint.h"
#include "bus/BusError.h"
#include "bus/NamedBus.h"
#include "bus/RemoteClassProvider.h"
#include "platform/Waiter.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <optional>
#include <vector>

namespace quorvane {

namespace {

const QString Source = QStringLiteral("Quorvane.Bus");

// Each link gets connection and service names of its own, so two children of one host never
// share a connection.
QString uniqueSuffix()
{
    static std::atomic<int> next{0};
    return QStringLiteral("%1x%2").arg(QCoreApplication::applicationPid()).arg(++next);
}

} // namespace

struct AgentChildProcess::Link {
    QTemporaryDir dir;
    QProcess process;
    QString connectionName;
    bool peerToPeer = true;
    std::unique_ptr<BusEndpoint> endpoint;
    std::unique_ptr<AgentService> factory;
    std::shared_ptr<RemoteClassProvider> provider;
    std::vector<std::unique_ptr<ClassRegistry::Registration>> registrations;
};

AgentChildProcess::AgentChildProcess(Options options) : m_options(std::move(options)) {}

AgentChildProcess::~AgentChildProcess()
{
    if (!m_link)
        return;
    Link &l = *m_link;
    l.registrations.clear();
    l.provider.reset();
    l.factory.reset();
    if (l.endpoint) {
        l.endpoint.reset();
        if (l.peerToPeer)
            QDBusConnection::disconnectFromPeer(l.connectionName);
        else
            QDBusConnection::disconnectFromBus(l.connectionName);
    }
    // Without its host the child releases what is left and exits; one that does not is ended.
    if (l.process.state() != QProcess::NotRunning && !l.process.waitForFinished(5000)) {
        l.process.kill();
        l.process.waitForFinished(2000);
    }
}

bool AgentChildProcess::start(QString *error)
{
    m_link = std::make_unique<Link>();
    Link &l = *m_link;
    l.peerToPeer = m_options.bus.isEmpty();
    if (!l.dir.isValid()) {
        *error = QStringLiteral("cannot create a private directory for the agent's socket");
        return false;
    }
    const QString suffix = uniqueSuffix();
    QStringList arguments = m_options.arguments;
    const QString socket = l.dir.filePath(QStringLiteral("agent.socket"));
    const QString address = QStringLiteral("unix:path=") + socket;
    const QString service = QStringLiteral("org.quorvane.Agent.Child%1").arg(suffix);
    if (l.peerToPeer)
        arguments << QStringLiteral("--listen") << address;
    else
        arguments << QStringLiteral("--bus") << m_options.bus << QStringLiteral("--name") << service;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &entry : m_options.environment) {
        const qsizetype eq = entry.indexOf(u'=');
        if (eq > 0)
            environment.insert(entry.left(eq), entry.mid(eq + 1));
    }
    l.process.setProcessEnvironment(environment);
    // The child's diagnostics are the host's; its standard output is not the host's to print.
    l.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    l.process.setStandardOutputFile(QProcess::nullDevice());
    l.process.start(m_options.program, arguments);
    if (!l.process.waitForStarted()) {
        *error = QStringLiteral("cannot start %1: %2").arg(m_options.program, l.process.errorString());
        return false;
    }

    l.connectionName = QStringLiteral("agent-child-") + suffix;
    std::optional<QDBusConnection> connection;
    if (!l.peerToPeer) {
        connection.emplace(connectToNamedBus(m_options.bus, l.connectionName));
        if (!connection->isConnected()) {
            *error = QStringLiteral("cannot connect to the bus %1: %2").arg(m_options.bus, connection->lastError().message());
            return false;
        }
    }
    // On a bus the child's name appearing is an event; a peer-to-peer child's socket file is
    // looked at every few milliseconds. Both against the wall clock: the host's own clock may
    // stand still meanwhile.
    bool registered = false;
    std::optional<QDBusServiceWatcher> watcher;
    if (!l.peerToPeer) {
        watcher.emplace(service, *connection, QDBusServiceWatcher::WatchForRegistration);
        QObject::connect(&*watcher, &QDBusServiceWatcher::serviceRegistered, &*watcher, [&] { registered = true; });
        // A child quicker than the watcher has its name already.
        registered = connection->interface()->isServiceRegistered(service).value();
    }
    const auto serving = [&] { return l.peerToPeer ? QFile::exists(socket) : registered; };
    QDeadlineTimer deadline(m_options.startMs);
    QTimer poll;
    if (l.peerToPeer)
        poll.start(5);
    else
        poll.start(m_options.startMs);
    Waiter::waitUntil([&] { return serving() || l.process.state() == QProcess::NotRunning || deadline.hasExpired(); });
    if (!serving()) {
        *error = l.process.state() == QProcess::NotRunning
                     ? QStringLiteral("%1 ended before it served (exit code %2)").arg(m_options.program).arg(l.process.exitCode())
                     : QStringLiteral("%1 did not serve within %2 ms").arg(m_options.program).arg(m_options.startMs);
        return false;
    }
    l.endpoint = l.peerToPeer ? connectToChild(address, deadline) : std::make_unique<BusEndpoint>(*connection, false);
    if (!l.endpoint) {
        *error = QStringLiteral("%1 does not answer on %2").arg(m_options.program, address);
        return false;
    }
    // The child creates the host's classes here, on the connection it was reached by.
    l.factory = std::make_unique<AgentService>(*l.endpoint, m_options.hostClasses, m_options.createHostClass);
    l.provider = std::make_shared<RemoteClassProvider>(*l.endpoint, l.peerToPeer ? QString() : service, m_options.agentClasses);
    for (const QString &id : m_options.agentClasses)
        l.registrations.push_back(std::make_unique<ClassRegistry::Registration>(id, [this, id] { return create(id); }));
    return true;
}

std::unique_ptr<BusEndpoint> AgentChildProcess::connectToChild(const QString &address, const QDeadlineTimer &deadline)
{
    Link &l = *m_link;
    const auto pause = [] {
        QDeadlineTimer over(20);
        QTimer tick;
        tick.start(5);
        Waiter::waitUntil([&] { return over.hasExpired(); });
    };
    while (!deadline.hasExpired() && l.process.state() == QProcess::Running) {
        // The socket's file appears when it is bound, a moment before the child listens on it.
        QDBusConnection connection = QDBusConnection::connectToPeer(address, l.connectionName);
        if (!connection.isConnected()) {
            QDBusConnection::disconnectFromPeer(l.connectionName);
            pause();
            continue;
        }
        // The child serves a new peer once its loop has taken the connection in. A peer that
        // connects while the child's server is still being set up (the socket is bound a moment
        // before the server announces its peers) is taken in by the transport but never
        // announced: its calls are answered, yet find none of the child's objects. One answered
        // round trip to the factory shows the connection is served; a connection that is not
        // is made again.
        auto endpoint = std::make_unique<BusEndpoint>(connection, true);
        QDeadlineTimer served(2000);
        for (;;) {
            const QDBusMessage reply = endpoint->callAndWait(
                QDBusMessage::createMethodCall(QString(), QLatin1String(AgentService::FactoryPath),
                                               QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect")),
                1000);
            if (reply.type() == QDBusMessage::ReplyMessage)
                return endpoint;
            // An answer without the factory: this connection was never announced and never will be.
            if (reply.errorName() == u"org.freedesktop.DBus.Error.UnknownObject")
                break;
            if (served.hasExpired() || deadline.hasExpired() || l.process.state() != QProcess::Running)
                break;
            pause();
        }
        endpoint.reset();
        QDBusConnection::disconnectFromPeer(l.connectionName);
    }
    return nullptr;
}

bool AgentChildProcess::connected() const
{
    return m_link && m_link->endpoint && m_link->endpoint->connection().isConnected()
           && m_link->process.state() == QProcess::Running;
}

void AgentChildProcess::kill()
{
    if (m_link && m_link->process.state() != QProcess::NotRunning) {
        m_link->process.kill();
        m_link->process.waitForFinished(2000);
    }
}

DispatchPtr AgentChildProcess::create(QStringView progId)
{
    if (!m_link || !m_link->provider)
        throw AutomationError(BusError::ServerUnavailable, Source,
                              QStringLiteral("The remote server is unavailable (the agent was not started)"));
    return m_link->provider->create(progId);
}

} // namespace quorvane

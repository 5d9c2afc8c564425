/*
 * Carries automation objects both ways over one D-Bus connection. Incoming calls below the objects
 * path reach Exporter, which hands them to handleObjectCall; that checks the path and the caller's
 * right, then routes the call to TypedInterface, Release or Invoke. exportObject gives each
 * (object, peer) pair a random path and a reference count, and m_exports and m_paths must always
 * change together. Outgoing calls go through invokeRemote and callAndWait, with PeerReferences
 * turning object arguments into references for one peer. When a peer leaves (service watcher,
 * NameHasOwner, or Disconnected), peerLeft drops its exports, terminates those it created, and
 * fires the callbacks.
 */
#include "bus/BusEndpoint.h"

#include "automation/ClassRegistry.h"
#include "automation/ScopedOverride.h"
#include "bus/BusError.h"
#include "bus/ObjectReferences.h"
#include "bus/RemoteClassProvider.h"
#include "bus/RemoteObject.h"
#include "bus/TypedInterface.h"
#include "bus/VariantCodec.h"
#include "platform/EventBoundary.h"
#include "platform/Waiter.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QRandomGenerator>
#include <QThread>

#include <set>

namespace quorvane {

namespace {

const QString Source = QStringLiteral("Quorvane.Bus");
// The only argument signature invoke accepts (member, kind, argument list); anything else is
// refused before the arguments are read by index.
const QString InvokeSignature = QStringLiteral("siav");
// Error numbers that invoke looks for when decoding fails: PermissionDenied goes back as an
// automation error, OutOfMemory as LimitsExceeded.
constexpr int32_t OutOfMemory = 7;
constexpr int32_t PermissionDenied = 70;

QString objectsPath() { return QLatin1String(BusEndpoint::ObjectsPath); }

QString introspectionHeader()
{
    return QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                          " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n");
}

QString genericInterfaceXml()
{
    return QStringLiteral("  <interface name=\"%1\">\n"
                          "    <method name=\"Invoke\">\n"
                          "      <arg name=\"member\" type=\"s\" direction=\"in\"/>\n"
                          "      <arg name=\"kind\" type=\"i\" direction=\"in\"/>\n"
                          "      <arg name=\"args\" type=\"av\" direction=\"in\"/>\n"
                          "      <arg name=\"result\" type=\"v\" direction=\"out\"/>\n"
                          "      <arg name=\"args\" type=\"av\" direction=\"out\"/>\n"
                          "    </method>\n"
                          "    <method name=\"Release\"/>\n"
                          "  </interface>\n")
        .arg(QLatin1String(BusEndpoint::Interface));
}

} // namespace

// The exported tree: every call below /org/quorvane/objects comes here.
class BusEndpoint::Exporter : public QDBusVirtualObject {
public:
    explicit Exporter(BusEndpoint &endpoint) : m_endpoint(endpoint) {}

    // The root path gets no interface, so its Introspect answer lists only children; every other
    // path gets the generic interface.
    QString introspect(const QString &path) const override
    {
        if (path == objectsPath())
            return {};
        return genericInterfaceXml();
    }

    // BusyScope keeps busy() true while the handler runs, so the endpoint is not destroyed under
    // its own call. Returning true claims every message, even ones that get no reply.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusMessage reply;
        {
            const BusyScope busy(m_endpoint);
            runGuarded("D-Bus call", [&] { reply = m_endpoint.handleObjectCall(message); });
        }
        if (!message.isReplyRequired() || message.isDelayedReply())
            return true;
        // The handler left no message, so an error is sent instead; without it the caller would
        // wait until its timeout.
        if (reply.type() == QDBusMessage::InvalidMessage)
            reply = message.createErrorReply(QDBusError::InternalError, QStringLiteral("the call failed"));
        connection.send(reply);
        return true;
    }

private:
    BusEndpoint &m_endpoint;
};

// The references of one call, from and to one peer.
class BusEndpoint::PeerReferences : public ObjectReferences {
public:
    PeerReferences(BusEndpoint &endpoint, QString peer) : m_endpoint(endpoint), m_peer(std::move(peer)) {}

    // References made while serving or sending one call are exported to that call's peer only.
    BusObjectRef exportObject(const DispatchPtr &object) override
    {
        // A proxy goes back as the reference it stands for.
        if (const auto *remote = dynamic_cast<const RemoteObject *>(object.get()); remote && remote->endpoint() == &m_endpoint) {
            // Peer to peer there are no bus names, so the receiver's own object is named by
            // ReceiverName.
            const QString name = m_endpoint.peerToPeer() ? QLatin1String(ReceiverName) : remote->busName();
            return {name, QDBusObjectPath(remote->path())};
        }
        return m_endpoint.exportObject(object, m_peer);
    }

    DispatchPtr resolve(const BusObjectRef &reference) override { return m_endpoint.resolve(reference, m_peer); }

private:
    BusEndpoint &m_endpoint;
    QString m_peer;
};

// SubPath routes every path under the objects path to the one Exporter. The watcher starts with no
// names and only exists on a bus; watchPeer adds each peer to it.
BusEndpoint::BusEndpoint(QDBusConnection connection, bool peerToPeer, BusTimeouts timeouts)
    : m_connection(std::move(connection)), m_peerToPeer(peerToPeer), m_timeouts(timeouts),
      m_exporter(std::make_unique<Exporter>(*this))
{
    buswire::registerTypes();
    m_connection.registerVirtualObject(objectsPath(), m_exporter.get(), QDBusConnection::SubPath);
    if (!m_peerToPeer) {
        m_watcher = new QDBusServiceWatcher(QString(), m_connection, QDBusServiceWatcher::WatchForUnregistration, this);
        connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString &peer) { peerLeft(peer); });
    }
    // The connection's end is every peer's leaving: peer to peer, the one peer closed it; on a
    // bus, the daemon is gone and no peer can reach us any more (nor say that it left).
    m_connection.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                         QStringLiteral("Disconnected"), this, SLOT(onDisconnected()));
}

BusEndpoint::~BusEndpoint()
{
    m_connection.unregisterObject(objectsPath(), QDBusConnection::UnregisterTree);
}

QString BusEndpoint::localName() const
{
    return m_peerToPeer ? QString() : m_connection.baseService();
}

// The key uses the raw object pointer, so the same object handed to two peers gets two paths with
// separate counts. Example: object A exported to :1.5 twice keeps one path with references 2, and
// it takes two Release calls to drop it. `created` is sticky: once true, it stays true.
BusObjectRef BusEndpoint::exportObject(const DispatchPtr &object, const QString &peer, bool created)
{
    const auto key = std::make_pair(static_cast<const Dispatch *>(object.get()), peer);
    if (const auto it = m_paths.find(key); it != m_paths.end()) {
        Export &e = m_exports.at(it->second);
        ++e.references;
        e.created = e.created || created;
        return {localName(), QDBusObjectPath(it->second)};
    }
    // A path nobody can guess: another peer cannot even aim a call at an object it was not handed.
    QString path;
    // Each path holds 128 random bits as two 16-digit zero-padded hex halves. On the unlikely
    // clash with an existing path it draws again.
    do {
        quint64 id[2];
        QRandomGenerator::system()->fillRange(id);
        path = objectsPath() + QStringLiteral("/o%1%2").arg(id[0], 16, 16, QLatin1Char('0')).arg(id[1], 16, 16, QLatin1Char('0'));
    } while (m_exports.count(path));
    m_exports[path] = Export{object, peer, 1, created};
    m_paths[key] = path;
    // Without a watch, the peer's leaving would never drop this export.
    watchPeer(peer);
    return {localName(), QDBusObjectPath(path)};
}

void BusEndpoint::watchPeer(const QString &peer)
{
    // Unix-user owners are not bus names and must outlive connections, so they are never watched;
    // the contains check avoids adding a name twice.
    if (m_watcher && !isUserOwner(peer) && !m_watcher->watchedServices().contains(peer))
        m_watcher->addWatchedService(peer);
}

void BusEndpoint::dropPeerIfGone(const QString &peer)
{
    if (isUserOwner(peer))
        return;
    // Peer to peer there is no daemon to ask; a closed connection means the one peer is gone.
    if (m_peerToPeer) {
        if (!m_connection.isConnected())
            peerLeft(peer);
        return;
    }
    // Asked after the watch began: a peer that leaves later is reported, one that left before
    // has no owner now. Not waited for, so the creation's answer goes out at once.
    const QDBusPendingCall pending = m_connection.interface()->asyncCall(QStringLiteral("NameHasOwner"), peer);
    auto *watcher = new QDBusPendingCallWatcher(pending, this);
    // The peer is captured by value because the answer arrives later. An error reply keeps the
    // objects; only a definite "no owner" drops them.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, peer](QDBusPendingCallWatcher *answered) {
        answered->deleteLater();
        const QDBusPendingReply<bool> reply = *answered;
        if (!reply.isError() && !reply.value())
            peerLeft(peer);
    });
}

// This waits through callAndWait with the invoke timeout, so arrived calls can be served
// meanwhile. Example: a sender run by user 1000 gives "uid:1000".
QString BusEndpoint::userOwner(const QString &sender)
{
    if (m_peerToPeer)
        return {};
    // The bus daemon vouches for the sender's credentials; a name the caller merely claims would not.
    const QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixUser"))
                             << sender;
    const QDBusMessage reply = callAndWait(ask, m_timeouts.invokeMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        throw AutomationError(PermissionDenied, Source,
                              QStringLiteral("Permission denied: the bus cannot tell the user of %1").arg(sender));
    return QStringLiteral("uid:%1").arg(reply.arguments().constFirst().toUInt());
}

// The owning peer may always call. Another connection may call only when the export belongs to a
// Unix user and the daemon reports that same user for the caller. Each such check is a round trip
// to the daemon, and any failure counts as no.
bool BusEndpoint::mayCall(const Export &e, const QString &peer)
{
    if (e.peer == peer)
        return true;
    if (!isUserOwner(e.peer))
        return false;
    try {
        return userOwner(peer) == e.peer;
    } catch (const AutomationError &) {
        return false;
    }
}

std::shared_ptr<ClassProvider> BusEndpoint::peerClasses(const QString &peer)
{
    // Each call builds a new provider over the same class list.
    if (m_peerClasses.isEmpty() || isUserOwner(peer))
        return nullptr;
    return std::make_shared<RemoteClassProvider>(*this, peer, m_peerClasses);
}

DispatchPtr BusEndpoint::resolve(const BusObjectRef &reference, const QString &peer)
{
    const QString path = reference.path.path();
    // Peer to peer localName() is empty, so only ReceiverName marks one of our objects there.
    // Example on a bus as :1.7: (":1.7", p) from :1.5 is looked up and checked with mayCall; ("",
    // p) from :1.5 becomes a proxy to :1.5; (":1.9", p) is refused.
    const bool ours = reference.busName == QLatin1String(ReceiverName)
                      || (!m_peerToPeer && !reference.busName.isEmpty() && reference.busName == localName());
    if (ours) {
        const auto it = m_exports.find(path);
        if (it == m_exports.end() || !mayCall(it->second, peer))
            throw AutomationError(errors::ObjectNotSet, Source,
                                  QStringLiteral("Object variable not set: no object %1 was handed to the caller").arg(path));
        return it->second.object;
    }
    // Only the caller's own objects: we would otherwise call a third connection's objects with
    // our rights and on the caller's behalf. Peer to peer the peer's objects carry no name.
    const QString owner = reference.busName.isEmpty() ? peer : reference.busName;
    if (owner != peer)
        throw AutomationError(PermissionDenied, Source,
                              QStringLiteral("Permission denied: %1 %2 is not an object of the caller").arg(reference.busName, path));
    return remoteObject(owner, path);
}

DispatchPtr BusEndpoint::remoteObject(const QString &busName, const QString &path)
{
    return std::make_shared<RemoteObject>(*this, busName, path);
}

QDBusMessage BusEndpoint::callAndWait(const QDBusMessage &call, int timeoutMs)
{
    // Marked busy so the endpoint outlives the wait even if its connection closes meanwhile.
    const BusyScope busy(*this);
    QDBusPendingCall pending = m_connection.asyncCall(call, timeoutMs);
    // Exclusive mode never runs the event loop. It alternates serving arrived calls with
    // 20-microsecond sleeps until the answer is in.
    if (m_serveExclusive) {
        // The answer is stored by the connection's own thread; the peer's handler (and any call
        // back to us) arrives as an event for the exported objects, served here and nowhere else.
        while (!pending.isFinished()) {
            m_serveExclusive();
            if (!pending.isFinished())
                QThread::usleep(20);
        }
        return pending.reply();
    }
    QDBusPendingCallWatcher watcher(pending);
    // The flag starts from isFinished, so an answer that arrived before the watcher existed is not
    // waited for in vain.
    bool done = pending.isFinished();
    connect(&watcher, &QDBusPendingCallWatcher::finished, &watcher, [&done] { done = true; });
    Waiter::waitUntil([&] { return done; });
    return pending.reply();
}

Variant BusEndpoint::invokeRemote(const QString &busName, const QString &path, const QString &member, InvokeFlags kinds,
                                  std::span<Variant> args)
{
    // Objects sent as arguments are exported to the callee only, and references in the answer are
    // resolved against it.
    PeerReferences references(*this, busName);
    QDBusMessage call = QDBusMessage::createMethodCall(busName, path, QLatin1String(Interface), QStringLiteral("Invoke"));
    call << member << int(kinds) << QVariant::fromValue(VariantCodec::encodeList(args, references));
    // The endpoint can go while the call waits (its connection closed in a callback).
    const QPointer<BusEndpoint> alive(this);
    const QDBusMessage reply = callAndWait(call, m_timeouts.invokeMs);
    // A callback during the wait may have destroyed this endpoint; after that, no member may be
    // touched.
    if (!alive)
        throw AutomationError(BusError::ServerUnavailable, Source,
                              QStringLiteral("The remote server is unavailable (the connection is closed)"));
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw BusError::fromReply(reply);
    const QVariantList out = reply.arguments();
    if (reply.signature() != u"vav")
        throw AutomationError(errors::TypeMismatch, Source, QStringLiteral("Type mismatch: the answer has the signature \"%1\"").arg(reply.signature()));
    const Variant result = VariantCodec::decode(out[0].value<QDBusVariant>().variant(), references);
    std::vector<Variant> written = VariantCodec::decodeList(out[1], references);
    // By-reference values are written back only when the answer has one per argument; otherwise
    // the caller's arguments stay as they were.
    if (written.size() == args.size())
        std::move(written.begin(), written.end(), args.begin());
    return result;
}

void BusEndpoint::serveArrivedCalls()
{
    // Event type 0 delivers every posted event for the exporter, and no other receiver's events.
    QCoreApplication::sendPostedEvents(m_exporter.get(), 0);
}

void BusEndpoint::releaseRemote(const QString &busName, const QString &path)
{
    // Release is sent without waiting for an answer. It is skipped on a closed connection and
    // never starts a service that is gone.
    if (!m_connection.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(busName, path, QLatin1String(Interface), QStringLiteral("Release"));
    call.setAutoStartService(false);
    m_connection.send(call);
}

QDBusMessage BusEndpoint::handleObjectCall(const QDBusMessage &call)
{
    // Peer to peer the one peer is the empty name, matching the owner recorded by exports made
    // there.
    const QString peer = m_peerToPeer ? QString() : call.service();
    if (call.interface() == u"org.freedesktop.DBus.Introspectable" && call.member() == u"Introspect") {
        const QString path = call.path();
        QString xml = introspectionHeader() + QStringLiteral("<node>\n");
        if (path == objectsPath()) {
            // Only children the caller may call are listed. The name drops the objects path and
            // its slash, e.g. "/org/quorvane/objects/oab…" gives "oab…".
            for (const auto &[child, e] : m_exports)
                if (mayCall(e, peer))
                    xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(child.mid(objectsPath().size() + 1));
        } else if (const auto it = m_exports.find(path); it == m_exports.end()) {
            return call.createErrorReply(QLatin1String(BusError::UnknownObject), QStringLiteral("No object at %1").arg(path));
        } else if (!mayCall(it->second, peer)) {
            // Its interface alone tells another peer what the owner is doing.
            return call.createErrorReply(QLatin1String(BusError::AccessDenied), QStringLiteral("%1 belongs to another peer").arg(path));
        } else {
            // Only an object the caller may call reaches this point, after the existence and
            // permission checks.
            xml += m_exporter->introspect(path) + TypedInterface::introspection(*it->second.object);
        }
        xml += QStringLiteral("</node>\n");
        return call.createReply(xml);
    }
    const auto it = m_exports.find(call.path());
    if (it == m_exports.end())
        return call.createErrorReply(QLatin1String(BusError::UnknownObject), QStringLiteral("No object at %1").arg(call.path()));
    if (!mayCall(it->second, peer))
        return call.createErrorReply(QLatin1String(BusError::AccessDenied),
                                     QStringLiteral("%1 belongs to another peer").arg(call.path()));
    // What the call creates by class name is the caller's: another peer's classes never serve it.
    const ScopedOverride<std::shared_ptr<ClassProvider>> client(ClassRegistry::instance().clientClasses(),
                                                                peerClasses(it->second.peer));
    // The typed interface is tried before the generic one, so its members take precedence.
    if (TypedInterface::handles(call)) {
        const DispatchPtr object = it->second.object; // kept alive through the call
        PeerReferences references(*this, peer);
        return TypedInterface::handle(call, *object, references);
    }
    if (!call.interface().isEmpty() && call.interface() != QLatin1String(Interface))
        return call.createErrorReply(QLatin1String(BusError::UnknownMethod),
                                     QStringLiteral("No interface %1 at %2").arg(call.interface(), call.path()));
    if (call.member() == u"Release") {
        // The export is copied before both map entries are erased, so its object stays alive until
        // the end of this block. m_paths is erased first because erasing from m_exports
        // invalidates `it`.
        if (--it->second.references <= 0) {
            const Export gone = it->second;
            m_paths.erase(std::make_pair(static_cast<const Dispatch *>(gone.object.get()), gone.peer));
            m_exports.erase(it);
            dropped();
        }
        return call.createReply();
    }
    if (call.member() == u"Invoke") {
        const DispatchPtr object = it->second.object; // kept alive through the call
        return invoke(call, object, peer);
    }
    return call.createErrorReply(QLatin1String(BusError::UnknownMethod),
                                 QStringLiteral("No method %1 in %2").arg(call.member(), QLatin1String(Interface)));
}

QDBusMessage BusEndpoint::invoke(const QDBusMessage &call, const DispatchPtr &object, const QString &peer)
{
    // The signature check guarantees that indexes 0, 1 and 2 exist with the expected types.
    if (call.signature() != InvokeSignature)
        return call.createErrorReply(QLatin1String(BusError::InvalidArgs),
                                     QStringLiteral("Invoke takes (%1), not (%2)").arg(InvokeSignature, call.signature()));
    const QVariantList in = call.arguments();
    const QString member = in[0].toString();
    const int kinds = in[1].toInt();
    // Call kinds outside 1 to 15 are refused before the object sees them.
    if (kinds <= 0 || kinds > 15)
        return call.createErrorReply(QLatin1String(BusError::InvalidArgs), QStringLiteral("No call kind %1").arg(kinds));
    PeerReferences references(*this, peer);
    std::vector<Variant> args;
    try {
        args = VariantCodec::decodeList(in[2], references);
    } catch (const AutomationError &e) {
        // A reference the caller may not use is refused as the automation error it is; anything
        // else undecodable is a malformed call.
        if (e.number() == PermissionDenied)
            return BusError::reply(call, e);
        return call.createErrorReply(QLatin1String(e.number() == OutOfMemory ? BusError::LimitsExceeded : BusError::InvalidArgs),
                                     e.description());
    }
    // The arguments go back as the member left them: only by-reference parameters can change.
    Variant result;
    try {
        result = object->invokeByName(member, InvokeFlags(kinds), args);
    } catch (const AutomationError &e) {
        return BusError::reply(call, e);
    } catch (const std::exception &e) {
        return BusError::reply(call, AutomationError(errors::Internal, object->errorSource(), QString::fromUtf8(e.what())));
    }
    // Encoding can fail on an unexportable result; that failure goes back as an automation error,
    // not a malformed reply.
    try {
        QDBusMessage reply = call.createReply();
        reply << QVariant::fromValue(VariantCodec::encode(result, references))
              << QVariant::fromValue(VariantCodec::encodeList(args, references));
        return reply;
    } catch (const AutomationError &e) {
        return BusError::reply(call, e);
    }
}

void BusEndpoint::peerLeft(const QString &peer)
{
    // Exports are collected and erased first, and Terminate runs only afterwards, so a Terminate
    // that calls back into the endpoint finds the maps already consistent.
    std::vector<Export> gone;
    for (auto it = m_exports.begin(); it != m_exports.end();) {
        if (it->second.peer == peer) {
            gone.push_back(it->second);
            m_paths.erase(std::make_pair(static_cast<const Dispatch *>(it->second.object.get()), peer));
            it = m_exports.erase(it);
        } else {
            ++it;
        }
    }
    if (m_watcher)
        m_watcher->removeWatchedService(peer);
    // What the peer created ends as if the peer had ended it.
    for (const Export &e : gone)
        if (e.created && e.object->idOfName(u"Terminate", CallFlags) != 0)
            runGuarded("terminate after the peer left", [&] { e.object->call(u"Terminate"); });
    // The collected shared pointers are released before the peer-gone handler runs.
    gone.clear();
    if (m_onPeerGone)
        m_onPeerGone(peer);
    dropped();
}

void BusEndpoint::onDisconnected()
{
    if (m_peerToPeer) {
        peerLeft(QString());
    } else {
        // Distinct owners are gathered first because peerLeft erases from m_exports. Unix-user
        // owners are included, so on a lost connection even their objects are dropped.
        std::set<QString> peers;
        for (const auto &[path, e] : m_exports)
            peers.insert(e.peer);
        for (const QString &peer : peers)
            peerLeft(peer);
    }
    // This fires after every owner's exports were dropped, so the handler sees none left.
    if (m_onLost)
        m_onLost();
}

// Runs after every Release that removes an export and after every peer departure, including ones
// that dropped nothing.
void BusEndpoint::dropped()
{
    if (m_exports.empty() && m_onEmpty)
        m_onEmpty();
}

} // namespace quorvane

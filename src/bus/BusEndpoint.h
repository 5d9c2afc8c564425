#pragma once

#include "automation/Dispatch.h"
#include "bus/BusTimeouts.h"
#include "bus/BusWire.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <span>

class QDBusServiceWatcher;

namespace quorvane {

class ClassProvider;

// Automation objects over one D-Bus connection, both ways: objects of ours are exported below
// /org/quorvane/objects with the generic interface org.quorvane.Automation (Invoke, Release),
// each callable only by the one peer it was handed to (or, for an object a tool created for its
// user, by any connection of that Unix user, see userOwner), and seen (Introspect) only by it; a
// reference a peer sends names one of ours handed to it or an object of its own, never a third
// connection's (see resolve); objects of a peer are reached through
// RemoteObject proxies whose calls wait in the event loop, so a peer can call us back while
// our call to it is in flight. On a bus, peers are unique names and a peer that leaves the bus
// loses its objects; on a peer-to-peer connection there is one peer, and it leaves when the
// connection closes.
class BusEndpoint : public QObject {
    Q_OBJECT
public:
    static constexpr char ObjectsPath[] = "/org/quorvane/objects";
    static constexpr char Interface[] = "org.quorvane.Automation";
    // In a reference sent over a peer-to-peer connection, the receiver's own object (a bus
    // names it by the receiver's unique name; a connection without a bus has no names).
    static constexpr char ReceiverName[] = ".";

    BusEndpoint(QDBusConnection connection, bool peerToPeer, BusTimeouts timeouts = {});
    ~BusEndpoint() override;
    BusEndpoint(const BusEndpoint &) = delete;
    BusEndpoint &operator=(const BusEndpoint &) = delete;

    QDBusConnection &connection() { return m_connection; }
    bool peerToPeer() const { return m_peerToPeer; }
    const BusTimeouts &timeouts() const { return m_timeouts; }
    // Our unique name on the bus (empty peer to peer).
    QString localName() const;

    // Makes `object` callable by `peer` and returns its reference. The same object handed to
    // the same peer again keeps its path and counts one reference more; each Release drops one.
    // `created`: the peer created it (it is terminated when the peer leaves).
    BusObjectRef exportObject(const DispatchPtr &object, const QString &peer, bool created = false);
    // Watches `peer` for leaving before objects are made for it (exportObject also does).
    void watchPeer(const QString &peer);
    // Drops `peer`'s objects when the peer is gone already: one that left before its watch
    // began is never reported as leaving, and its objects would live for ever.
    void dropPeerIfGone(const QString &peer);
    // The owner that stands for every connection of the Unix user behind `sender` ("uid:1000"):
    // a one-shot tool such as `busctl call` leaves the bus after each call, so what it creates
    // must outlive the connection and be callable from the next one. Such objects are never
    // dropped for a peer leaving; a Release ends them. Raises 70 (permission denied) when the
    // bus cannot tell the user. Peer to peer there is one peer: returns the empty peer.
    QString userOwner(const QString &sender);
    static bool isUserOwner(const QString &peer) { return peer.startsWith(u"uid:"); }

    // The classes each peer serves for the objects made for it (the host's core data): an object
    // created for a peer, and every call of that peer, creates them at that peer and at no other.
    void setPeerClasses(QStringList progIds) { m_peerClasses = std::move(progIds); }
    // `peer`'s classes as a provider (none when no classes are set or for a Unix user's objects,
    // which outlive every connection of the user).
    std::shared_ptr<ClassProvider> peerClasses(const QString &peer);

    // The object a reference from `peer` names: one of ours handed to that peer, or a proxy.
    DispatchPtr resolve(const BusObjectRef &reference, const QString &peer);
    // A proxy for the object at `path` of `busName` (empty: the peer of a peer-to-peer link).
    DispatchPtr remoteObject(const QString &busName, const QString &path);
    std::size_t exportCount() const { return m_exports.size(); }

    // Called when a peer left and its objects were dropped (after Terminate of those it created).
    void setOnPeerGone(std::function<void(const QString &peer)> handler) { m_onPeerGone = std::move(handler); }
    // Called when the last exported object is gone.
    void setOnEmpty(std::function<void()> handler) { m_onEmpty = std::move(handler); }
    // Called when the connection itself is gone (the bus daemon ended, or the peer of a
    // peer-to-peer link), after every peer's objects were dropped as if the peer had left.
    void setOnLost(std::function<void()> handler) { m_onLost = std::move(handler); }

    // Sends `call` and waits for its answer in the event loop (see Waiter).
    QDBusMessage callAndWait(const QDBusMessage &call, int timeoutMs);
    // Makes the calls of this endpoint wait for their answer without running the event loop:
    // only the calls that arrive meanwhile are served, by `serve`. For a peer in this same
    // process and thread, which then meets each call exactly as a direct call: nothing else of
    // the process (a queued event, a timer, an idle pass) runs inside it.
    void setCallsExclusive(std::function<void()> serve) { m_serveExclusive = std::move(serve); }
    // Serves the calls that have arrived for our objects and wait in the event queue.
    void serveArrivedCalls();
    // Invoke on a peer's object; raises the AutomationError the peer raised, 462 when the peer
    // cannot be reached.
    Variant invokeRemote(const QString &busName, const QString &path, const QString &member, InvokeFlags kinds,
                         std::span<Variant> args);
    void releaseRemote(const QString &busName, const QString &path);

    // True while a call of ours or to us is on the stack: the endpoint must outlive it, also when
    // its connection closed meanwhile.
    bool busy() const { return m_busy > 0; }
    // Marks the endpoint busy for its lifetime (for a factory that serves calls beside it).
    class [[nodiscard]] BusyScope {
    public:
        explicit BusyScope(BusEndpoint &endpoint) : m_endpoint(endpoint) { ++m_endpoint.m_busy; }
        ~BusyScope() { --m_endpoint.m_busy; }
        BusyScope(const BusyScope &) = delete;
        BusyScope &operator=(const BusyScope &) = delete;

    private:
        BusEndpoint &m_endpoint;
    };

    // Handles a call to one of our objects (the exported tree's entry point).
    QDBusMessage handleObjectCall(const QDBusMessage &call);

private slots:
    void onDisconnected();

private:
    class Exporter;
    class PeerReferences;
    struct Export {
        DispatchPtr object;
        QString peer;
        int references = 0;
        bool created = false;
    };

    QDBusMessage invoke(const QDBusMessage &call, const DispatchPtr &object, const QString &peer);
    bool mayCall(const Export &e, const QString &peer);
    void peerLeft(const QString &peer);
    void dropped();

    QDBusConnection m_connection;
    bool m_peerToPeer;
    BusTimeouts m_timeouts;
    std::unique_ptr<Exporter> m_exporter;
    QDBusServiceWatcher *m_watcher = nullptr; // a child of this
    std::map<QString, Export> m_exports;      // by path
    std::map<std::pair<const Dispatch *, QString>, QString> m_paths; // (object, peer) -> path
    QStringList m_peerClasses;
    int m_busy = 0;
    std::function<void(const QString &)> m_onPeerGone;
    std::function<void()> m_onEmpty;
    std::function<void()> m_onLost;
    std::function<void()> m_serveExclusive;
};

} // namespace quorvane

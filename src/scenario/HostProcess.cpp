/*
 * Connects this process to a scenario run over D-Bus, serves the host to that run until the run
 * goes away, and reports whether the run could be reached. serve builds an endpoint on the
 * connection, an AgentService that hands out core data, and a RemoteClassProvider that creates the
 * run's classes on the run's side. It then creates the run's object, routes the ScenarioHost's
 * events to calls on it, and attaches a HostObject through which the run drives the host. Work the
 * host defers goes into a map under increasing ids: the run is told each id with Defer and hands
 * it back through RunDeferred.
 */
#include "scenario/HostProcess.h"

#include "automation/Bind.h"
#include "automation/ClassRegistry.h"
#include "automation/DispatchObject.h"
#include "automation/NumberLocale.h"
#include "automation/VariantArray.h"
#include "bus/AgentService.h"
#include "bus/BusEndpoint.h"
#include "bus/NamedBus.h"
#include "bus/RemoteClassProvider.h"
#include "platform/Waiter.h"
#include "scenario/HostChildProcess.h"
#include "scenario/ScenarioHost.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>

#include <map>
#include <optional>

namespace quorvane {

namespace {

const QString MeasureProgId = QStringLiteral("Quorvane.Measure");
const QString CoreDataProgId = QStringLiteral("XobCoreData.XobCoreData");

// Turns a list of texts into a VariantArray of text variants, the form Instructions and Finish
// carry across the connection; an empty list gives an empty array.
Variant textArray(const QStringList &texts)
{
    std::vector<Variant> list;
    for (const QString &text : texts)
        list.emplace_back(text);
    return VariantArray(std::move(list));
}

// The host as the run drives it: what a host does on its own initiative, the run asks for,
// including the work the host handed it for later.
class HostObject : public DispatchObject<HostObject> {
public:
    // Holds references, not copies: the host and the work map are serve's locals and must outlive
    // every call the run makes through this object.
    HostObject(ScenarioHost &host, std::map<int32_t, std::function<void()>> &work) : m_host(host), m_work(work) {}

    static const DispatchTable<HostObject> &dispatchTable()
    {
        // Each entry binds a member name the run calls to the host; StartAgent returns the host's
        // result, and Finish returns the host's log as a text array.
        static const DispatchTable<HostObject> table(QStringLiteral("_ScenarioHost"), {
            Bind::method("StartAgent", [](HostObject &h, const QString &command) { return h.m_host.startAgent(command); },
                         {"Command"}),
            Bind::method("TerminateAgent", [](HostObject &h) { h.m_host.terminateAgent(); }),
            Bind::method("RunDeferred", [](HostObject &h, int32_t id) { h.runDeferred(id); }, {"Id"}),
            Bind::method("Finish", [](HostObject &h) { return textArray(h.m_host.finish()); }),
        });
        return table;
    }

private:
    // An id that is unknown or already run does nothing, so a repeated RunDeferred is harmless.
    // The work is moved out and erased before it runs, so work that defers again, and so adds to
    // the map, neither invalidates the iterator nor runs twice. With ids 1 and 2 pending,
    // RunDeferred(1) runs entry 1 and leaves only 2.
    void runDeferred(int32_t id)
    {
        const auto it = m_work.find(id);
        if (it == m_work.end())
            return;
        const std::function<void()> work = std::move(it->second);
        m_work.erase(it);
        work();
    }

    ScenarioHost &m_host;
    std::map<int32_t, std::function<void()>> &m_work;
};

} // namespace

bool HostProcess::serve(const Scenario &scenario, const Run &where, const QString &programInformationPath,
                        QString *error)
{
    // Cleared first because the final return is error->isEmpty(): success unless a step below
    // writes an error.
    error->clear();
    // The host reads and writes numbers with the scenario's separators, as the run does.
    const NumberLocale::Scope numberLocale(NumberLocale(scenario.locale.isEmpty() ? QLocale::c() : QLocale(scenario.locale)));
    // An empty bus means a direct connection to where.address; otherwise the run is reached on
    // that bus under where.service.
    const bool peerToPeer = where.bus.isEmpty();
    // Unique per process through the pid; the same name is used to connect and later to
    // disconnect.
    const QString connectionName = QStringLiteral("scenario-host-%1").arg(QCoreApplication::applicationPid());
    // Chooses the disconnect that matches how the connection was made; used on the failure path
    // and at the end.
    const auto disconnect = [&] {
        if (peerToPeer)
            QDBusConnection::disconnectFromPeer(connectionName);
        else
            QDBusConnection::disconnectFromBus(connectionName);
    };
    {
        // This block scopes the connection and every object built on it, so they are all gone
        // before the disconnect after the block.
        const QDBusConnection connection = peerToPeer ? QDBusConnection::connectToPeer(where.address, connectionName)
                                                      : connectToNamedBus(where.bus, connectionName);
        // The name is released even when connecting failed, before returning false with the
        // reason.
        if (!connection.isConnected()) {
            *error = QStringLiteral("cannot connect to %1: %2")
                         .arg(peerToPeer ? where.address : where.bus, connection.lastError().message());
            disconnect();
            return false;
        }
        BusEndpoint endpoint(connection, peerToPeer);
        // Core data is served to the run from whichever ScriptedHost is current at the moment of
        // creation, and from none when there is no current host.
        AgentService factory(endpoint, {CoreDataProgId}, [](QStringView) -> DispatchPtr {
            ScriptedHost *host = ScriptedHost::current();
            return host ? host->createCoreData() : nullptr;
        });
        // While the host waits for the run, only calls across the connection run: the host does
        // nothing the run has not asked for.
        endpoint.setCallsExclusive([&] {
            // Arrived creation requests are served before the endpoint's other arrived calls.
            factory.serveArrivedCalls();
            endpoint.serveArrivedCalls();
        });
        // Set by the endpoint's lost callback, or by the watcher on a bus; the wait below ends
        // only when it is true.
        bool lost = false;
        endpoint.setOnLost([&] { lost = true; });
        // On a bus the run is gone when its name is.
        std::optional<QDBusServiceWatcher> watcher;
        if (!peerToPeer) {
            watcher.emplace(where.service, connection, QDBusServiceWatcher::WatchForUnregistration);
            QObject::connect(&*watcher, &QDBusServiceWatcher::serviceUnregistered, &*watcher, [&] { lost = true; });
        }
        // Creates the Measure and run classes on the run's side, under where.service.
        const auto provider = std::make_shared<RemoteClassProvider>(
            endpoint, where.service, QStringList{MeasureProgId, HostChildProcess::RunProgId});
        // While this registration lives, to the end of the block, a Measure created by name in
        // this process is made through the provider at the run.
        const ClassRegistry::Registration measure(MeasureProgId, [&] { return provider->create(MeasureProgId); });

        try {
            // Any AutomationError from creating the run's object or from a later call in this
            // block ends up in the error text instead of escaping.
            const DispatchPtr run = provider->create(HostChildProcess::RunProgId);
            ScenarioHost::Events events;
            events.line = [run](const Transcript::Fields &f) { run->call(u"Line", HostChildProcess::wireLine(f)); };
            events.posted = [run] { run->call(u"Posted"); };
            events.instructions = [run](const QStringList &block) { run->call(u"Instructions", textArray(block)); };
            // Before the host: its deferral fills them for as long as it lives.
            std::map<int32_t, std::function<void()>> work;
            // Pre-incremented below, so the first deferred work gets id 1.
            int32_t next = 0;
            ScenarioHost host(scenario, programInformationPath, std::move(events));
            // Each deferral stores the call under a new id and passes the run that id with the
            // delay, narrowed to int32_t.
            host.scriptedHost().setDeferral([&](qint64 delayMs, std::function<void()> call) {
                const int32_t id = ++next;
                work.emplace(id, std::move(call));
                run->call(u"Defer", id, int32_t(delayMs));
            });
            // From here on the run drives the host through this object, which shares the host and
            // the work map.
            run->call(u"Attach", DispatchPtr(std::make_shared<HostObject>(host, work)));
            Waiter::waitUntil([&] { return lost; });
        } catch (const AutomationError &e) {
            *error = QStringLiteral("%1 (%2)").arg(e.description()).arg(e.number());
        }
    }
    // Runs after the block has destroyed the endpoint and everything built on the connection.
    disconnect();
    return error->isEmpty();
}

} // namespace quorvane

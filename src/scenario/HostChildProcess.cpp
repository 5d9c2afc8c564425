/*
 * Runs the host as a child process and serves it the agent. An agent server offers Measure and the
 * run object. The child starts with "serve-host", the scenario file and an address to call back,
 * and start waits until the child attaches its host through the run object. The run then drives
 * the host by StartAgent, TerminateAgent and Finish, while the child reports transcript lines,
 * posted events, instructions and deferred work into the run's events. close tears down host,
 * server, bus name and process in that order, both after failed construction and on destruction.
 */
#include "scenario/HostChildProcess.h"

#include "agent/Measure.h"
#include "automation/Bind.h"
#include "automation/DispatchObject.h"
#include "automation/VariantArray.h"
#include "bus/AgentServer.h"
#include "bus/NamedBus.h"
#include "platform/EventBoundary.h"
#include "platform/Waiter.h"
#include "scenario/ScenarioFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTimer>

#include <atomic>

namespace quorvane {

namespace {

const QString MeasureProgId = QStringLiteral("Quorvane.Measure");
const QString CoreDataProgId = QStringLiteral("XobCoreData.XobCoreData");
const QString Source = QStringLiteral("quorvane-scenario");

// Anything that is not an array gives an empty list; each element is taken as text.
QStringList texts(const Variant &array)
{
    QStringList list;
    if (array.isArray())
        for (const Variant &v : array.array().elements())
            list << v.toString();
    return list;
}

} // namespace

const QString HostChildProcess::RunProgId = QStringLiteral("Quorvane.ScenarioRun");

// What the child reports to the run: it attaches its host, and hands over transcript lines and
// work for later, each inside the call of the run's that caused it.
class HostChildProcess::RunObject : public DispatchObject<RunObject> {
public:
    // Keeps a reference to its owner, so every call acts on that owner's current state.
    explicit RunObject(HostChildProcess &owner) : m_owner(owner) {}

    static const DispatchTable<RunObject> &dispatchTable()
    {
        static const DispatchTable<RunObject> table(QStringLiteral("_ScenarioRun"), {
            Bind::method("Attach", [](RunObject &r, DispatchPtr host) { r.m_owner.m_host = std::move(host); }, {"Host"}),
            Bind::method("Line", [](RunObject &r, const Variant &fields) { r.line(fields); }, {"Fields"}),
            Bind::method("Posted", [](RunObject &r) { r.m_owner.m_events.posted(); }),
            Bind::method("Instructions", [](RunObject &r, const Variant &block) {
                r.m_owner.m_events.instructions(texts(block));
            }, {"Block"}),
            Bind::method("Defer", [](RunObject &r, int32_t id, int32_t delayMs) { r.m_owner.defer(id, delayMs); },
                         {"Id", "DelayMs"}),
        });
        return table;
    }

private:
    // A line arrives as a flat array of name, value, name, value; for example
    // ["step","3","state","ok"] gives two fields. An odd count raises InvalidCall, and no field
    // reaches the transcript.
    void line(const Variant &fields)
    {
        const QStringList list = texts(fields);
        if (list.size() % 2 != 0)
            throw AutomationError(errors::InvalidCall, Source, QStringLiteral("a line's fields come in pairs"));
        Transcript::Fields f;
        for (qsizetype i = 0; i < list.size(); i += 2)
            f.emplace_back(list[i], list[i + 1]);
        m_owner.m_events.line(f);
    }

    HostChildProcess &m_owner;
};

// The inverse of RunObject's line parsing: each field becomes two elements, name first, so field
// order survives the round trip.
Variant HostChildProcess::wireLine(const Transcript::Fields &fields)
{
    std::vector<Variant> list;
    for (const auto &[name, value] : fields) {
        list.emplace_back(name);
        list.emplace_back(value);
    }
    return Variant(VariantArray(std::move(list)));
}

// Construction either leaves an attached host or throws. After close, the original error is
// rethrown unchanged.
HostChildProcess::HostChildProcess(Options options, ScenarioHost::Events events)
    : m_options(std::move(options)), m_events(std::move(events))
{
    // A child that started and did not attach is ended with the half-made link.
    try {
        start();
    } catch (...) {
        close();
        throw;
    }
}

void HostChildProcess::start()
{
    // The factory matches the run object's ProgID without case and returns a fresh RunObject each
    // time. Any other request, which can only be Measure, creates a new Measure and keeps it in
    // m_agent, replacing an earlier one.
    m_server = std::make_unique<AgentServer>(QStringList{MeasureProgId, RunProgId}, BusTimeouts{},
                                             [this](QStringView progId) -> DispatchPtr {
                                                 if (progId.compare(RunProgId, Qt::CaseInsensitive) == 0)
                                                     return std::make_shared<RunObject>(*this);
                                                 m_agent = std::make_shared<Measure>();
                                                 return m_agent;
                                             });
    m_server->setHostClasses({CoreDataProgId});
    QStringList arguments{QStringLiteral("serve-host"), m_options.scenarioFile};
    QString error;
    if (m_options.bus.isEmpty()) {
        // Peer to peer: listens on a unix socket in the temp directory and gives its address to
        // the child with --connect.
        if (!m_server->listen(QStringLiteral("unix:tmpdir=") + QDir::tempPath(), &error))
            throw ScenarioError(QStringLiteral("host"), QStringLiteral("cannot serve the agent over D-Bus: %1").arg(error));
        arguments << QStringLiteral("--connect") << m_server->listenAddress();
    } else {
        // Each run has a name of its own, so runs in parallel share one bus.
        static std::atomic<int> next{0};
        // Example: process 4321 on its second run gets the suffix "4321x2". The connection is then
        // "scenario-run-4321x2" and the service "org.quorvane.ScenarioRun.R4321x2".
        const QString suffix = QStringLiteral("%1x%2").arg(QCoreApplication::applicationPid()).arg(++next);
        m_busConnection = QStringLiteral("scenario-run-") + suffix;
        const QString service = QStringLiteral("org.quorvane.ScenarioRun.R") + suffix;
        const QDBusConnection connection = connectToNamedBus(m_options.bus, m_busConnection);
        // serveBus is tried only on a connected connection. The message names the server's error
        // in that case, and otherwise the connection's last error.
        if (!connection.isConnected() || !m_server->serveBus(connection, service, &error))
            throw ScenarioError(QStringLiteral("host"),
                                QStringLiteral("cannot serve the agent on the bus %1: %2")
                                    .arg(m_options.bus, connection.isConnected() ? error : connection.lastError().message()));
        arguments << QStringLiteral("--bus") << m_options.bus << QStringLiteral("--service") << service;
    }
    // A call across the connection is a direct call as far as the run can tell: while it waits,
    // only calls across the connection run.
    m_server->setCallsExclusive([this] { m_server->serveArrivedCalls(); });
    // Program information is passed on only when a path was given.
    if (!m_options.programInformationPath.isEmpty())
        arguments << QStringLiteral("--program-information") << m_options.programInformationPath;
    // The child's diagnostics are the run's; its standard output is not the run's transcript.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(m_options.program, arguments);
    // waitForStarted only shows that the process began; its attaching is awaited below.
    if (!m_process.waitForStarted())
        throw ScenarioError(QStringLiteral("host"),
                            QStringLiteral("cannot start %1: %2").arg(m_options.program, m_process.errorString()));
    // Against the wall clock: the run's own clock does not move before the agent starts.
    QDeadlineTimer deadline(m_options.startMs);
    // The 5 ms timer keeps events arriving during the wait, so the deadline and the process state
    // are checked again even when nothing else happens.
    QTimer poll;
    poll.start(5);
    Waiter::waitUntil([&] { return m_host || m_process.state() == QProcess::NotRunning || deadline.hasExpired(); });
    // The message tells a child that ended, with its exit code, apart from one that still runs but
    // missed startMs.
    if (!m_host)
        throw ScenarioError(QStringLiteral("host"),
                            m_process.state() == QProcess::NotRunning
                                ? QStringLiteral("the host process ended before it attached (exit code %1)").arg(m_process.exitCode())
                                : QStringLiteral("the host process did not attach within %1 ms").arg(m_options.startMs));
}

HostChildProcess::~HostChildProcess() { close(); }

void HostChildProcess::close()
{
    // The host is dropped before the server, so it is released while the connection it lives on
    // still exists.
    m_host.reset();
    // Without its connection the child ends by itself; one that does not is ended.
    m_server.reset();
    if (!m_busConnection.isEmpty())
        QDBusConnection::disconnectFromBus(m_busConnection);
    // A child still running gets 5 s to end by itself, then is killed and given 2 s more.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

// Raises ObjectNotSet before attach, after finish and after close, so no call is sent to a host
// that is gone.
DispatchPtr HostChildProcess::host() const
{
    if (!m_host)
        throw AutomationError(errors::ObjectNotSet, Source, QStringLiteral("Object variable not set: the host is gone"));
    return m_host;
}

bool HostChildProcess::startAgent(const QString &command) { return host()->call(u"StartAgent", command).toBool(); }

void HostChildProcess::terminateAgent() { host()->call(u"TerminateAgent"); }

// The host is released after its log is read, so later calls raise and pending deferred work is
// skipped.
QStringList HostChildProcess::finish()
{
    const QStringList log = texts(host()->call(u"Finish"));
    m_host.reset();
    return log;
}

void HostChildProcess::defer(int32_t id, qint64 delayMs)
{
    // Posts work on m_later after delayMs. When it runs, it calls RunDeferred with the same id,
    // under runGuarded labelled "scenario host", but only if a host is still attached.
    m_later.post(delayMs, [this, id] {
        if (m_host)
            runGuarded("scenario host", [&] { m_host->call(u"RunDeferred", id); });
    });
}

} // namespace quorvane

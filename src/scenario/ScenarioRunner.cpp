#include "scenario/ScenarioRunner.h"

#include "agent/AgentClasses.h"
#include "agent/AgentDefaults.h"
#include "agent/Measure.h"
#include "automation/ClassRegistry.h"
#include "automation/NumberLocale.h"
#include "automation/ScopedOverride.h"
#include "automation/VariantArray.h"
#include "featurelib/FeatureLibraryClasses.h"
#include "featurelib/FeatureLibraryObject.h"
#include "host/HostClasses.h"
#include "platform/EventBoundary.h"
#include "platform/LanguageCode.h"
#include "platform/Paths.h"
#include "platform/RegFile.h"
#include "platform/RegistryStore.h"
#include "platform/Waiter.h"
#include "results/Report.h"
#include "scenario/HostChildProcess.h"
#include "scenario/MessageCatalog.h"
#include "scenario/ScenarioClock.h"
#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioHost.h"
#include "scenario/ScenarioMessageBox.h"
#include "scenario/ScenarioWindow.h"
#include "simhost/SimulatedHost.h"
#include "wizard/AgentProcess.h"
#include "wizard/PointsNeededEntry.h"
#include "wizard/ResultCellCommit.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <limits>

namespace quorvane {

namespace {

using Fields = Transcript::Fields;

// A fresh agent process before and after the run.
class ProcessScope {
public:
    ProcessScope() { AgentProcess::instance().reset(); }
    ~ProcessScope() { AgentProcess::instance().reset(); }
    ProcessScope(const ProcessScope &) = delete;
    ProcessScope &operator=(const ProcessScope &) = delete;
};

// A scenario's argument as a host passes it: whole numbers as long integers (the member converts
// them), other numbers as doubles, texts, booleans; null is Null.
Variant variantOf(const QJsonValue &v)
{
    if (v.isBool())
        return Variant(v.toBool());
    if (v.isString())
        return Variant(v.toString());
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == std::floor(d) && d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max())
            return Variant(int32_t(d));
        return Variant(d);
    }
    return Variant::null();
}

// What the library's callers change and are shown in the transcript: the feature's defining
// positions, its sizes and offsets, compensation and plane, and the records of the command list.
bool shownLibraryMember(const QString &member, InvokeKind kind)
{
    static const QStringList calls{QStringLiteral("SetFirstPosition"), QStringLiteral("SetSecondPosition"),
                                   QStringLiteral("SetThirdPosition"), QStringLiteral("SetDirectionVector"),
                                   QStringLiteral("AppendRecord"), QStringLiteral("InsertRecordByKey")};
    static const QStringList puts{QStringLiteral("Diameter"), QStringLiteral("Diameter2"), QStringLiteral("Offset"),
                                  QStringLiteral("Offset2"), QStringLiteral("ProbeCompType"),
                                  QStringLiteral("ActivePlane"), QStringLiteral("ProbeCompState")};
    if (kind == InvokeKind::Method)
        return calls.contains(member);
    return kind == InvokeKind::PropertyPut && puts.contains(member);
}

// Every value below HKEY_LOCAL_MACHINE by "key\\name", to tell what a run wrote.
using RegistrySnapshot = std::map<QString, RegValue>;

void snapshotKey(RegistryStore &store, int64_t key, const QString &path, RegistrySnapshot &out)
{
    for (const RegValue &v : store.values(key))
        out[path + u'\\' + v.name] = v;
    for (const QString &name : store.subkeyNames(key))
        if (const auto child = store.findKey(key, name))
            snapshotKey(store, *child, path.isEmpty() ? name : path + u'\\' + name, out);
}

RegistrySnapshot snapshot()
{
    RegistrySnapshot out;
    if (const auto store = RegistryStore::current())
        snapshotKey(*store, RegistryStore::LocalMachine, QString(), out);
    return out;
}

QString encodeRegValue(const RegValue &v)
{
    if (v.type == regtype::String || v.type == regtype::ExpandString) {
        QByteArray data = v.data;
        if (data.endsWith('\0'))
            data.chop(1);
        return Transcript::encode(QString::fromUtf8(data));
    }
    if (v.type == regtype::Dword && v.data.size() == 4) {
        const auto *b = reinterpret_cast<const uchar *>(v.data.constData());
        return Transcript::encode(int64_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24));
    }
    return Transcript::encode(QString::fromLatin1(v.data.toHex(',')));
}

// One run: everything that lives exactly as long as the measurement.
class Run {
public:
    Run(const Scenario &scenario, const ScenarioRunner::Options &options, ScenarioResult &result)
        : m_s(scenario), m_options(options), m_result(result), m_fired(scenario.operatorRules.size(), 0)
    {
    }

    void play();

private:
    Transcript &transcript() { return m_result.transcript; }
    std::shared_ptr<Measure> agent() const
    {
        return std::dynamic_pointer_cast<Measure>(m_link ? m_link->localAgent() : m_host->localAgent());
    }
    bool agentElsewhere() const { return m_link && !m_link->agentInThisProcess(); }

    void onPost();
    int16_t onMessage(const MessageBoxService::Message &m);
    void onPage(int16_t page);
    void onWindowCall(const QString &name);
    void onIdle();
    void timeMoved();
    bool due(std::size_t rule);
    void fire(std::size_t rule);
    void perform(const Scenario::Action &action);
    void endLine();
    RegistrySnapshot m_registryBefore;
    DispatchPtr resolve(const QString &path, QString &member);
    void onLibraryCall(const QString &member, InvokeKind kind, std::span<const Variant> args, const Variant &result);
    bool refusesRecord(const QString &text) const;

    const Scenario &m_s;
    const ScenarioRunner::Options &m_options;
    ScenarioResult &m_result;
    ScenarioClock m_clock;
    MessageCatalog m_catalog;
    RunHost *m_host = nullptr;
    std::unique_ptr<ScenarioWindowDriver> m_driver;
    std::unique_ptr<ScenarioAgentLink> m_link;
    QObject m_context; // queued operator actions run on it
    std::vector<int> m_fired;
    int m_posts = 0;
    QString m_programInformationPath;
    bool m_started = false;
    bool m_done = false;
};

void Run::play()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("cannot create a temporary directory");
    // A run whose agent lives in this process keeps its registry in memory, under a name of its
    // own: no other process reads it, and creating, filling and syncing a file would cost most of
    // a short run. An agent behind a link may live in a process of its own, which finds the
    // store by its file.
    const QString registryPath = m_options.agentLink ? dir.filePath(QStringLiteral("registry.sqlite"))
                                                     : QStringLiteral(":memory:") + dir.path();
    const ScopedOverride<QString> registry(RegistryStore::installedPath(), registryPath);
    const auto import = [](const QByteArray &text, const QString &field) {
        RegFile::Error error{};
        if (!RegFile::import(*RegistryStore::current(), text, &error))
            throw ScenarioError(field, error.line > 0 ? QStringLiteral("line %1: %2").arg(error.line).arg(error.message)
                                                      : error.message);
    };
    for (qsizetype i = 0; i < m_s.registryFiles.size(); ++i) {
        const QString field = QStringLiteral("registryFiles[%1]").arg(i);
        QFile file(m_s.registryFiles[i]);
        if (!file.open(QIODevice::ReadOnly))
            throw ScenarioError(field, QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
        import(file.readAll(), field);
    }
    if (!m_s.registry.isEmpty())
        import(m_s.registry.toUtf8(), QStringLiteral("registry"));
    m_registryBefore = snapshot();
    const ScopedOverride<QString> programDirectory(ProgramDirectoryOverride(), m_options.stringsDirectory);
    m_catalog.load(m_options.stringsDirectory, LanguageCode(m_s.language));

    const ProcessScope process;
    registerAgentClasses();
    registerHostClasses();
    registerFeatureLibraryClasses();
    // The feature library the agent creates: its calls shown, its answers as the scenario says.
    const ClassRegistry::Registration library(QStringLiteral("VRDLibrary.VRDLibrary"), [this] {
        auto object = std::make_shared<FeatureLibraryObject>();
        object->forceMakeCommandListResult(m_s.makeCommandList);
        if (!m_s.refuseRecords.empty())
            object->refuseRecords([this](const QString &text) { return refusesRecord(text); });
        object->setCallObserver([this](const QString &member, InvokeKind kind, std::span<const Variant> args,
                                       const Variant &result) { onLibraryCall(member, kind, args, result); });
        return DispatchPtr(object);
    });
    // Numbers are shown and read with the scenario's separators, never the machine's.
    const NumberLocale::Scope numberLocale(NumberLocale(m_s.locale.isEmpty() ? QLocale::c() : QLocale(m_s.locale)));

    AgentCollaborators collaborators =
        m_options.collaborators ? m_options.collaborators() : HeadlessAgentCollaborators();
    m_driver = m_options.windowDriver ? m_options.windowDriver() : MakeHeadlessWindowDriver();
    if (auto keyPad = m_driver->keyPadFactory())
        collaborators.keyPad = std::move(keyPad);
    collaborators.window = [this] {
        ScenarioWindowDriver::Hooks hooks;
        hooks.onShow = [this] { m_started = true; };
        hooks.onPageLoad = [this](int16_t page) { onPage(page); };
        hooks.onCall = [this](const QString &name) { onWindowCall(name); };
        return m_driver->createWindow(std::move(hooks));
    };
    const ScopedOverride<AgentCollaborators> composed(AgentProcess::collaborators(), collaborators);
    ScenarioMessageBox messages([this](const MessageBoxService::Message &m) { return onMessage(m); });
    const MessageBoxService::Scope messageScope(messages);
    const TickSource::Scope clockScope(m_clock);

    if (m_options.hostProcess && m_options.agentLink)
        throw std::logic_error("a run's host in a process of its own reaches the agent by no other link");
    ScenarioHost::check(m_s);
    if (m_s.programInformation) {
        const QString path = dir.filePath(QStringLiteral("program.ini"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_s.programInformation->toUtf8()) < 0)
            throw std::runtime_error("cannot write the program information file");
        m_programInformationPath = path;
    }
    ScenarioHost::Events events;
    events.line = [this](const Fields &f) { transcript().add(f); };
    events.posted = [this] { onPost(); };
    events.instructions = [this](const QStringList &block) { m_result.instructionBlocks.push_back(block); };
    std::unique_ptr<RunHost> host;
    ScenarioHost *local = nullptr; // the host in this process: always with an agent link
    if (m_options.hostProcess) {
        HostChildProcess::Options o = *m_options.hostProcess;
        o.programInformationPath = m_programInformationPath;
        host = std::make_unique<HostChildProcess>(o, std::move(events));
    } else {
        auto scenarioHost = std::make_unique<ScenarioHost>(m_s, m_programInformationPath, std::move(events));
        local = scenarioHost.get();
        m_driver->hostReady(scenarioHost->scriptedHost());
        host = std::move(scenarioHost);
    }
    m_host = host.get();
    // The host has named the file; the scenario decides what the agent finds there.
    if (m_s.programInformation) {
        if (m_s.programInformationAccess == Scenario::FileAccess::ReadOnly)
            QFile::setPermissions(m_programInformationPath,
                                  QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        else if (m_s.programInformationAccess == Scenario::FileAccess::Missing)
            QFile::remove(m_programInformationPath);
    }

    // The clock moves when the agent would otherwise block: nothing else can move it then.
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    const QMetaObject::Connection idle =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &m_context, [this] { onIdle(); });

    if (m_options.agentLink)
        m_link = m_options.agentLink();
    bool initialized = false;
    try {
        initialized = host->startAgent(m_s.command);
    } catch (const AutomationError &e) {
        transcript().add({{QStringLiteral("initialize"), Transcript::object({{QStringLiteral("raised"), Transcript::raised({}, e)}})}});
    }
    if (initialized && agentElsewhere()) {
        // The agent's window is in its own process: the measurement is over when the host has
        // its AgentComplete, or the agent cannot be reached any more.
        m_started = true;
        Waiter::waitUntil([&] { return local->agentCompleted() || m_result.hung || !m_link->connected(); });
    } else if (initialized) {
        // MainThread runs inside this wait (from the window's timer); the condition is tested
        // here only between events of this level, so once the wizard has started it holds
        // only after MainThread has returned.
        Waiter::waitUntil([this] { return m_started; });
    } else {
        transcript().add({{QStringLiteral("initialize"), Transcript::encode(false)}});
    }
    m_done = true;
    endLine();
    // The host ends the agent after its AgentComplete (queued); a run that ended otherwise
    // (terminated, hung, not started) is ended here, as a host would.
    Waiter::pump();
    if (const auto a = agent(); a ? !a->Terminating() : agentElsewhere() && !local->agentCompleted() && m_link->connected())
        runGuarded("scenario end", [&] { host->terminateAgent(); });
    Waiter::pump();
    QObject::disconnect(idle);
    if (local && local->simulated()) {
        m_result.features = local->simulated()->interpreter().features();
        m_result.reports = local->simulated()->interpreter().reports();
    }
    runGuarded("scenario end", [&] { m_result.hostLog = host->finish(); });
    m_link.reset();
    m_driver->release();
    m_host = nullptr;
}

void Run::endLine()
{
    const auto a = agent();
    if (!a)
        return;
    const AgentState &s = a->state();
    Fields f{
        {QStringLiteral("pointsTaken"), Transcript::encode(int64_t(s.feature.pointsTaken))},
        {QStringLiteral("pointsNeeded"), Transcript::encode(int64_t(s.feature.pointsNeeded))},
        {QStringLiteral("probeCompType"), Transcript::encode(s.ProbeCompType)},
        {QStringLiteral("activePlane"), Transcript::encode(s.ActivePlane)},
        {QStringLiteral("mode"), Transcript::encode(int64_t(s.feature.mode))},
        {QStringLiteral("process"), Transcript::encode(int64_t(s.feature.process))},
    };
    // The file the agent keeps its settings and sequence counters in, as the run left it.
    if (!m_programInformationPath.isEmpty()) {
        QFile file(m_programInformationPath);
        f.emplace_back(QStringLiteral("programInformation"),
                       file.open(QIODevice::ReadOnly) ? Transcript::encode(QString::fromUtf8(file.readAll()))
                                                      : QStringLiteral("null"));
    }
    // The registry values the run wrote (null: deleted).
    const RegistrySnapshot after = snapshot();
    Fields written;
    for (const auto &[name, value] : after) {
        const auto it = m_registryBefore.find(name);
        if (it == m_registryBefore.end() || !(it->second == value))
            written.emplace_back(name, encodeRegValue(value));
    }
    for (const auto &[name, value] : m_registryBefore)
        if (!after.count(name))
            written.emplace_back(name, QStringLiteral("null"));
    if (!written.empty())
        f.emplace_back(QStringLiteral("registry"), Transcript::object(written));
    transcript().add({{QStringLiteral("end"), Transcript::object(f)}});
}

void Run::onLibraryCall(const QString &member, InvokeKind kind, std::span<const Variant> args, const Variant &result)
{
    if (!shownLibraryMember(member, kind))
        return;
    Fields f{{QStringLiteral("library"), Transcript::encode(member)}};
    if (kind == InvokeKind::PropertyPut) {
        f.emplace_back(QStringLiteral("put"), Transcript::encode(args.empty() ? Variant() : args.back()));
    } else {
        QStringList list;
        for (const Variant &v : args)
            list << Transcript::encode(v);
        f.emplace_back(QStringLiteral("args"), u'[' + list.join(QStringLiteral(", ")) + u']');
        if (!result.isEmpty())
            f.emplace_back(QStringLiteral("result"), Transcript::encode(result));
    }
    transcript().add(f);
}

bool Run::refusesRecord(const QString &text) const
{
    for (const Scenario::RecordMatch &m : m_s.refuseRecords) {
        if (m.pattern.isEmpty() ? text == m.text
                                : QRegularExpression(QRegularExpression::anchoredPattern(m.pattern)).match(text).hasMatch())
            return true;
    }
    return false;
}

// The object a member path names, from the agent through its service objects
// ("Report.Results.ColCount": the agent's Report, its Results, member ColCount).
DispatchPtr Run::resolve(const QString &path, QString &member)
{
    const QStringList parts = path.split(u'.');
    DispatchPtr object = agent();
    for (qsizetype i = 0; object && i + 1 < parts.size(); ++i)
        object = object->get(parts[i]).toObject();
    member = parts.back();
    if (!object)
        throw AutomationError(errors::ObjectNotSet, QStringLiteral("quorvane-scenario"), QStringLiteral("Object variable not set"));
    return object;
}

void Run::onPost()
{
    // A command takes host time to run; a host that keeps the agent busy without ever letting
    // it wait still reaches the time limit.
    ++m_posts;
    m_clock.pass(m_options.postCostMs);
    timeMoved();
    for (std::size_t i = 0; i < m_s.operatorRules.size(); ++i) {
        const Scenario::Trigger &t = m_s.operatorRules[i].when;
        if (t.kind == Scenario::Trigger::Kind::Wait && t.wait == m_posts && due(i))
            fire(i);
    }
}

void Run::onPage(int16_t page)
{
    transcript().add({{QStringLiteral("page"), Transcript::encode(int64_t(page))}});
    for (std::size_t i = 0; i < m_s.operatorRules.size(); ++i) {
        const Scenario::Trigger &t = m_s.operatorRules[i].when;
        if (t.kind == Scenario::Trigger::Kind::Page && t.page == page && due(i))
            fire(i);
    }
}

void Run::onWindowCall(const QString &name)
{
    for (std::size_t i = 0; i < m_s.operatorRules.size(); ++i) {
        const Scenario::Trigger &t = m_s.operatorRules[i].when;
        if (t.kind == Scenario::Trigger::Kind::Window && t.window == name && due(i))
            fire(i);
    }
}

int16_t Run::onMessage(const MessageBoxService::Message &m)
{
    std::optional<int16_t> answer;
    std::vector<std::size_t> matched;
    for (std::size_t i = 0; i < m_s.operatorRules.size(); ++i) {
        const Scenario::Trigger &t = m_s.operatorRules[i].when;
        if (t.kind != Scenario::Trigger::Kind::Message || !m.text.contains(t.messageText) || !due(i))
            continue;
        if (!answer && t.answer)
            answer = t.answer;
        matched.push_back(i);
    }
    // The box is shown and answered before its line is written, so the line gives the answer
    // the agent got.
    const int16_t result = m_driver->answerMessage(m, answer ? *answer : MessageBoxService::defaultResult(m.style));
    Fields f;
    if (const auto id = m_catalog.idOf(m.text))
        f.emplace_back(QStringLiteral("id"), Transcript::encode(int64_t(*id)));
    f.emplace_back(QStringLiteral("text"), Transcript::encode(m.text));
    f.emplace_back(QStringLiteral("style"), Transcript::encode(int64_t(m.style)));
    f.emplace_back(QStringLiteral("title"), Transcript::encode(m.title));
    if (const auto id = m_catalog.idOf(m.title))
        f.emplace_back(QStringLiteral("titleId"), Transcript::encode(int64_t(*id)));
    f.emplace_back(QStringLiteral("answer"), Transcript::encode(int64_t(result)));
    transcript().add({{QStringLiteral("message"), Transcript::object(f)}});
    for (std::size_t i : matched)
        fire(i);
    return result;
}

void Run::onIdle()
{
    if (!m_started || m_done)
        return;
    m_clock.advance(m_options.idleStepMs);
    timeMoved();
}

void Run::timeMoved()
{
    if (m_result.hung || m_clock.now() < m_s.timeLimitMs)
        return;
    m_result.hung = true;
    transcript().add({{QStringLiteral("timeout"),
                       Transcript::object({{QStringLiteral("ms"), Transcript::encode(int64_t(m_s.timeLimitMs))}})}});
    // The host gives up on the agent: its waits end and the measurement unwinds.
    QMetaObject::invokeMethod(
        &m_context, [this] { runGuarded("scenario time limit", [this] { m_host->terminateAgent(); }); },
        Qt::QueuedConnection);
}

bool Run::due(std::size_t rule)
{
    const int count = ++m_fired[rule];
    const int nth = m_s.operatorRules[rule].when.nth;
    return nth == 0 || nth == count;
}

void Run::fire(std::size_t rule)
{
    // The operator acts at the agent's next pass through its event loop, never inside the call
    // that triggered the action.
    QMetaObject::invokeMethod(
        &m_context,
        [this, rule] {
            if (m_done || m_result.hung)
                return;
            for (const Scenario::Action &a : m_s.operatorRules[rule].actions)
                perform(a);
        },
        Qt::QueuedConnection);
}

void Run::perform(const Scenario::Action &action)
{
    using Kind = Scenario::Action::Kind;
    Fields line{{QStringLiteral("operator"), Transcript::encode(action.source)}};
    const auto a = agent();
    const DispatchPtr vrd = AgentProcess::instance().featureLibrary();
    // What the operator cannot do is shown and skipped: a wizard that is gone, a disabled
    // Cancel button, offsets before the feature library exists.
    const bool ignored = !a || a->Terminating() || !m_driver->hasWindow()
                         || (action.kind == Kind::Cancel && !m_driver->cancelEnabled())
                         || ((action.kind == Kind::Offset || action.kind == Kind::Offset2) && !vrd)
                         || ((action.kind == Kind::Report || action.kind == Kind::Rename || action.kind == Kind::Cell)
                             && !(a && a->services().Report()));
    if (ignored)
        line.emplace_back(QStringLiteral("ignored"), Transcript::encode(true));
    // The line comes first: what the agent does in answer follows it.
    transcript().add(line);
    if (ignored)
        return;
    QString member;
    try {
        // The window's own controls first: what the operator does on screen.
        if (m_driver->perform(action))
            return;
        switch (action.kind) {
        // A button the window shows disabled: the flag it would raise is the agent's public
        // member, which the scenario's operator reaches as a host can.
        case Kind::Finish:
            member = QStringLiteral("Advance");
            a->put(member, true);
            break;
        case Kind::Repeat:
            member = QStringLiteral("Back");
            a->put(member, true);
            break;
        case Kind::Cancel:
            member = QStringLiteral("Cancel");
            a->put(member, true);
            break;
        case Kind::Axis:
            member = QStringLiteral("SetProbeCompType");
            a->call(member, Variant(int16_t(action.number)));
            break;
        case Kind::Report: {
            // The results page's include-report box decides whether the report's values reach
            // the part program; it exists only while the report does.
            const DispatchPtr report = a->services().Report();
            member = QStringLiteral("Report.IncludeValues");
            const bool on = action.flag ? *action.flag : !report->get(u"IncludeValues").toBool();
            report->put(u"IncludeValues", on);
            break;
        }
        case Kind::Offset:
        case Kind::Offset2:
            member = action.kind == Kind::Offset ? QStringLiteral("VRD.Offset") : QStringLiteral("VRD.Offset2");
            vrd->put(QStringView(member).mid(4), Variant(action.number));
            break;
        case Kind::PointsNeeded:
            // Typed into the box: the box's rule decides, as on the real window.
            member = QStringLiteral("PointsNeeded");
            if (const auto count = PointsNeededEntry::accept(*a, QString::number(qint64(action.number))))
                a->put(member, Variant(*count));
            break;
        case Kind::DeletePoint:
            member = QStringLiteral("DeletePoint");
            a->call(member);
            break;
        case Kind::Dcc:
            // The DCC button switches teach mode for a feature that is always taught, and the
            // machine's moving mode for any other.
            if (a->get(u"AlwaysTeach").toBool()) {
                member = QStringLiteral("ResetTeach");
                a->call(member);
            } else {
                member = QStringLiteral("Mode");
                a->put(member, Variant(int16_t(a->state().feature.mode == 1 ? 0 : 1)));
            }
            break;
        case Kind::Qualify: {
            // The driver has already shown the choice on the window.
            const bool qualify = m_driver->qualifyOption();
            member = QStringLiteral("QualifyPoint");
            a->put(member, Variant(qualify));
            break;
        }
        case Kind::Teach:
            member = QStringLiteral("ResetTeach");
            a->call(member);
            break;
        case Kind::Terminate: m_host->terminateAgent(); break;
        case Kind::Call:
        case Kind::Put: {
            member = action.target;
            QString name;
            const DispatchPtr object = resolve(action.target, name);
            std::vector<Variant> args;
            for (const QJsonValue &v : action.args)
                args.push_back(variantOf(v));
            if (action.kind == Kind::Put) {
                args.push_back(variantOf(action.value));
                object->invokeByName(name, flag(InvokeKind::PropertyPut), args);
            } else {
                const Variant result = object->invokeByName(name, CallFlags, args);
                Fields f{{QStringLiteral("result"), Transcript::encode(result)}};
                transcript().add(f);
            }
            break;
        }
        case Kind::Rename:
            // The feature name box of the results page is the report's FeatureName.
            member = QStringLiteral("Report.FeatureName");
            if (const DispatchPtr report = a->services().Report())
                report->put(u"FeatureName", Variant(action.target));
            break;
        case Kind::Cell: {
            // A result cell the window shows no box for (the headless window shows none) takes
            // the number by the results page's rule, as the box commits what is typed into it:
            // the row by its mnemonic and data index, the column by its mnemonic.
            member = QStringLiteral("Report.Results");
            const auto report = std::dynamic_pointer_cast<Report>(a->services().Report());
            if (!report)
                break;
            const DispatchPtr results = report->Results();
            const int16_t row =
                results->call(u"GetDAIndex", results->call(u"RowMnemonicToIndex", action.target)).toInt16();
            const int16_t column = results->call(u"ColMnemonicToIndex", action.column).toInt16();
            const QString typed = ScenarioWindowDriver::typedNumber(action.number);
            // An error of the commit is the window's to handle, as for the box.
            runGuarded("result cell", [&] {
                ResultCellCommit::commit(*a, *report, row, column, typed, [a] {
                    if (const auto window = a->window())
                        window->UpdateResultDisplay();
                });
            });
            break;
        }
        case Kind::Drive:
            member = QStringLiteral("Drive");
            a->put(member, Variant(true));
            break;
        }
    } catch (const AutomationError &e) {
        transcript().add({{QStringLiteral("raised"), Transcript::raised(member, e)}});
    }
}

} // namespace

ScenarioRunner::ScenarioRunner(Scenario scenario, Options options)
    : m_scenario(std::move(scenario)), m_options(std::move(options))
{
}

ScenarioResult ScenarioRunner::run()
{
    if (!QCoreApplication::instance())
        throw std::logic_error("ScenarioRunner needs a QCoreApplication");
    ScenarioResult result;
    Run(m_scenario, m_options, result).play();
    return result;
}

} // namespace quorvane

/*
 * Sets up a ScriptedHost from a parsed Scenario and turns the host's transcript entries into event
 * lines. configureHost loads language, machine properties, core data, command rules and member
 * errors. hostAnswer translates each rule answer and queues read overrides, so a value of the
 * wrong type reaches the agent exactly as written. When the scenario has a simulation,
 * simulationOf builds the SimulatedHost options, and check runs that same step early so a bad
 * feature raises ScenarioError before a run. The constructor installs the transcript listener that
 * onEntry serves; finish and the destructor remove it.
 */
#include "scenario/ScenarioHost.h"

#include "automation/VariantArray.h"
#include "scenario/ScenarioFile.h"
#include "simhost/SimulatedHost.h"
#include "simhost/Workpiece.h"

#include <cmath>
#include <limits>

namespace quorvane {

namespace {

using Fields = Transcript::Fields;
const QString HostSource = QStringLiteral("ScriptedHost");
AutomationError errorOf(const Scenario::Error &e)
{
    return AutomationError(e.number, HostSource, e.description);
}

// A value the host answers where the member expects a number (or, for S0D, a text): anything
// else is nonsense the agent has to survive. null is a member the host does not have.
std::optional<ScriptedHost::ReadOverride> nonsense(const QJsonValue &v, int32_t absentError, const QString &absentText)
{
    if (v.isNull())
        return ScriptedHost::ReadOverride{Variant(), AutomationError(absentError, HostSource, absentText)};
    if (v.isString())
        return ScriptedHost::ReadOverride{Variant(v.toString()), std::nullopt};
    if (v.isBool())
        return ScriptedHost::ReadOverride{Variant(v.toBool()), std::nullopt};
    return ScriptedHost::ReadOverride{Variant(v.toDouble()), std::nullopt};
}

const QString NotSupported = QStringLiteral("Object doesn't support this property or method");
const QString NoCell = QStringLiteral("Subscript out of range");

// One member read to adjust once the rule fires. indexes is empty for scalar members and holds row
// and kind for cells. An empty value is pushed for well-typed answers, so every answered member
// gets a setReadOverride call either way.
struct Override {
    QString member;
    std::vector<int32_t> indexes;
    std::optional<ScriptedHost::ReadOverride> value;
};

HostAnswer hostAnswer(const Scenario::Answer &a)
{
    HostAnswer h;
    std::vector<Override> overrides;
    // Accepts only a JSON number with no fraction inside [low, high]. For S4, 12 passes; 12.5 or
    // 40000 fail and go to nonsense, where they are read back as the doubles 12.5 and 40000.
    const auto whole = [](const QJsonValue &v, double low, double high) {
        return v.isDouble() && v.toDouble() == std::floor(v.toDouble()) && v.toDouble() >= low && v.toDouble() <= high;
    };
    const auto integer = [&](const std::optional<Scenario::Value> &v, const char *name, double low, double high,
                             const std::function<void(double)> &set) {
        if (!v)
            return;
        const QString member = QStringLiteral("XOB.") + QLatin1String(name);
        if (whole(v->json, low, high)) {
            set(v->json.toDouble());
            overrides.push_back({member, {}, std::nullopt});
        } else {
            overrides.push_back({member, {}, nonsense(v->json, errors::MemberNotFound, NotSupported)});
        }
    };
    const auto real = [&](const std::optional<Scenario::Value> &v, const char *name,
                          const std::function<void(double)> &set) {
        if (!v)
            return;
        const QString member = QStringLiteral("XOB.") + QLatin1String(name);
        if (v->json.isDouble()) {
            set(v->json.toDouble());
            overrides.push_back({member, {}, std::nullopt});
        } else {
            overrides.push_back({member, {}, nonsense(v->json, errors::MemberNotFound, NotSupported)});
        }
    };
    // S0 is checked against the int32_t range and S4 against the int16_t range, so the casts in
    // the setters cannot overflow.
    integer(a.S0, "S0", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
            [&](double d) { h.status(int32_t(d)); });
    integer(a.S4, "S4", -32768, 32767, [&](double d) { h.featureCode(int16_t(d)); });
    real(a.s7, "s7", [&](double d) { h.s7(d); });
    real(a.s8, "s8", [&](double d) { h.s8(d); });
    real(a.s10, "s10", [&](double d) { h.s10(d); });
    real(a.S11, "S11", [&](double d) { h.s11(d); });
    if (a.S0D) {
        const QString member = QStringLiteral("XOB.S0D");
        if (a.S0D->json.isString()) {
            h.statusText(a.S0D->json.toString());
            overrides.push_back({member, {}, std::nullopt});
        } else {
            overrides.push_back({member, {}, nonsense(a.S0D->json, errors::MemberNotFound, NotSupported)});
        }
    }
    // Cells share the indexed member XOB.s. A null cell raises SubscriptOutOfRange rather than
    // MemberNotFound, matching an index the host lacks.
    for (const Scenario::Cell &c : a.cells) {
        const QString member = QStringLiteral("XOB.s");
        if (c.value.json.isDouble()) {
            h.cell(c.row, c.kind, c.value.json.toDouble());
            overrides.push_back({member, {c.row, c.kind}, std::nullopt});
        } else {
            overrides.push_back({member, {c.row, c.kind}, nonsense(c.value.json, errors::SubscriptOutOfRange, NoCell)});
        }
    }
    // Overrides are applied from the rule's then callback, at the moment the command is answered,
    // not when configuring. The vector is captured by copy because the callback outlives this
    // function.
    if (!overrides.empty())
        h.then([overrides](ScriptedHost &host, const PostedCommand &, const QString &) {
            for (const Override &o : overrides)
                host.setReadOverride(o.member, o.indexes, o.value);
        });
    return h;
}

// Dereferences completion unchecked; configureHost calls this only when a.completion is set. The
// trailing return covers an enum value outside the listed cases.
CommandCompletion completionOf(const Scenario::Answer &a)
{
    switch (*a.completion) {
    case Scenario::Completion::DuringPost: return CommandCompletion::duringPost();
    case Scenario::Completion::NextPump: return CommandCompletion::nextPump();
    case Scenario::Completion::After: return CommandCompletion::after(a.afterMs);
    case Scenario::Completion::Never: return CommandCompletion::never();
    }
    return CommandCompletion::nextPump();
}

void configureHost(ScriptedHost &host, const Scenario &s)
{
    host.setMatchListsWhole(true);
    host.setLanguage(s.language);
    host.setUserKey(s.userKey);
    // null stays a null Variant. Any other JSON goes through toBool, so a number or text becomes
    // false.
    for (const auto &[name, value] : s.machine)
        host.setMachineProperty(name, value.isNull() ? Variant::null() : Variant(value.toBool()));
    CoreDataState &core = host.coreData();
    core.online = s.online;
    core.inches = s.inches;
    core.linearPlaces = s.linearPlaces;
    core.angularPlaces = s.angularPlaces;
    core.plane = s.plane;
    core.featureCode = s.featureCode;
    core.altitude = s.altitude;
    core.clearance = s.clearance;
    core.snapshot = s.snapshot;
    core.limitTolerancing = s.limitTolerancing;
    core.dataAddress = s.dataAddress;
    // Scenario cells are written straight into core data as doubles, unlike answer cells, which
    // may carry nonsense.
    for (const Scenario::Cell &c : s.cells)
        core.cell(c.row, c.kind) = c.value.json.toDouble();
    for (const Scenario::Rule &r : s.rules) {
        for (std::size_t i = 0; i < r.answers.size(); ++i) {
            const Scenario::Answer &a = r.answers[i];
            // Each answer registers its own rule on the same command. A non-empty pattern selects
            // onPattern; otherwise the exact text is matched.
            CommandRule &rule = r.pattern.isEmpty() ? host.on(r.text) : host.onPattern(r.pattern);
            rule.answer(hostAnswer(a));
            if (a.completion)
                rule.completes(completionOf(a));
            if (a.raises)
                rule.raises(errorOf(*a.raises));
            if (r.priorityKeepsOutstanding)
                rule.leavesOutstanding();
            // Answers are used in order; the last one repeats.
            if (i + 1 < r.answers.size())
                rule.once();
        }
    }
    // Member errors are set after all rules; each maps a member name to the error raised when it
    // is accessed.
    for (const auto &[member, error] : s.memberErrors)
        host.setMemberError(member, errorOf(error));
}

// A single command becomes its text. An array command is joined, so ["A", "B"] gives "A | B".
QString postText(const Variant &command)
{
    if (!command.isArray())
        return command.toString();
    QStringList texts;
    for (const Variant &v : command.array().elements())
        texts << v.toString();
    return texts.join(QStringLiteral(" | "));
}


// The feature comes from the simulation section, or else is derived from the command. It must
// exist on the test block; otherwise ScenarioError names workpiece.feature, with separate wording
// when no feature could be derived at all.
sim::SimulatedHost::Options simulationOf(const Scenario &s)
{
    sim::SimulatedHost::Options o;
    o.feature = s.simulation->feature.isEmpty() ? sim::Workpiece::featureFor(s.command) : s.simulation->feature;
    if (!sim::Workpiece::testBlock().find(o.feature))
        throw ScenarioError(QStringLiteral("workpiece.feature"),
                            o.feature.isEmpty() ? QStringLiteral("the command names no feature of the workpiece")
                                                : QStringLiteral("the workpiece has no feature \"%1\"").arg(o.feature));
    o.probeRadius = s.simulation->probeRadius;
    o.noise = sim::NoiseModel(s.simulation->seed, s.simulation->formMicrometres, s.simulation->probingMicrometres);
    // DCCAvailable is matched case-insensitively. If several names match, the last one wins; with
    // none, o.dcc keeps its default.
    for (const auto &[name, value] : s.machine)
        if (name.compare(u"DCCAvailable", Qt::CaseInsensitive) == 0)
            o.dcc = value.toBool();
    return o;
}

} // namespace

// Configuration happens before the SimulatedHost is built around m_host. The transcript listener
// is installed last, capturing this.
ScenarioHost::ScenarioHost(const Scenario &scenario, const QString &programInformationPath, Events events)
    : m_events(std::move(events))
{
    m_host.setRecording(false);
    configureHost(m_host, scenario);
    if (scenario.simulation)
        m_simulated = std::make_unique<sim::SimulatedHost>(m_host, simulationOf(scenario));
    if (!programInformationPath.isEmpty())
        m_host.setProgramInformationFile(programInformationPath);
    m_host.setTerminateOnAgentComplete(true);
    m_host.transcriptLog().setListener([this](const HostTranscript::Entry &e, const AutomationError *error) {
        onEntry(e, error);
    });
}

// Clears the listener because it captures this, and the host could otherwise call into a destroyed
// object.
ScenarioHost::~ScenarioHost()
{
    m_host.transcriptLog().setListener({});
}

// Builds the simulation options only to let simulationOf throw; the result is discarded.
void ScenarioHost::check(const Scenario &scenario)
{
    if (scenario.simulation)
        simulationOf(scenario);
}

// The listener is cleared before releaseAgent, so entries produced while releasing are not
// reported. Without a simulation the log is empty.
QStringList ScenarioHost::finish()
{
    m_host.transcriptLog().setListener({});
    m_host.releaseAgent();
    return m_simulated ? m_simulated->interpreter().log() : QStringList();
}

void ScenarioHost::onEntry(const HostTranscript::Entry &e, const AutomationError *error)
{
    using Shape = HostTranscript::Shape;
    // Arguments past the end read as Variant::missing, so short calls still encode instead of
    // indexing out of range.
    const auto arg = [&](std::size_t i) { return i < e.args.size() ? e.args[i] : Variant::missing(); };
    // A failed CommandPost still writes its post and report, plus what was raised. Failures of
    // agent.Initialize produce no line. Failure entries never reach posted().
    if (e.shape == Shape::Failure && error) {
        if (e.member == u"CommandPost") {
            m_events.line({{QStringLiteral("post"), Transcript::encode(postText(arg(0)))},
                              {QStringLiteral("report"), Transcript::encode(arg(2))},
                              {QStringLiteral("raised"), Transcript::raised({}, *error)}});
        } else if (e.member != u"agent.Initialize") {
            m_events.line({{QStringLiteral("raised"), Transcript::raised(e.member, *error)}});
        }
        return;
    }
    // An array result is also handed over as a block of texts; the instructions line is written
    // whatever the result is.
    if (e.shape == Shape::Assignment && e.member == u"InstructionAccumulator") {
        if (e.result && e.result->isArray()) {
            QStringList block;
            for (const Variant &v : e.result->array().elements())
                block << v.toString();
            m_events.instructions(block);
        }
        m_events.line({{QStringLiteral("instructions"), Transcript::encode(e.result.value_or(Variant()))}});
        return;
    }
    // The agent's writes to the host's core data: what the host sees changed under it.
    const QString core = QStringLiteral("XOB.");
    // The member is reported without its "XOB." prefix. Arguments such as a cell's row and kind
    // are encoded into a bracketed, comma-separated list.
    if (e.shape == Shape::Assignment && e.member.startsWith(core)) {
        Fields f{{QStringLiteral("core"), Transcript::encode(e.member.mid(core.size()))}};
        if (!e.args.empty()) {
            QStringList indexes;
            for (const Variant &i : e.args)
                indexes << Transcript::encode(i);
            f.emplace_back(QStringLiteral("indexes"), u'[' + indexes.join(QStringLiteral(", ")) + u']');
        }
        f.emplace_back(QStringLiteral("value"), Transcript::encode(e.result.value_or(Variant())));
        m_events.line(f);
        return;
    }
    if (e.shape == Shape::Call && e.member == u"XOB.Reset") {
        m_events.line({{QStringLiteral("core"), Transcript::encode(QStringLiteral("Reset"))}});
        return;
    }
    // Assignments and other shapes not matched above produce no line.
    if (e.shape != Shape::Call)
        return;
    // Only a successful CommandPost signals posted(); priority posts, aborts and monitor events
    // just write lines.
    if (e.member == u"CommandPost") {
        m_events.line({{QStringLiteral("post"), Transcript::encode(postText(arg(0)))},
                          {QStringLiteral("report"), Transcript::encode(arg(2))}});
        m_events.posted();
    } else if (e.member == u"CommandPostPriority") {
        m_events.line({{QStringLiteral("priority"), Transcript::encode(postText(arg(0)))}});
    } else if (e.member == u"CommandAbort") {
        m_events.line({{QStringLiteral("abort"), Transcript::encode(arg(0))}});
    } else if (e.member == u"MonitorEventPost") {
        // The first two arguments are written together as a bracketed pair.
        m_events.line({{QStringLiteral("monitor"),
                           u'[' + Transcript::encode(arg(0)) + QStringLiteral(", ") + Transcript::encode(arg(1)) + u']'}});
    } else if (e.member == u"AgentComplete") {
        m_events.line({{QStringLiteral("complete"),
                           Transcript::object({{QStringLiteral("cancelled"), Transcript::encode(arg(0).toBool())}})}});
    }
}


} // namespace quorvane

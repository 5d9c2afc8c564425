/*
 * Plays a host process for an agent under test: it answers posted commands from scripted rules,
 * tracks them until they complete and calls the agent back, writing each exchange to a transcript.
 * A post maps each text to a rule or the default answer and builds a Pending with the answers to
 * apply. It then schedules completion at once, on a later pump, after a delay, or never. finish
 * applies the answers to the core data before notifying the agent, unless an abort or a priority
 * command took the command over, in which case only the notice goes out. A process-wide list of
 * live hosts lets class creation and core-data objects find a host by recency or by process and
 * handle.
 */
#include "host/ScriptedHost.h"

#include "automation/ClassRegistry.h"
#include "automation/VariantArray.h"
#include "host/CoreDataObject.h"
#include "host/HostContextObject.h"
#include "platform/EventBoundary.h"

#include <QCoreApplication>

#include <algorithm>

namespace quorvane {

namespace {

// The live hosts, newest last. Hosts live on the one thread the agent runs on.
std::vector<ScriptedHost *> &liveHosts()
{
    static std::vector<ScriptedHost *> hosts;
    return hosts;
}

// Handles start at 1 and grow by one per host created in this process; the counter is never reset,
// so a handle is not reused after its host dies.
int32_t nextHandle()
{
    static int32_t handle = 0;
    return ++handle;
}

const QString HostSource = QStringLiteral("ScriptedHost");

} // namespace

ScriptedHost::ScriptedHost(QObject *parent)
    : QObject(parent), m_context(std::make_shared<HostContextObject>(*this)), m_handle(nextHandle())
{
    // Both properties start as False. Keys are stored upper-case because lookups upper-case the
    // name, so machineProperty("DccAvailable") finds this entry.
    m_machineProperties[QStringLiteral("DCCAVAILABLE")] = false;
    m_machineProperties[QStringLiteral("ROTARYTABLEAVAILABLE")] = false;
    liveHosts().push_back(this);
}

ScriptedHost::~ScriptedHost()
{
    auto &hosts = liveHosts();
    // Erase-remove drops this host wherever it sits, so destroying an older host leaves current()
    // unchanged.
    hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
}

ScriptedHost *ScriptedHost::current()
{
    const auto &hosts = liveHosts();
    // The newest live host is the last one pushed by a constructor; with none alive this yields
    // null, which makes the registered class factory return null.
    return hosts.empty() ? nullptr : hosts.back();
}

// process() is this application's pid for every host, so within one process the handle picks the
// host; an unknown pair yields null.
ScriptedHost *ScriptedHost::find(int32_t process, int32_t handle)
{
    for (ScriptedHost *h : liveHosts())
        if (h->process() == process && h->handle() == handle)
            return h;
    return nullptr;
}

DispatchPtr ScriptedHost::context() const { return m_context; }

DispatchPtr ScriptedHost::createCoreData() { return std::make_shared<CoreDataObject>(this); }

void ScriptedHost::setMachineProperty(const QString &name, Variant value)
{
    m_machineProperties[name.toUpper()] = std::move(value);
}

Variant ScriptedHost::machineProperty(const QString &name) const
{
    const auto it = m_machineProperties.find(name.toUpper());
    // An unknown property reads as Null rather than raising.
    return it == m_machineProperties.end() ? Variant::null() : it->second;
}

void ScriptedHost::setMonitorEventPostAvailable(bool available)
{
    m_monitorEvents = available;
    m_context->setMonitorEventPostAvailable(available);
}

// Keys are upper-cased, as checkMember looks them up, so member errors ignore case; passing no
// error removes the entry.
void ScriptedHost::setMemberError(const QString &member, std::optional<AutomationError> error)
{
    if (error)
        m_memberErrors.insert_or_assign(member.toUpper(), *error);
    else
        m_memberErrors.erase(member.toUpper());
}

// Called by the context object before each dispatched member. A configured error is logged as a
// failure with the call's arguments and then thrown in place of the call.
void ScriptedHost::checkMember(const QString &member, std::span<const Variant> args)
{
    if (m_memberErrors.empty())
        return;
    const auto it = m_memberErrors.find(member.toUpper());
    if (it == m_memberErrors.end())
        return;
    m_transcript.failure(member, std::vector<Variant>(args.begin(), args.end()), it->second);
    throw it->second;
}

namespace {

// The key is the upper-cased member followed by each index after a space, so ("s6a", {1}) gives
// "S6A 1".
QString overrideKey(const QString &member, const std::vector<int32_t> &indexes)
{
    QString key = member.toUpper();
    for (int32_t i : indexes)
        key += u' ' + QString::number(i);
    return key;
}

} // namespace

void ScriptedHost::setReadOverride(const QString &member, const std::vector<int32_t> &indexes,
                                   std::optional<ReadOverride> value)
{
    const QString key = overrideKey(member, indexes);
    if (value)
        m_readOverrides.insert_or_assign(key, std::move(*value));
    else
        m_readOverrides.erase(key);
}

// Returns nullopt when no override matches, so the caller falls back to the real value. An
// override holding an error is logged and thrown instead of returning a value.
std::optional<Variant> ScriptedHost::overriddenRead(const QString &member, std::span<const Variant> args)
{
    if (m_readOverrides.empty())
        return std::nullopt;
    std::vector<int32_t> indexes;
    for (const Variant &a : args) {
        // Indexes that are not numbers name no override; the member itself judges them.
        if (!a.isNumeric())
            return std::nullopt;
        indexes.push_back(a.toInt32());
    }
    const auto it = m_readOverrides.find(overrideKey(member, indexes));
    if (it == m_readOverrides.end())
        return std::nullopt;
    if (it->second.error) {
        m_transcript.failure(member, std::vector<Variant>(args.begin(), args.end()), *it->second.error);
        throw *it->second.error;
    }
    return it->second.value;
}

int32_t ScriptedHost::process() const { return int32_t(QCoreApplication::applicationPid()); }

// Rules are appended and ruleFor takes the first match, so an earlier rule wins over a later one
// for the same text.
CommandRule &ScriptedHost::on(const QString &text)
{
    m_rules.push_back(CommandRule::exact(text));
    return m_rules.back();
}

CommandRule &ScriptedHost::onPattern(const QString &expression)
{
    m_rules.push_back(CommandRule::pattern(expression));
    return m_rules.back();
}

void ScriptedHost::clearRules()
{
    // Outstanding commands keep pointers to their rules' answers by copy, not to the rules.
    m_rules.clear();
}

// Searches in insertion order; null means the caller uses its own fallback (the default answer in
// CommandPost, an empty answer in CommandPostPriority).
CommandRule *ScriptedHost::ruleFor(const QString &text)
{
    for (CommandRule &r : m_rules)
        if (r.matches(text))
            return &r;
    return nullptr;
}

// A one-dimensional array yields one text per element, in order. A multi-dimensional array, an
// object or a missing argument raises a type mismatch, and any other value becomes a single text
// through toString.
QStringList ScriptedHost::commandTexts(const Variant &command)
{
    if (command.isArray()) {
        const VariantArray &a = command.array();
        if (a.dimensions() != 1)
            AutomationError::raise(errors::TypeMismatch, HostSource);
        QStringList texts;
        for (const Variant &v : a.elements())
            texts << v.toString();
        return texts;
    }
    if (command.isObject() || command.isMissing())
        AutomationError::raise(errors::TypeMismatch, HostSource);
    return {command.toString()};
}

bool ScriptedHost::startAgent(const QString &commandString, const QString &progId)
{
    DispatchPtr agent = createObject(progId);
    attachAgent(agent);
    Variant args[2] = {Variant(context()), Variant(commandString)};
    // Initialize gets the context object and the command string. Success is logged with its
    // result, whose truth value is returned; a failure is logged and rethrown.
    try {
        const Variant result = agent->invokeByName(u"Initialize", CallFlags, args);
        m_transcript.call(QStringLiteral("agent.Initialize"), {Variant(context()), Variant(commandString)}, result);
        return result.toBool();
    } catch (const AutomationError &e) {
        m_transcript.failure(QStringLiteral("agent.Initialize"), {Variant(context()), Variant(commandString)}, e);
        throw;
    }
}

void ScriptedHost::terminateAgent()
{
    // A local copy keeps the agent alive through Terminate; without an agent nothing is logged or
    // called.
    const DispatchPtr agent = m_agent;
    if (!agent)
        return;
    m_transcript.call(QStringLiteral("agent.Terminate"));
    agent->call(u"Terminate");
}

int32_t ScriptedHost::commandPost(const Variant &command, const Variant &wait, const Variant &report)
{
    PostedCommand post;
    try {
        // An unusable command argument is logged as a CommandPost failure before it propagates,
        // and no id is consumed.
        post.texts = commandTexts(command);
    } catch (const AutomationError &e) {
        m_transcript.failure(QStringLiteral("CommandPost"), {command, wait, report}, e);
        throw;
    }
    post.wait = wait;
    post.report = report;

    Pending pending;
    // Timing starts from duringPost and is chained, in text order, with each text's own timing
    // (its rule's, or the default) through followedBy.
    CommandCompletion completion = CommandCompletion::duringPost();
    std::vector<CommandRule *> used;
    // With m_matchListsWhole set, a multi-text post is looked up once as its texts joined by " |
    // ". For example, ["CB INTERNAL", "MN"] becomes "CB INTERNAL | MN" and gives one step with
    // that joined text.
    const QStringList lookups =
        m_matchListsWhole && post.texts.size() > 1 ? QStringList{post.texts.join(QStringLiteral(" | "))} : post.texts;
    for (const QString &text : lookups) {
        CommandRule *rule = ruleFor(text);
        if (rule && rule->error()) {
            // A refused post leaves the script as it was, except for the refusing rule.
            for (CommandRule *r : used)
                r->unuse();
            rule->use();
            m_transcript.failure(QStringLiteral("CommandPost"), {command, wait, report}, *rule->error());
            throw *rule->error();
        }
        if (rule) {
            rule->use();
            used.push_back(rule);
        }
        // Each step holds a copy of the rule's answer or of the default answer, which finish
        // applies later.
        pending.steps.push_back({text, rule ? rule->answer() : m_defaultAnswer});
        const CommandCompletion own = rule && rule->completion() ? *rule->completion() : m_defaultCompletion;
        completion = completion.followedBy(own);
    }

    // Ids are assigned only after every text has passed its rules, so a refused post does not use
    // up an id.
    post.id = m_nextId++;
    const int32_t id = post.id;
    m_transcript.call(QStringLiteral("CommandPost"), {command, wait, report}, id);
    if (m_recordPosts)
        m_posts.push_back(post);
    pending.post = std::move(post);
    m_pending.push_back(std::move(pending));
    // The Pending is queued before schedule, because a DuringPost completion calls finish at once
    // and must find it.
    schedule(id, completion, Ending::Own);
    return id;
}

void ScriptedHost::commandPostPriority(const Variant &command)
{
    PostedCommand post;
    try {
        post.texts = commandTexts(command);
    } catch (const AutomationError &e) {
        m_transcript.failure(QStringLiteral("CommandPostPriority"), {command}, e);
        throw;
    }
    post.priority = true;
    // Rules are looked up first, so that a refused post changes nothing but its refusing rule.
    std::vector<CommandRule *> used;
    std::vector<HostAnswer> answers; // copies: an action may clear the rules
    // The post ends outstanding commands only if every matched rule says so, and texts with no
    // rule do not veto it. The last matching rule that has its own completion sets the timing.
    bool endsOutstanding = true;
    CommandCompletion ending = m_priorityCompletion;
    for (const QString &text : std::as_const(post.texts)) {
        CommandRule *rule = ruleFor(text);
        if (rule && rule->error()) {
            for (CommandRule *r : used)
                r->unuse();
            rule->use();
            m_transcript.failure(QStringLiteral("CommandPostPriority"), {command}, *rule->error());
            throw *rule->error();
        }
        // Unmatched texts get an empty answer, which changes nothing; CommandPost uses the default
        // answer instead.
        answers.push_back(rule ? rule->answer() : HostAnswer());
        if (rule) {
            rule->use();
            used.push_back(rule);
            endsOutstanding = endsOutstanding && rule->endsOutstanding();
            if (rule->completion())
                ending = *rule->completion();
        }
    }
    m_transcript.call(QStringLiteral("CommandPostPriority"), {command});
    if (m_recordPosts)
        m_posts.push_back(post);

    // A priority command runs at once, ahead of whatever is queued.
    for (qsizetype i = 0; i < post.texts.size(); ++i) {
        const HostAnswer &answer = answers[std::size_t(i)];
        answer.applyTo(m_core);
        if (answer.action())
            answer.action()(*this, post, post.texts[i]);
    }
    if (!endsOutstanding)
        return;
    // Ids are collected and marked as ending first, so schedule, which may finish commands at once
    // and erase them from m_pending, never runs while the loop walks m_pending.
    std::vector<int32_t> ids;
    for (Pending &p : m_pending)
        if (!p.ending) {
            p.ending = true;
            ids.push_back(p.post.id);
        }
    for (int32_t id : ids)
        schedule(id, ending, Ending::TakenOver);
}

void ScriptedHost::commandAbort(int32_t id)
{
    // Only the first matching command not already ending is taken over; an unknown or
    // already-ending id is logged and otherwise ignored.
    m_transcript.call(QStringLiteral("CommandAbort"), {id});
    for (Pending &p : m_pending)
        if (p.post.id == id && !p.ending) {
            p.ending = true;
            schedule(id, m_abortCompletion, Ending::TakenOver);
            return;
        }
}

void ScriptedHost::schedule(int32_t id, CommandCompletion completion, Ending how)
{
    switch (completion.kind()) {
    case CommandCompletion::Kind::DuringPost:
        finish(id, how);
        return;
    case CommandCompletion::Kind::NextPump:
        later(0, [this, id, how] { finish(id, how); });
        return;
    case CommandCompletion::Kind::AfterDelay:
        later(completion.delayMs(), [this, id, how] { finish(id, how); });
        return;
    // The command stays outstanding until complete, completeAll, an abort or a priority post ends
    // it.
    case CommandCompletion::Kind::Never:
        return;
    }
}

void ScriptedHost::later(qint64 delayMs, std::function<void()> work)
{
    // A deferral hook, when set, replaces the host's own queue, so a test can control when
    // deferred work runs.
    if (m_deferral)
        m_deferral(delayMs, std::move(work));
    else
        m_later.post(delayMs, std::move(work));
}

bool ScriptedHost::finish(int32_t id, Ending how)
{
    const auto it = std::find_if(m_pending.begin(), m_pending.end(),
                                 [id](const Pending &p) { return p.post.id == id; });
    // Returns false when the id is no longer pending, for example when a deferred finish arrives
    // after the command was already completed.
    if (it == m_pending.end())
        return false;
    // The command's own timing lost the race against an abort or a priority command.
    if (how == Ending::Own && it->ending)
        return false;
    // The entry is removed before answers and actions run, so an action that posts, aborts or
    // completes commands sees it gone and cannot finish it twice.
    Pending done = std::move(*it);
    m_pending.erase(it);
    // Forced completion through complete or completeAll still applies the answers; only a
    // take-over skips them.
    if (how != Ending::TakenOver) {
        // The host has its answers in place before it reports the command complete.
        for (const Step &step : done.steps) {
            step.answer.applyTo(m_core);
            if (step.answer.action())
                step.answer.action()(*this, done.post, step.text);
        }
    }
    notifyAgent(id);
    return true;
}

void ScriptedHost::notifyAgent(int32_t id)
{
    m_transcript.call(QStringLiteral("agent.CommandComplete"), {id});
    const DispatchPtr agent = m_agent; // the call may release the host's reference
    // Without an agent the completion is still logged and signalled.
    if (!agent) {
        emit commandCompleted(id);
        return;
    }
    Variant arg = id;
    // The error callback logs an AutomationError from the agent's CommandComplete as a failure of
    // agent.CommandComplete.
    runGuarded("ScriptedHost::CommandComplete",
               [&] { agent->invokeByName(u"CommandComplete", CallFlags, std::span<Variant>(&arg, 1)); },
               [&](const AutomationError &e) {
                   m_transcript.failure(QStringLiteral("agent.CommandComplete"), {id}, e);
               });
    emit commandCompleted(id);
}

// Ids come in posting order and include commands already marked as ending but not yet finished.
std::vector<int32_t> ScriptedHost::outstanding() const
{
    std::vector<int32_t> ids;
    for (const Pending &p : m_pending)
        ids.push_back(p.post.id);
    return ids;
}

bool ScriptedHost::isOutstanding(int32_t id) const
{
    return std::any_of(m_pending.begin(), m_pending.end(), [id](const Pending &p) { return p.post.id == id; });
}

bool ScriptedHost::complete(int32_t id) { return finish(id, Ending::Forced); }

void ScriptedHost::completeAll()
{
    // Iterates over a snapshot of ids, because each finish erases from m_pending and may run
    // actions that post more; commands posted during the loop are not completed.
    for (int32_t id : outstanding())
        finish(id, Ending::Forced);
}

void ScriptedHost::instructionAccumulator(const Variant &block)
{
    m_transcript.assignment(QStringLiteral("InstructionAccumulator"), block);
    m_blocks.push_back(block);
}

void ScriptedHost::agentComplete(const Variant &cancelled)
{
    m_transcript.call(QStringLiteral("AgentComplete"), {cancelled});
    const bool flag = cancelled.toBool();
    // m_agentCompleted receives the cancelled flag itself, not a plain completion marker.
    m_agentCompleted = flag;
    emit agentCompletedSignal(flag);
    // Termination is deferred to a later pump rather than run inside the agent's own AgentComplete
    // call.
    if (m_terminateOnComplete)
        later(0, [this] { runGuarded("ScriptedHost::terminateAgent", [this] { terminateAgent(); }); });
}

void ScriptedHost::monitorEventPost(const Variant &event, const Variant &data)
{
    m_transcript.call(QStringLiteral("MonitorEventPost"), {event, data});
    // Only the data is kept; the event number appears only in the transcript.
    m_monitorEventData.push_back(data);
}

} // namespace quorvane

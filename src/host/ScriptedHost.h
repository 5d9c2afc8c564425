#pragma once

#include "automation/AutomationError.h"
#include "automation/Dispatch.h"
#include "host/CommandCompletion.h"
#include "host/CommandRule.h"
#include "host/CoreDataState.h"
#include "host/HostAnswer.h"
#include "host/HostTranscript.h"
#include "host/PostedCommand.h"
#include "platform/DelayedCalls.h"

#include <QObject>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace quorvane {

class HostContextObject;

// A CMM host whose behaviour is scripted: it serves the context object an agent is initialized
// with and the core-data object the agent creates by name ("XobCoreData.XobCoreData"). A script
// decides, per command text, what the host answers and when it reports the command complete;
// everything it receives is written to a transcript.
//
// The host completes a command by calling CommandComplete(id) late-bound on its agent: the
// "Quorvane.Measure" object it created with startAgent, or any object attached with attachAgent.
// Completions that are not made inside a call arrive through the Qt event loop, so whoever waits
// for them has to pump it (as the agent does).
//
// Defaults: online, no DCC and no rotary table, language 1033, user key "Users\Operator", no
// program information file, every unscripted command succeeds (status 0) on the next pump, and
// aborts and priority commands end what is outstanding on the next pump.
class ScriptedHost : public QObject {
    Q_OBJECT
public:
    explicit ScriptedHost(QObject *parent = nullptr);
    ~ScriptedHost() override;
    ScriptedHost(const ScriptedHost &) = delete;
    ScriptedHost &operator=(const ScriptedHost &) = delete;

    // The host a new core-data object binds to: the most recently created one still alive.
    static ScriptedHost *current();
    // The live host with this process and handle (what the context hands out as
    // CommonDataProcess and CommonDataHandle), or none.
    static ScriptedHost *find(int32_t process, int32_t handle);

    // --- the objects it serves -------------------------------------------------------------
    // The context object handed to the agent; the same object for the host's lifetime.
    DispatchPtr context() const;
    // A core-data object bound to this host (what creation by class name yields).
    DispatchPtr createCoreData();
    CoreDataState &coreData() { return m_core; }
    const CoreDataState &coreData() const { return m_core; }

    // --- context answers -------------------------------------------------------------------
    void setLanguage(int32_t localeId) { m_language = localeId; }
    void setUserKey(QString key) { m_userKey = std::move(key); }
    void setProgramInformationFile(QString path) { m_programInformationFile = std::move(path); }
    // A boolean, or Null for a property the machine does not report. Names compare without case.
    void setMachineProperty(const QString &name, Variant value);
    void setDccAvailable(bool available) { setMachineProperty(QStringLiteral("DCCAvailable"), available); }
    void setOnline(bool online) { m_core.online = online; }
    // A host whose context object has no MonitorEventPost member.
    void setMonitorEventPostAvailable(bool available);
    bool monitorEventPostAvailable() const { return m_monitorEvents; }
    // Whether the core data's Initialize answers true.
    void setCoreDataAvailable(bool available) { m_coreDataAvailable = available; }
    bool coreDataAvailable() const { return m_coreDataAvailable; }
    // Makes every call of a member raise this error, or stops doing so. Context members go by
    // their name, core-data members by "XOB." and theirs ("XOB.S6A"); case does not matter.
    void setMemberError(const QString &member, std::optional<AutomationError> error);
    // Raises (and records) the error set for the member, if any; called by the served objects.
    void checkMember(const QString &member, std::span<const Variant> args);
    // A core-data read that answers `value` instead of the host's state, or raises `error`: a
    // host answering nonsense (a text where a number belongs, a result cell it does not have).
    struct ReadOverride {
        Variant value;
        std::optional<AutomationError> error;
    };
    // For "XOB." + a member name; `indexes` name one cell of an indexed member ("XOB.s", {2, 0}).
    // nullopt removes the override.
    void setReadOverride(const QString &member, const std::vector<int32_t> &indexes,
                         std::optional<ReadOverride> value);
    // The overridden answer of a read, if any; raises (and records) an overriding error.
    std::optional<Variant> overriddenRead(const QString &member, std::span<const Variant> args);

    int32_t language() const { return m_language; }
    const QString &userKey() const { return m_userKey; }
    const QString &programInformationFile() const { return m_programInformationFile; }
    Variant machineProperty(const QString &name) const;
    int32_t process() const;
    int32_t handle() const { return m_handle; }

    // --- the script --------------------------------------------------------------------------
    // Rules are tried in the order they were added; the first that matches and is not used up
    // decides. The reference stays valid until clearRules.
    CommandRule &on(const QString &text);
    CommandRule &onPattern(const QString &expression);
    void clearRules();
    // For texts no rule matches.
    void setDefaultAnswer(HostAnswer answer) { m_defaultAnswer = std::move(answer); }
    void setDefaultCompletion(CommandCompletion completion) { m_defaultCompletion = completion; }
    // When CommandAbort ends the aborted command, and when a priority command without a rule
    // of its own ends the outstanding ones.
    void setAbortCompletion(CommandCompletion completion) { m_abortCompletion = completion; }
    void setPriorityCompletion(CommandCompletion completion) { m_priorityCompletion = completion; }
    // On: a posted list is matched as one text, its elements joined by " | " ("CB INTERNAL | MN"),
    // and the rule that matches it answers and times the whole post. Off (the default): each
    // element is matched on its own.
    void setMatchListsWhole(bool on) { m_matchListsWhole = on; }
    // The id the next post gets (ids count up from there).
    void setNextCommandId(int32_t id) { m_nextId = id; }

    // --- the agent ---------------------------------------------------------------------------
    void attachAgent(DispatchPtr agent) { m_agent = std::move(agent); }
    const DispatchPtr &agent() const { return m_agent; }
    // As a host starts an agent: creates it by class name, attaches it and calls
    // Initialize(context, command string). Returns Initialize's answer; errors propagate.
    bool startAgent(const QString &commandString, const QString &progId = QStringLiteral("Quorvane.Measure"));
    // Calls the agent's Terminate; the reference is kept until releaseAgent, as the agent may
    // still be unwinding a wait.
    void terminateAgent();
    void releaseAgent() { m_agent.reset(); }
    // Calls Terminate on the next pump after AgentComplete, as a host does.
    void setTerminateOnAgentComplete(bool on) { m_terminateOnComplete = on; }
    // The flag of the last AgentComplete, if any came.
    std::optional<bool> agentCompleted() const { return m_agentCompleted; }

    // --- work the host does later ----------------------------------------------------------
    // Runs `work` after `delayMs` of the current TickSource (0: at the next pass through the
    // event loop). A host whose event loop is not its own (one driven from another process)
    // hands each piece of work to whoever decides when it runs; none: this process's loop.
    using Deferral = std::function<void(qint64 delayMs, std::function<void()> work)>;
    void setDeferral(Deferral deferral) { m_deferral = std::move(deferral); }

    // --- outstanding commands ----------------------------------------------------------------
    std::vector<int32_t> outstanding() const;
    bool isOutstanding(int32_t id) const;
    // Completes a command now, with its scripted answers. False when it is not outstanding.
    bool complete(int32_t id);
    // Completes every outstanding command now, oldest first.
    void completeAll();

    // --- what it received --------------------------------------------------------------------
    QStringList transcript() const { return m_transcript.lines(); }
    HostTranscript &transcriptLog() { return m_transcript; }
    void clearTranscript() { m_transcript.clear(); }
    // Off: nothing is recorded (for benchmarks and long simulations).
    void setRecording(bool on) { m_transcript.setEnabled(on); m_recordPosts = on; }
    // On: property reads of the context and the core data are recorded too.
    void setRecordReads(bool on) { m_recordReads = on; }
    bool recordReads() const { return m_recordReads && m_transcript.enabled(); }
    const std::vector<PostedCommand> &posts() const { return m_posts; }
    const std::vector<Variant> &instructionBlocks() const { return m_blocks; }
    const std::vector<Variant> &monitorEvents() const { return m_monitorEventData; }

    // --- members of the context object (called through it) ---------------------------------
    int32_t commandPost(const Variant &command, const Variant &wait, const Variant &report);
    void commandPostPriority(const Variant &command);
    void commandAbort(int32_t id);
    void instructionAccumulator(const Variant &block);
    void agentComplete(const Variant &cancelled);
    void monitorEventPost(const Variant &event, const Variant &data);

signals:
    // After the host called the agent's CommandComplete.
    void commandCompleted(int32_t id);
    void agentCompletedSignal(bool cancelled);

private:
    struct Step {
        QString text;
        HostAnswer answer; // a copy: rules may be cleared while the command is outstanding
    };
    // Own: the command's scripted timing; TakenOver: an abort or a priority command ends it
    // without answers; Forced: the test completes it now, with answers.
    enum class Ending { Own, TakenOver, Forced };
    struct Pending {
        PostedCommand post;
        std::vector<Step> steps;
        bool ending = false; // an abort or priority command has taken it over
    };

    static QStringList commandTexts(const Variant &command);
    CommandRule *ruleFor(const QString &text);
    void schedule(int32_t id, CommandCompletion completion, Ending how);
    void later(qint64 delayMs, std::function<void()> work);
    bool finish(int32_t id, Ending how);
    void notifyAgent(int32_t id);

    std::shared_ptr<HostContextObject> m_context;
    CoreDataState m_core;
    int32_t m_language = 1033;
    QString m_userKey = QStringLiteral("Users\\Operator");
    QString m_programInformationFile;
    std::map<QString, Variant> m_machineProperties; // upper-cased names
    std::map<QString, AutomationError> m_memberErrors; // upper-cased names
    std::map<QString, ReadOverride> m_readOverrides;    // upper-cased names with their indexes
    bool m_monitorEvents = true;
    bool m_coreDataAvailable = true;
    int32_t m_handle;

    std::deque<CommandRule> m_rules;
    HostAnswer m_defaultAnswer = HostAnswer::ok();
    CommandCompletion m_defaultCompletion = CommandCompletion::nextPump();
    CommandCompletion m_abortCompletion = CommandCompletion::nextPump();
    CommandCompletion m_priorityCompletion = CommandCompletion::nextPump();
    int32_t m_nextId = 1;
    bool m_matchListsWhole = false;
    std::vector<Pending> m_pending; // in posting order
    DelayedCalls m_later;
    Deferral m_deferral;

    DispatchPtr m_agent;
    bool m_terminateOnComplete = false;
    std::optional<bool> m_agentCompleted;

    HostTranscript m_transcript;
    bool m_recordPosts = true;
    bool m_recordReads = false;
    std::vector<PostedCommand> m_posts;
    std::vector<Variant> m_blocks;
    std::vector<Variant> m_monitorEventData;
};

} // namespace quorvane

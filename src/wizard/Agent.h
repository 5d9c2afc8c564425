#pragma once

#include "automation/Dispatch.h"
#include "interfaces/CoreData.h"
#include "interfaces/FeatureLibrary.h"
#include "interfaces/HostContext.h"
#include "wizard/AgentState.h"
#include "wizard/CommandChannel.h"
#include "wizard/ServiceObjects.h"

#include <memory>

namespace quorvane {

class WizardWindow;

// The agent as the wizard engine sees it: the state of the measurement, the command channel,
// the service objects and the window. The public automation class implements it; a test can
// implement it too. The rules that only read and write that state (the derived members, point
// deletion, the error report, the run of the steps) live here once, for every implementation.
class Agent {
public:
    virtual ~Agent() = default;

    virtual AgentState &state() = 0;
    virtual CommandChannel &channel() = 0;
    virtual ServiceObjects &services() = 0;
    // The process's wizard window bound to this agent, or nothing.
    virtual std::shared_ptr<WizardWindow> window() const = 0;
    // The agent as an automation object (what it hands to objects that call it back by name).
    virtual DispatchPtr automationObject() = 0;

    const AgentState &state() const { return const_cast<Agent *>(this)->state(); }
    // The window the steps show their pages in; raises 91 when there is none, as a call through
    // an unset object does.
    WizardWindow &requireWindow();
    HostContext context() { return channel().context(); }
    bool Terminating() { return channel().Terminating(); }
    CommandChannel::Requests &requests() { return channel().requests(); }

    // Typed views of the service objects, created on first use.
    CoreData coreData() { return CoreData(services().XOB(*this)); }
    FeatureLibrary featureLibrary() { return FeatureLibrary(services().VRD(*this)); }

    // Runs the wizard: the steps in order until one completes the measurement, Cancel ends it, or
    // the agent terminates. Every error a step raises (an automation error or any other
    // exception) ends it with message 41026 and a cancelled completion; nothing leaves without
    // the host being told, unless the host has ended the agent.
    void MainThread();

    // Reports a failure to the host as monitor event 9; never fails itself.
    void ReportError(int32_t number, const QString &source, const QString &description);
    // ReportError with the agent's own number and source and the text of `messageId`.
    void ReportAgentError(int32_t messageId);

    // Derived members. Each host call is made, in order, as a host observes it: no operand is
    // skipped because an earlier one already decided the result.
    bool RotaryTable();
    bool DCCAvailable();
    bool AllowDCC();
    bool AutoPlaneAllowed();
    bool AutoMode() const { return state().feature.mode == 1; }
    bool TeachMode() const { return state().feature.process == 1; }
    bool SkipMode() const { return state().feature.process == 2; }
    bool AutoPlane() const { return state().ActivePlane == QLatin1String("AUTO"); }
    QString ClearDirection();
    QString LinearFormat();
    QString AngularFormat();

    void SetActivePlane(int16_t value);
    void SetProbeCompType(int16_t value);
    void DeletePoint();
    void ResetTeach();
    // Inserts an instruction into the feature library's command list before the first record
    // that carries an insertion key.
    void InternalInsertCommand(const QString &text, int16_t kind);

    static QString errorSource() { return QStringLiteral("Quorvane.Measure"); }
};

} // namespace quorvane

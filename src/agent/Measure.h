#pragma once

#include "automation/DispatchObject.h"
#include "interfaces/CoreData.h"
#include "interfaces/FeatureLibrary.h"
#include "interfaces/HostContext.h"
#include "wizard/FeatureSettings.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace quorvane {

class WizardWindow;

// The public agent class "Quorvane.Measure": one object carries one feature measurement. The
// host initializes it with its context object and a command string; the wizard window's timer
// then starts MainThread; every command reaches the host through the channel members
// (InternalSendCommand and friends); Terminate ends it at any time.
class Measure : public DispatchObject<Measure> {
public:
    // An instruction recorded in teach mode, inserted into the command list after it is made.
    struct PendingInsert {
        QString text;
        int16_t kind = 0;
    };

    // The state of one measurement. Booleans are plain here and -1/0 at the automation boundary.
    struct State {
        int16_t Step = 0;
        // Type, key, title, point counts, mode, process and probe compensation: what choosing
        // the feature sets and what is remembered between measurements.
        FeatureState feature;
        QString Prompt;
        QString ProbeCompType = QStringLiteral("off");
        QString ActivePlane;
        bool OkToBack = false;
        bool Advance = false;
        bool Back = false;
        bool Cancel = false;
        bool Drive = false;
        bool Busy = false;
        bool Terminating = false;
        int32_t CommandId = 0;
        bool IncludeReport = true;
        bool ActualsOnly = false;
        bool MeasureOnly = false;
        bool TeachNonQualify = false;
        bool QualifyPoint = false;
        bool QualifyChanged = false;
        bool TeachToggled = false;
        std::vector<PendingInsert> PendingInserts;
    };

    // The step routines of the wizard (set-up, measure, teach, extras, compute, commands,
    // finish). MainThread runs them; until a step machine is installed it has none to run.
    class Steps {
    public:
        virtual ~Steps() = default;
        // Runs step 1..7 and returns true when the measurement is complete.
        virtual bool run(Measure &agent, int16_t step) = 0;
    };
    using StepsFactory = std::function<std::unique_ptr<Steps>()>;
    static void setStepsFactory(StepsFactory factory);

    Measure();
    ~Measure() override;

    static const DispatchTable<Measure> &dispatchTable();
    QString errorSource() const override { return QStringLiteral("Quorvane.Measure"); }

    // Lifecycle.
    bool Initialize(const DispatchPtr &context, const QString &command);
    void Terminate();
    void MainThread();

    // Command channel.
    void InternalSendCommand(Variant &command, const Variant &reportFlag = Variant::missing());
    void CommandComplete(int32_t id);
    bool CallbackSendCommand(const Variant &command);
    void InternalPostPriority(const Variant &command);
    void InternalInsertCommand(const QString &text, int16_t kind);
    void PostPriorityAndWait(const Variant &command);
    void PostInstructions(const Variant &block);
    void AbortCommand(int32_t id);
    void PostAgentComplete(bool cancelled);
    void WaitForButton();
    void PostEnable();
    void PostDisable();

    // Service objects, created on first request.
    DispatchPtr XOB();
    DispatchPtr VRD();
    DispatchPtr KeyPad();
    DispatchPtr TolScheme();
    DispatchPtr Report() const { return m_report; }
    void setReport(DispatchPtr report) { m_report = std::move(report); }
    DispatchPtr CallbackCommon() const { return m_coreData; }

    // Typed views of the host objects for the engine.
    HostContext context() const { return HostContext(m_context); }
    CoreData coreData() { return CoreData(XOB()); }
    FeatureLibrary featureLibrary() { return FeatureLibrary(VRD()); }

    // Derived members.
    bool RotaryTable() const;
    bool DCCAvailable() const;
    bool AutoMode() const { return m_state.feature.mode == 1; }
    bool TeachMode() const { return m_state.feature.process == 1; }
    bool SkipMode() const { return m_state.feature.process == 2; }
    bool AutoPlane() const { return m_state.ActivePlane == QLatin1String("AUTO"); }
    bool AutoPlaneAllowed();
    bool AllowDCC();
    void SetActivePlane(int16_t value);
    void SetProbeCompType(int16_t value);
    void DeletePoint();
    void ResetTeach();
    void ShowSelf();
    QString LinearFormat();
    QString AngularFormat();
    QString ClearDirection();

    // Reports a failure to the host as monitor event 9; never fails itself.
    void ReportError(int32_t number, const QString &source, const QString &description);

    State &state() { return m_state; }
    const State &state() const { return m_state; }
    const QString &commandString() const { return m_commandString; }
    std::shared_ptr<WizardWindow> window() const;

private:
    void Cleanup();
    bool hostReachable() const { return !m_state.Terminating && m_context; }
    void clearInterrupts();
    bool interrupted() const;

    State m_state;
    QString m_commandString;
    DispatchPtr m_context;
    DispatchPtr m_coreData;
    DispatchPtr m_keyPad;
    DispatchPtr m_tolScheme;
    DispatchPtr m_report;
};

} // namespace quorvane

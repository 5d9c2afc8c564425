/*
 * Runs the seven measurement steps that run dispatches. Each step works through the agent's state,
 * window, command channel and feature library, and a step that gets through stores the next step
 * number in state.Step. Only step 7 returns true, and only when the operator did not ask to go
 * back. After a post to the host or a wait, steps check ended() and return false with Step
 * unchanged, so nothing released by a cancel or termination is touched. Teach inserts queued in
 * step 3 are inserted when step 6 makes the command list. Step 7 sends the records appended during
 * it and hands the finished feature block to the host.
 */
#include "wizard/StepMachine.h"

#include "automation/AutomationError.h"
#include "interfaces/ReportFacade.h"
#include "platform/EventBoundary.h"
#include "platform/MessageBoxService.h"
#include "platform/RegEntry.h"
#include "platform/ResStrings.h"
#include "platform/ScreenPointer.h"
#include "results/FeatureNames.h"
#include "wizard/Agent.h"
#include "wizard/AgentProcess.h"
#include "interfaces/CommandText.h"
#include "wizard/FeatureCatalogue.h"
#include "wizard/FeatureSequences.h"
#include "wizard/PointAcquisition.h"
#include "wizard/TeachRecorder.h"
#include "wizard/WizardWindow.h"
#include "wizard/WizardMessages.h"

namespace quorvane {

namespace {

constexpr int16_t ExclamationOk = 48;
constexpr int16_t CriticalOkCancel = 17;
constexpr int16_t PlainOk = 0;
constexpr int32_t SequenceFailed = 41027;
constexpr int32_t CommandListFailed = 41028;     // code 1
constexpr int32_t CommandListFailed2 = 41053;    // codes 2, 3, 4 follow on
constexpr int32_t CommandListFailedCode = 41056; // code 5 or more, with the code
constexpr int32_t FeatureNameRefused = 40072;
constexpr int16_t FeatureNameRecordKind = 1;
// The code of the finished feature's instruction block.
const QString FinishedFeatureBlock = QStringLiteral("3");

// True after the operator cancelled or the host began terminating the agent; steps then return
// false at once.
bool ended(Agent &agent) { return agent.requests().Cancel || agent.Terminating(); }

// Reads the library's command list up to its end, so later reads see only what is appended.
void skipRecords(const FeatureLibrary &library)
{
    Variant record;
    // The body is empty on purpose: only the advance of the read position matters.
    while (library.getNextRecord(record)) {
    }
}

// The texts of the records from the library's read position on that the host is sent. Only a
// record's flags and text are read: its key may be anything, a text or Null too.
QStringList postedRecords(const FeatureLibrary &library)
{
    QStringList texts;
    Variant record;
    while (library.getNextRecord(record)) {
        if (commandtext::IsPostedRecord(FeatureLibrary::flagsOf(record)))
            texts << FeatureLibrary::textOf(record);
    }
    return texts;
}

bool toleranceGuess(const QString &userKey)
{
    bool guess = false;
    // If the key cannot be opened or read, the error is swallowed and the guess stays false.
    ignoringErrors([&] {
        RegEntry key;
        key.OpenKey(userKey);
        guess = key.GetBoolean(QStringLiteral("ToleranceGuess"));
    });
    return guess;
}

} // namespace

bool StepMachine::run(Agent &agent, int16_t step)
{
    switch (step) {
    case 1: return StepInitialize(agent);
    case 2: return StepMeasure(agent);
    case 3: return StepTeach(agent);
    case 4: return StepExtras(agent);
    case 5: return StepCompute(agent);
    case 6: return StepCommands(agent);
    case 7: return StepFinish(agent);
    // An unknown step number does nothing and leaves Step unchanged.
    default: return false;
    }
}

bool StepMachine::StepInitialize(Agent &agent)
{
    AgentState &s = agent.state();
    FeatureState &feature = s.feature;
    s.OkToBack = false;
    feature.probeComp = true;

    const CoreData core = agent.coreData();
    // The host's s1 is lowered by one before it becomes the active plane; for example, s1 = 1
    // gives plane 0.
    agent.SetActivePlane(int16_t(core.s1() - 1));

    // Both machine questions are asked, in this order, whatever the first answer.
    const bool online = core.mpOnLine();
    const bool dcc = agent.DCCAvailable();
    // Online with DCC gives mode 1 and process 0, raised to 1 for a feature type that always
    // teaches. MeasureOnly is tested last, so it forces process 0 even then. Online without DCC
    // gives 0/0, and offline gives 0/2.
    if (online && dcc) {
        feature.mode = 1;
        feature.process = 0;
        if (AlwaysTeach(feature.featureType))
            feature.process = 1;
        if (s.MeasureOnly)
            feature.process = 0;
    } else if (online) {
        feature.mode = 0;
        feature.process = 0;
    } else {
        feature.mode = 0;
        feature.process = 2;
    }

    const FeatureLibrary library = agent.featureLibrary();
    library.newFeature(feature.featureType);
    library.setLinearResolution(core.s6a(1));
    library.setInchMode(core.inches());
    library.setProbeCompState(feature.probeComp);
    library.setAutoMode(agent.AutoMode());
    library.setScanMode(false);
    // Altitude, clearance and teach mode are sent only in auto mode; otherwise the library gets
    // the prompt.
    if (agent.AutoMode()) {
        library.setAltitude(core.altitude());
        library.setClearance(core.clearance());
        library.setTeachMode(agent.TeachMode());
    } else {
        library.setPrompt(s.Prompt);
    }
    if (!agent.AutoPlane())
        library.setActivePlane(s.ActivePlane);

    // Drive moves are recorded only when the agent neither skips nor needs offline extras, and DCC
    // is allowed or the agent is teaching.
    if (!agent.SkipMode() && !PointAcquisition::OfflineExtrasNeeded(agent)) {
        if (agent.AllowDCC() || agent.TeachMode()) {
            agent.requireWindow().PageLoad(1);
            PointAcquisition(agent).RecordDriveMoves();
            if (ended(agent))
                return false;
        }
    }
    s.Step = 2;
    return false;
}

bool StepMachine::ExtrasLoop(Agent &agent, bool leaveOnTeachToggle, bool *teachToggled)
{
    // Each pass that needs unconfirmed offsets shows the extras and waits for a button. The cancel
    // and termination test comes first on every pass, so a wait that a cancel ended leaves with
    // false.
    for (;;) {
        if (ended(agent))
            return false;
        // The toggle is tested before the offsets, so it leaves the loop even while offsets are
        // still unconfirmed.
        if (leaveOnTeachToggle && agent.requests().TeachToggled) {
            if (teachToggled)
                *teachToggled = true;
            return true;
        }
        if (ExtrasNeeded(agent.state().feature.featureType) && !PointAcquisition::ConfirmOffsets(agent)) {
            agent.requireWindow().SetExtras();
            agent.channel().WaitForButton();
            continue;
        }
        return true;
    }
}

bool StepMachine::StepMeasure(Agent &agent)
{
    AgentState &s = agent.state();
    s.OkToBack = false;
    s.TeachNonQualify = false;
    if (!agent.TeachMode() && !agent.SkipMode() && !PointAcquisition::OfflineExtrasNeeded(agent)) {
        s.feature.pointsTaken = 0;
        WizardWindow &win = agent.requireWindow();
        win.PageLoad(2);
        win.SetCancelEnabled(false);
        // Start-of-measurement is posted and awaited before the window is told initialization is
        // complete; a cancel during that post ends the step.
        agent.channel().InternalSendCommand(commandtext::ToVariant(commandtext::StartOfMeasurement()), true);
        if (ended(agent))
            return false;
        agent.requireWindow().InitComplete();
        PointAcquisition(agent).AcquirePoints();
        bool teachToggled = false;
        if (!ExtrasLoop(agent, true, &teachToggled))
            return false;
        if (teachToggled)
            DropTouches(agent); // the touches are taught afresh in step 3
    }
    s.Step = 3;
    return false;
}

bool StepMachine::StepTeach(Agent &agent)
{
    AgentState &s = agent.state();
    s.OkToBack = false;
    if (agent.TeachMode() && !PointAcquisition::OfflineExtrasNeeded(agent)) {
        s.feature.pointsTaken = 0;
        s.PendingInserts.clear();
        WizardWindow &win = agent.requireWindow();
        win.PageLoad(3);
        win.SetCancelEnabled(false);
        s.TeachNonQualify = false;
        CommandChannel &channel = agent.channel();
        // For unqualified touches the host is asked for its teach mode. Only termination is tested
        // here, because the next post is followed by the full ended() test.
        if (!PointAcquisition::TouchesQualified(agent.context().userKey())) {
            channel.InternalSendCommand(commandtext::TeachModeQuery(), false);
            if (agent.Terminating())
                return false;
            // The host's answer is read from s7: 2 or more selects TeachPoints, anything lower
            // TeachQualifyPoints.
            if (agent.coreData().s7() >= 2)
                s.TeachNonQualify = true;
        }
        channel.InternalSendCommand(commandtext::ToVariant(commandtext::StartOfMeasurement()), true);
        if (ended(agent))
            return false;
        agent.requireWindow().InitComplete();
        TeachRecorder recorder(agent);
        if (s.TeachNonQualify)
            recorder.TeachPoints();
        else
            recorder.TeachQualifyPoints();
        bool teachToggled = false;
        if (!ExtrasLoop(agent, true, &teachToggled))
            return false;
        if (teachToggled) {
            // The operator left teach mode: the touches are measured without teaching, and
            // nothing taught in the abandoned pass may reach the part program.
            DropTouches(agent);
            s.PendingInserts.clear();
            s.Step = 2;
            return false;
        }
    }
    s.Step = 4;
    return false;
}

bool StepMachine::StepExtras(Agent &agent)
{
    agent.state().OkToBack = false;
    agent.requireWindow().SetPointer(ScreenPointer::Hourglass);
    if (PointAcquisition::OfflineExtrasNeeded(agent)) {
        agent.requireWindow().PageLoad(4);
        agent.channel().WaitForButton();
        // With leaveOnTeachToggle false, a teach toggle does not leave the loop in this step.
        if (!ExtrasLoop(agent, false, nullptr))
            return false;
    }
    agent.state().Step = 5;
    return false;
}

bool StepMachine::StepCompute(Agent &agent)
{
    agent.state().OkToBack = false;
    agent.requireWindow().SetPointer(ScreenPointer::Hourglass);
    const bool built = ComputeFeature(agent);
    // Cancel or termination wins over the build result. On a failed build the touches are dropped
    // and the step goes back to 2, unless the agent is terminating, when Step stays as it is.
    if (ended(agent))
        return false;
    if (!built) {
        ShowMessageBox(GetResString(SequenceFailed), Variant(ExclamationOk), Variant(agent.requireWindow().Caption()));
        if (!agent.Terminating()) {
            DropTouches(agent);
            agent.state().Step = 2;
        }
        return false;
    }
    // Feature data is computed only after a successful build.
    agent.featureLibrary().computeFeatureData();
    agent.state().Step = 6;
    return false;
}

void StepMachine::DropTouches(Agent &agent)
{
    // The library counts every touch it was handed, so a new pass must start without the
    // abandoned one's: otherwise its count never equals the points needed again and the touch
    // loop ends early or never. Its own count decides, not PointsTaken, which a host can put.
    const FeatureLibrary library = agent.featureLibrary();
    // deletePoint returns the count left. Three touches give 2, then 1, then 0, so pointsTaken
    // ends at 0. A library answering 2 twice stops the loop with pointsTaken 2.
    int32_t left = library.deletePoint();
    while (left > 0) {
        const int32_t next = library.deletePoint();
        if (next >= left)
            break; // a library that keeps its points cannot be emptied this way
        left = next;
    }
    agent.state().feature.pointsTaken = left;
}

bool StepMachine::StepCommands(Agent &agent)
{
    AgentState &s = agent.state();
    s.OkToBack = true;
    const int16_t result = Variant(agent.featureLibrary().makeCommandList(s.feature.pointsNeeded)).toInt16();
    // A result of zero or less means the list was made; only then are the queued teach inserts
    // applied and step 7 chosen.
    if (result <= 0) {
        // Copied first: an insertion calls the library, and nothing may change the list meanwhile.
        const std::vector<PendingInsert> inserts = s.PendingInserts;
        for (const PendingInsert &insert : inserts)
            agent.InternalInsertCommand(insert.text, insert.kind);
        s.Step = 7;
        return false;
    }
    // Result 1 shows message 41028; 2, 3 and 4 show 41053, 41054 and 41055; 5 or more shows 41056
    // formatted with the result itself.
    const QString text = result >= 5 ? FormatResString(CommandListFailedCode, result)
                         : result == 1 ? GetResString(CommandListFailed)
                                       : GetResString(CommandListFailed2 + (result - 2));
    ShowMessageBox(text, Variant(CriticalOkCancel), Variant(agent.requireWindow().Caption()));
    // Step stays unchanged; setting Cancel makes the failure end the measurement.
    if (!agent.Terminating())
        agent.requests().Cancel = true;
    return false;
}

bool StepMachine::RunReport(Agent &agent, QString &featureName, bool &back)
{
    const auto &factory = AgentProcess::collaborators().report;
    // Unlike the other failures here, a missing report factory raises an automation error instead
    // of returning false.
    if (!factory)
        AutomationError::raise(errors::CannotCreateObject, Agent::errorSource());
    ServiceObjects &services = agent.services();
    services.setReport(factory());
    const ReportFacade report(services.Report());
    // Both exits call release, so the held report is empty afterwards and releaseReportAndKeyPad
    // finds no report left to terminate.
    const auto release = [&] {
        report.terminate();
        services.setReport(nullptr);
    };
    report.initialize(agent.automationObject());
    report.setGuess(toleranceGuess(agent.context().userKey()));
    report.internalSetup();

    const AgentState &s = agent.state();
    report.setInclude(u"IncludeFeatureName", true);
    report.setInclude(u"IncludeFeatureType", true);
    report.setInclude(u"IncludeSequence", true);
    report.setInclude(u"IncludeIDData", false);
    report.setInclude(u"IncludeValues", true);
    report.setInclude(u"IncludeColHeadings", true);
    report.setInclude(u"IncludeGraph", !s.ActualsOnly);
    report.setActualsOnly(s.ActualsOnly);

    // With ActualsOnly the results page is not shown, the step does not wait for the operator, and
    // the graph is left out of the report.
    if (!s.ActualsOnly) {
        agent.requireWindow().PageLoad(7);
        agent.channel().WaitForButton();
    }
    if (ended(agent)) {
        release();
        return false;
    }
    // Back is read from the request that ended the wait, before finishProcessing runs.
    back = agent.requests().Back;
    report.finishProcessing();
    featureName = report.featureName();
    release();
    return true;
}

bool StepMachine::StepFinish(Agent &agent)
{
    AgentState &s = agent.state();
    const FeatureLibrary library = agent.featureLibrary();
    QString featureName;
    // The list is read to its end here, so postedRecords below sees only the name record or the
    // report's records appended in this step.
    skipRecords(library);

    bool back = false;
    if (s.IncludeReport) {
        if (!RunReport(agent, featureName, back))
            return false;
    } else {
        // Without a report, the name comes from the program information file and s4. An
        // appendRecord result of 0 means the record was refused; the message is shown and the step
        // goes on with that name.
        featureName = NextFeatureName(agent.context().programInformationFile(), agent.coreData().s4());
        if (library.appendRecord(FeatureNameRecordKind, commandtext::FeatureNameRecord(featureName)) == 0)
            ShowMessageBox(GetResString(FeatureNameRefused), Variant(PlainOk),
                           GetResString(wizardmessages::ErrorTitle));
    }

    for (const QString &text : postedRecords(library)) {
        agent.channel().InternalSendCommand(text, true);
        // The host that ended the agent has had the library released with it.
        if (agent.Terminating())
            return false;
    }

    // The finished list is read twice from its start: once to count the posted records and once to
    // collect them.
    if (!s.MeasureOnly) {
        library.finishCommandList();
        library.resetCommandList();
        const qsizetype count = postedRecords(library).size();
        library.resetCommandList();
        // The block has room for the records counted; a list that changed between the reads
        // cannot make it longer, and leaves empty texts where it became shorter.
        QStringList records = postedRecords(library).mid(0, count);
        // If the count was 4 and the second read yields 3 texts, one empty text is added; if it
        // yields 5, mid has already cut the list to 4.
        while (records.size() < count)
            records << QString();
        agent.channel().PostInstructions(commandtext::ToVariant(commandtext::FeatureBlock(featureName, records)));
    }

    // Going back restarts at step 1 with no points taken; returning true only here ends the
    // measurement.
    if (back) {
        s.Step = 1;
        s.feature.pointsTaken = 0;
        return false;
    }
    return true;
}

} // namespace quorvane

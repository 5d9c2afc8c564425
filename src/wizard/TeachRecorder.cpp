/*
 * Runs the teach step's touch loops. Each pass posts a query to the host, reads the answer from
 * core data, and turns it into an absolute move or a touch record, which append queues on the
 * agent state's PendingInserts. takePoint passes each touch to the feature library. A loop returns
 * once the library's count reaches the points needed, or after a cancel or termination. A loop
 * left through an operator request either closes the host's touch query (TeachPoints) or aborts
 * the current command (TeachQualifyPoints).
 */
#include "wizard/TeachRecorder.h"

#include "automation/AutomationError.h"
#include "platform/ResStrings.h"
#include "platform/ScreenPointer.h"
#include "wizard/Agent.h"
#include "interfaces/CommandText.h"
#include "wizard/WizardWindow.h"

#include <optional>

namespace quorvane {

namespace {

constexpr int32_t TeachPrompt = 41045;
// The host's status after the teach query when the operator asked to record the position.
constexpr int32_t RecordPosition = -88;
// s7 after "PB" when the probe took a touch.
constexpr double TouchTaken = 2;

void append(AgentState &state, const std::optional<commandtext::TeachRecord> &record)
{
    // A missing record, or one with empty text, is not queued.
    if (record && !record->text.isEmpty())
        state.PendingInserts.push_back({record->text, record->kind});
}

} // namespace

bool TeachRecorder::takePoint()
{
    Agent &a = m_agent;
    const CoreData core = a.coreData();
    // Snapshot is read before the point is added, and core data is reset only after the window has
    // been told of the point.
    const bool snapshot = core.snapshot();
    FeatureState &feature = a.state().feature;
    // The library's own count becomes pointsTaken, not a local increment.
    feature.pointsTaken = a.featureLibrary().addPoint(core.s7(), core.s8(), core.s10());
    a.requireWindow().MeasureComplete(true);
    if (snapshot)
        core.reset();
    // True when the library's count equals the points needed, for example 4 of 4.
    return feature.pointsTaken == feature.pointsNeeded;
}

void TeachRecorder::TeachPoints()
{
    Agent &a = m_agent;
    CommandChannel &channel = a.channel();
    const CommandChannel::Requests &r = channel.requests();
    a.requireWindow().SetPointer(ScreenPointer::ArrowHourglass);
    bool done = false;
    for (;;) {
        channel.InternalSendCommand(commandtext::TeachTouchQuery(), false);
        if (channel.Terminating())
            return;
        // Back ends this loop too, but the qualify loop does not test it.
        if (r.Cancel || r.Back || r.Advance || r.TeachToggled)
            break;
        const CoreData core = a.coreData();
        const int32_t status = core.s0();
        std::optional<commandtext::TeachRecord> entry;
        // The delete request removes the last touch from both the window and the host.
        // RecordPosition queues a move to the queried position. Any other negative status closes
        // the query and finishes. A status of zero or more is a touch.
        if (status == commandtext::DeleteRequestedStatus) {
            a.requireWindow().DeletePoint();
            channel.InternalSendCommand(commandtext::DeleteTaughtTouch(), false);
        } else if (status == RecordPosition) {
            channel.InternalSendCommand(commandtext::QueryPosition());
            if (channel.Terminating())
                return;
            entry = commandtext::AbsoluteMove(core.s8(), core.s10(), core.s11(), a.LinearFormat());
        } else if (status < 0) {
            channel.PostPriorityAndWait(commandtext::CloseTouchQuery());
            done = true;
        } else {
            const AgentState &s = a.state();
            entry = commandtext::TouchRecord(s.feature.featureType, s.feature.probeComp, core.s7(), core.s8(),
                                             core.s10(), s.ProbeCompType, s.ActivePlane, a.LinearFormat());
            if (!entry)
                channel.InternalSendCommand(commandtext::TouchNotRecorded());
            if (channel.Terminating())
                return;
            done = takePoint() || done;
        }
        append(a.state(), entry);
        // These exits skip the close below: it runs only after the break above, and a negative
        // status has already posted its own close.
        if (r.Cancel || channel.Terminating() || done)
            return;
    }
    channel.PostPriorityAndWait(commandtext::CloseTouchQuery());
}

void TeachRecorder::TeachQualifyPoints()
{
    Agent &a = m_agent;
    CommandChannel &channel = a.channel();
    CommandChannel::Requests &r = channel.requests();
    a.requireWindow().SetPointer(ScreenPointer::ArrowHourglass);
    const QString prompt = commandtext::OperatorPrompt(GetResString(TeachPrompt));
    bool done = false;
    for (;;) {
        channel.InternalSendCommand(prompt, true);
        if (channel.Terminating())
            return;
        if (r.Cancel || r.Advance || r.TeachToggled)
            break;
        const CoreData core = a.coreData();
        // The answer is upper-cased, so "d" and "D" match. D records the position, P takes a probe
        // touch, R asks again with nothing queued, and anything else cancels.
        const QString answer = core.s0d().toUpper();
        std::optional<commandtext::TeachRecord> entry;
        if (answer == u"D") {
            channel.InternalSendCommand(commandtext::QueryPosition());
            if (channel.Terminating())
                return;
            entry = commandtext::AbsoluteMove(core.s8(), core.s10(), core.s11(), a.LinearFormat());
        } else if (answer == u"P") {
            channel.InternalSendCommand(commandtext::ProbeTouch());
            if (channel.Terminating())
                return;
            // Only when s7 shows a touch is the result read; its coordinates come from s(2,0),
            // s(3,0) and s(4,0) after ReadTouchResult.
            if (core.s7() == TouchTaken) {
                channel.InternalSendCommand(commandtext::ReadTouchResult());
                if (channel.Terminating())
                    return;
                const AgentState &s = a.state();
                entry = commandtext::TouchRecord(s.feature.featureType, s.feature.probeComp,
                                                 core.s(2, 0).toDouble(), core.s(3, 0).toDouble(),
                                                 core.s(4, 0).toDouble(), s.ProbeCompType, s.ActivePlane,
                                                 a.LinearFormat());
                if (!entry)
                    channel.InternalSendCommand(commandtext::TouchNotRecorded());
                if (channel.Terminating())
                    return;
                done = takePoint() || done;
                // Buffer and pop are posted after takePoint even when the count has just been
                // reached.
                channel.InternalSendCommand(commandtext::BufferTouch());
                channel.InternalSendCommand(commandtext::PopFeature());
            } else {
                channel.InternalSendCommand(commandtext::TouchNotRecorded());
            }
        } else if (answer != u"R") {
            r.Cancel = true;
        }
        append(a.state(), entry);
        if (r.Cancel || channel.Terminating() || done)
            return;
    }
    // A loop left through the break aborts the command currently in progress, by its id.
    channel.AbortCommand(channel.CommandId());
}

} // namespace quorvane

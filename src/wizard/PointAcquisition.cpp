/*
 * Runs the touch loop of the measuring step against the host's command channel. Each pass posts a
 * touch query, then reads the request flags the wizard buttons set and the host's core data to
 * decide whether to stop, record drive moves, delete a point or add the touched point to the
 * feature library. The qualify choice starts from the registry and follows the agent's state when
 * the operator changes it. RecordDriveMoves is entered from the loop only after the open query has
 * been closed; ConfirmOffsets and OfflineExtrasNeeded are standalone checks on the agent.
 */
#include "wizard/PointAcquisition.h"

#include "automation/AutomationError.h"
#include "platform/MessageBoxService.h"
#include "platform/RegEntry.h"
#include "platform/ResStrings.h"
#include "wizard/Agent.h"
#include "interfaces/CommandText.h"
#include "wizard/FeatureCatalogue.h"
#include "wizard/WizardWindow.h"

namespace quorvane {

namespace {

// Resource string ids and the message-box style and answer codes passed to ShowMessageBox.
constexpr int32_t DriveMovePrompt = 41043;
constexpr int32_t NoOffsetsQuestion = 41059;
constexpr int16_t QuestionYesNo = 36;
constexpr int16_t AnswerNo = 7;

} // namespace

bool PointAcquisition::TouchesQualified(const QString &userKey)
{
    RegEntry key;
    key.OpenKey(userKey);
    const QString mode = key.GetString(QStringLiteral("TouchMode"));
    // An unset mode qualifies, and so does "qualify" or "Qualify"; any other text turns qualifying
    // off.
    return mode.isEmpty() || mode.compare(u"QUALIFY", Qt::CaseInsensitive) == 0;
}

// Posted with priority and waited on, so the host has dropped the query before the next post.
void PointAcquisition::closeOpenQuery() { m_agent.channel().PostPriorityAndWait(commandtext::CloseTouchQuery()); }

void PointAcquisition::AcquirePoints()
{
    Agent &a = m_agent;
    CommandChannel &channel = a.channel();
    const CommandChannel::Requests &r = channel.requests();
    const int16_t type = a.state().feature.featureType;

    bool qualified = TouchesQualified(a.context().userKey());
    // Only points and radial points show the qualify option and set it in the library; every
    // feature's touch queries still carry the choice.
    if (type == featuretypes::Point || type == featuretypes::RadialPoint) {
        a.requireWindow().SelectQualifyOption(qualified);
        a.featureLibrary().setQualifyPoint(qualified);
    }

    for (;;) {
        channel.InternalSendCommand(commandtext::TouchQuery(qualified), false);
        // QualifyChanged is checked again after each new query, so the query is re-asked as often
        // as the choice changes.
        while (!channel.Terminating() && r.QualifyChanged) {
            // The operator changed the qualify choice while the host waited for a touch: close
            // that query and ask again with the other one.
            qualified = a.state().QualifyPoint;
            a.featureLibrary().setQualifyPoint(qualified);
            closeOpenQuery();
            channel.InternalSendCommand(commandtext::TouchQuery(qualified), false);
        }
        if (channel.Terminating())
            return;
        // A teach toggle ends acquisition just like the three buttons.
        if (r.Cancel || r.Back || r.Advance || r.TeachToggled) {
            closeOpenQuery();
            return;
        }
        if (r.Drive) {
            closeOpenQuery();
            RecordDriveMoves();
            if (channel.Terminating())
                return;
            // After recording, Cancel is re-enabled and a fresh touch query is posted.
            a.requireWindow().InitComplete();
            continue;
        }
        const CoreData core = a.coreData();
        if (core.s0() == commandtext::DeleteRequestedStatus) {
            // The host's delete status removes a point through the window, which forwards to the
            // agent, and asks again without adding a touch.
            a.requireWindow().DeletePoint();
            continue;
        }
        const bool snapshot = core.snapshot();
        FeatureState &feature = a.state().feature;
        // The count comes back from the library instead of being incremented here.
        feature.pointsTaken = a.featureLibrary().addPoint(core.s7(), core.s8(), core.s10());
        a.requireWindow().MeasureComplete(true);
        // Done needs an exact match. With pointsNeeded 4, a qualified run ends at the 4th touch,
        // but an unqualified run of a type allowing more points never ends by count and only stops
        // on a button or termination.
        const bool done = feature.pointsTaken == feature.pointsNeeded && (qualified || !AllowMorePoints(type));
        if (snapshot)
            core.reset();
        if (done)
            return;
    }
}

void PointAcquisition::RecordDriveMoves()
{
    Agent &a = m_agent;
    CommandChannel &channel = a.channel();
    const CommandChannel::Requests &r = channel.requests();
    // GetDriveMoves(true) and GetDriveMoves(false) bracket the recording; termination returns
    // before the closing call.
    a.requireWindow().GetDriveMoves(true);
    const QString prompt = commandtext::OperatorPrompt(GetResString(DriveMovePrompt));
    for (;;) {
        channel.InternalSendCommand(prompt, false);
        if (channel.Terminating())
            return;
        // A wizard button aborts the pending prompt by its command id and stops recording.
        if (r.Cancel || r.Back || r.Advance) {
            channel.AbortCommand(channel.CommandId());
            break;
        }
        const CoreData core = a.coreData();
        // Answers are compared upper-cased: "r" ends, "d" or "p" records, and anything else
        // prompts again.
        const QString answer = core.s0d().toUpper();
        if (answer == u"R")
            break;
        if (answer != u"D" && answer != u"P")
            continue;
        channel.InternalSendCommand(commandtext::QueryPosition());
        if (channel.Terminating())
            return; // the host has released its data: there is no position to read
        // core was taken before the position query yet is read after it for the position values.
        const double x = core.s8();
        const double y = core.s10();
        const double z = core.s11();
        channel.PostInstructions(commandtext::ToVariant(commandtext::DriveMoveBlock(x, y, z, a.LinearFormat())));
    }
    a.requireWindow().GetDriveMoves(false);
}

bool PointAcquisition::ConfirmOffsets(Agent &a)
{
    const FeatureLibrary library = a.featureLibrary();
    const double offset = library.offset();
    const double offset2 = library.offset2();
    // Any non-zero offset skips the question.
    if (offset != 0 || offset2 != 0)
        return true;
    const int16_t answer = ShowMessageBox(GetResString(NoOffsetsQuestion), Variant(QuestionYesNo),
                                          Variant(a.requireWindow().Caption()));
    // Termination during the message box counts as going on; only an explicit No returns false.
    return a.Terminating() || answer != AnswerNo;
}

bool PointAcquisition::OfflineExtrasNeeded(Agent &agent)
{
    // An online machine never needs the extras, whatever the feature type.
    const bool online = agent.coreData().mpOnLine();
    return !online && ExtrasNeeded(agent.state().feature.featureType);
}

} // namespace quorvane

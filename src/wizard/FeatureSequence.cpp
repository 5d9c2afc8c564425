/*
 * Implements the terms the step-5 sequences are written in and the table-driven skeleton `run`. No
 * state is held here: touches, plane and tokens are read from the agent each time, and the host's
 * core data and the feature library are fetched afresh on every call. `run` has two phases.
 * Without touches it asks for a side and posts the row's offline commands. With touches it posts
 * the build, applies the stop and status tests, posts "CP" unless the build already queried, runs
 * the compensation review, and finally hands over. A stop test follows each post.
 */
#include "wizard/FeatureSequence.h"

#include "automation/AutomationError.h"
#include "wizard/Agent.h"
#include "interfaces/CommandText.h"
#include "wizard/SequenceRow.h"
#include "wizard/WizardWindow.h"

namespace quorvane {

namespace {

// The side used when the operator cannot be asked, and the replacement for a host side beginning
// with "S".
const QString NoCompensation = QStringLiteral("off");

// Case-insensitive: "off", "Off" and "OFF" all count.
bool isOff(const QString &token) { return token.toUpper() == u"OFF"; }

// The host tells one command from a list by the shape of the variant. A list goes through the
// command-text conversion, while a single string is wrapped as it is.
Variant toVariant(const SequenceCommand &command)
{
    if (const auto *list = std::get_if<QStringList>(&command))
        return commandtext::ToVariant(*list);
    return Variant(std::get<QString>(command));
}

} // namespace

FeatureLibrary FeatureSequence::library() { return m_agent.featureLibrary(); }
CoreData FeatureSequence::core() { return m_agent.coreData(); }
int32_t FeatureSequence::touches() const { return m_agent.state().feature.pointsTaken; }
bool FeatureSequence::touchesTaken() const { return touches() > 0; }

// The plane is the agent's `ActivePlane` at the moment of the call, not when a sequence started.
SequenceInputs FeatureSequence::inputs(const QString &token)
{
    return {touches(), m_agent.state().ActivePlane, token};
}

void FeatureSequence::post(const SequenceCommand &command, bool reportErrors)
{
    m_agent.channel().InternalSendCommand(toVariant(command), Variant(reportErrors));
}

bool FeatureSequence::stopped()
{
    const CommandChannel::Requests &r = m_agent.requests();
    return r.Cancel || r.Back || m_agent.Terminating();
}

bool FeatureSequence::terminated() { return m_agent.Terminating(); }

// Any nonzero status in s0 counts as a failed build.
bool FeatureSequence::hostFailed() { return core().s0() != 0; }

bool FeatureSequence::libraryFlag(QStringView member)
{
    // The library's facade only sets its mode flags; the library answers them by name.
    const FeatureLibrary vrd = library();
    if (vrd.isNothing())
        AutomationError::raise(errors::ObjectNotSet, Agent::errorSource());
    // The flag is read by member name from the library object and converted to bool.
    return vrd.object()->get(member).toBool();
}

bool FeatureSequence::compensating() { return libraryFlag(u"ProbeCompState"); }

bool FeatureSequence::pageCondition()
{
    // Example: with AutoMode on and TeachMode off the condition holds, and `compensating` is not
    // asked. In every other case the answer is ProbeCompState.
    const bool autoMode = libraryFlag(u"AutoMode");
    const bool teachMode = libraryFlag(u"TeachMode");
    return (autoMode && !teachMode) || compensating();
}

bool FeatureSequence::askForSide()
{
    const auto window = m_agent.window();
    if (!window)
        AutomationError::raise(errors::ObjectNotSet, Agent::errorSource());
    window->PageLoad(m_agent.state().Step);
    // The wait decides nothing by itself; the stop test after it tells whether the sequence goes
    // on.
    m_agent.channel().WaitForButton();
    return !stopped();
}

std::optional<QString> FeatureSequence::sideWithoutTouches()
{
    // The page is not shown at all, and the feature is defined uncompensated.
    if (!pageCondition())
        return NoCompensation;
    if (!askForSide())
        return std::nullopt;
    // The operator's choice is read back from the agent's `ProbeCompType` after the wait.
    return m_agent.state().ProbeCompType;
}

bool FeatureSequence::review(const CompensationReview &review)
{
    const FeatureLibrary vrd = library();
    const CoreData host = core();
    // The page path is taken only when the host reports no side ("off", in any case) and the
    // operator may be asked.
    if (pageCondition() && isOff(host.s0d())) {
        if (!askForSide())
            return false;
        // The operator's side goes to the host first, and the library is then set from the host.
        // The rebuild receives the token read back from the library, not the raw text.
        host.setS0d(m_agent.state().ProbeCompType);
        vrd.setProbeCompType(host.s0d());
        // With the library's compensation off, nothing is rebuilt after the page.
        if (compensating())
            post(review.afterPage(vrd.probeCompType()));
        return true;
    }

    const QString hostSide = host.s0d();
    if (review.copiesToken)
        m_agent.state().ProbeCompType = hostSide;
    vrd.setProbeCompType(hostSide);
    const QString token = vrd.probeCompType();
    const bool libraryCompensates = compensating();
    using Rule = CompensationReview::WithoutPage;
    // Example with host side "INT": HostSideLibraryOff posts the uncompensated rebuild only while
    // the library is off; HostSide posts compensated or uncompensated according to the library.
    // With side "off" both post nothing, while Always still posts.
    switch (review.withoutPage) {
    case Rule::HostSideLibraryOff:
        if (!isOff(token) && !libraryCompensates)
            post(review.uncompensated(token));
        break;
    case Rule::HostSide:
        if (!isOff(token))
            post(libraryCompensates ? review.compensated(token) : review.uncompensated(token));
        break;
    case Rule::Always:
        post(libraryCompensates ? review.compensated(token) : review.uncompensated(token));
        break;
    }
    return true;
}

std::array<double, 3> FeatureSequence::position()
{
    const CoreData host = core();
    // X, Y, Z are rows 2 to 4 of column 0 in the host's results.
    return {host.s(2, 0).toDouble(), host.s(3, 0).toDouble(), host.s(4, 0).toDouble()};
}

std::array<double, 3> FeatureSequence::axis()
{
    const CoreData host = core();
    // I, J, K are rows 14 to 16 of column 0.
    return {host.s(14, 0).toDouble(), host.s(15, 0).toDouble(), host.s(16, 0).toDouble()};
}

double FeatureSequence::actual(int16_t row) { return core().s(row, 0).toDouble(); }

SequenceResult FeatureSequence::run(const SequenceRow &row)
{
    const FeatureLibrary vrd = library();
    if (!touchesTaken()) {
        const std::optional<QString> side = sideWithoutTouches();
        // The operator or the host ended the sequence on the page, so nothing is posted.
        if (!side)
            return SequenceResult::Done;
        vrd.setProbeCompType(*side);
        // The offline commands get the token as the library holds it after it was set.
        for (const SequenceCommand &command : row.offline(vrd.probeCompType()))
            post(command);
        return SequenceResult::Done;
    }

    // The build is made with the library's token from before the review, and with the current
    // touches and plane.
    post(row.build(inputs(vrd.probeCompType())), row.buildReportsErrors);
    if (stopped())
        return SequenceResult::Done;
    // The host's status is tested only for rows that ask for it.
    if (row.testsStatus && hostFailed())
        return SequenceResult::HostFailed;
    // The replacement happens before the review reads the host's side, so a side starting with "S"
    // is treated as none.
    if (row.hostSMeansOff && core().s0d().toUpper().startsWith(u'S'))
        core().setS0d(NoCompensation);
    // A build that queries compensation itself makes a separate "CP" unnecessary.
    if (!row.buildQueriesCompensation) {
        post(commandtext::CompensationQuery());
        if (stopped())
            return SequenceResult::Done;
    }

    // The rebuild lists see the token as it stands when they are posted.
    const auto list = [this](QStringList (*make)(const SequenceInputs &)) {
        return [this, make](const QString &token) { return make(inputs(token)); };
    };
    CompensationReview review;
    // The rebuild after the page and the compensated rebuild without it come from the same maker.
    review.afterPage = list(row.compensatedRebuild);
    review.compensated = list(row.compensatedRebuild);
    review.uncompensated = list(row.uncompensatedRebuild);
    review.withoutPage = CompensationReview::WithoutPage::HostSideLibraryOff;
    review.copiesToken = row.copiesToken;
    // After termination the host objects and the library are released, so the hand-over must not
    // run.
    if (!this->review(review) || terminated())
        return SequenceResult::Done;

    row.handOver(*this);
    return SequenceResult::Done;
}

} // namespace quorvane

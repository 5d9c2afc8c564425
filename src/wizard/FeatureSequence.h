#pragma once

#include "interfaces/CoreData.h"
#include "interfaces/FeatureLibrary.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

namespace quorvane {

class Agent;
struct SequenceRow;

// How a step-5 sequence ends: Done when it ran through or the operator or host ended it (the step
// machine tells those apart by the agent's flags), HostFailed when the host could not build the
// feature from the touches.
enum class SequenceResult { Done, HostFailed };

// One post: a single command, or a list the host runs in order as one unit. The host tells the two
// apart, so a sequence says which it sends.
using SequenceCommand = std::variant<QString, QStringList>;

// What the build and rebuild lists of a feature are made of.
struct SequenceInputs {
    int32_t touches = 0; // touches taken
    QString plane;       // the agent's working plane
    QString token;       // the library's compensation token at the time of the post
};

// The compensation review that follows a build and its "CP": when the host compensated nothing
// and the operator can be asked, the operator's side is given to the host and the library and the
// feature is rebuilt with it; otherwise the host's side is taken over and the feature rebuilt
// where the library and the host disagree.
struct CompensationReview {
    // Which rebuild the path without the axis page posts.
    enum class WithoutPage {
        // Only a side the host applied while the library's compensation is off: uncompensated.
        HostSideLibraryOff,
        // Any side the host applied: compensated when the library's compensation is on.
        HostSide,
        // Always: compensated when the library's compensation is on.
        Always,
    };
    using List = std::function<QStringList(const QString &token)>;

    List afterPage;     // posted after the axis page when the library's compensation is on
    List compensated;   // without the page, library compensation on
    List uncompensated; // without the page, library compensation off
    WithoutPage withoutPage = WithoutPage::HostSideLibraryOff;
    // The agent takes the host's side as its own token on the path without the page.
    bool copiesToken = false;
};

// The terms every step-5 sequence is written in (posts, stop and status tests, the page
// condition, the axis page, the compensation review, the values of the built feature) and the
// skeleton that runs a row of the sequence table. A sequence keeps no state of its own: it reads
// and writes the agent, the host's core data and the feature library.
//
// Once the agent terminates it has released the host's objects and the library, so a sequence
// calls neither after a terminating post or wait: it ends there with Done, whether or not a
// stop test stands at that place. Cancel and Back end a sequence only at its stop tests.
class FeatureSequence {
public:
    explicit FeatureSequence(Agent &agent) : m_agent(agent) {}

    Agent &agent() { return m_agent; }
    FeatureLibrary library();
    CoreData core();
    bool touchesTaken() const;
    int32_t touches() const;
    SequenceInputs inputs(const QString &token);

    // Posts and waits for the host; `reportErrors` is the host's error-reporting flag.
    void post(const SequenceCommand &command, bool reportErrors = true);

    // Stop test: the operator pressed Cancel or Repeat, or the host terminated the agent.
    bool stopped();
    bool terminated();
    // Status test: the host's status after a build is not 0.
    bool hostFailed();
    // The operator may be asked for the side: the library measures automatically without
    // teaching, or it compensates the probe.
    bool pageCondition();
    // The library's ProbeCompState: it compensates the probe itself.
    bool compensating();
    // Shows the axis page of the current step and waits for Finish, Repeat or Cancel; false when
    // the wait ended the sequence (the stop test that follows every wait for the operator), true
    // when the sequence goes on with the operator's side.
    bool askForSide();
    // The side a feature without touches is defined with: the operator's token when the page
    // condition holds, else "off"; nothing when the operator or the host ended the sequence.
    std::optional<QString> sideWithoutTouches();
    // False when the sequence ended on the axis page.
    bool review(const CompensationReview &review);

    // The feature as last built: X, Y, Z; I, J, K; a row's actual value.
    std::array<double, 3> position();
    std::array<double, 3> axis();
    double actual(int16_t row);

    // The skeleton: phase A without touches, phase B with them.
    SequenceResult run(const SequenceRow &row);

    // Result rows of the values the sequences hand over.
    static constexpr int16_t DiameterRow = 5;     // DI
    static constexpr int16_t RadiusRow = 6;       // RD
    static constexpr int16_t AngleRow = 7;        // AN
    static constexpr int16_t SecondSizeRow = 17;  // MR, the ellipse's second size

private:
    bool libraryFlag(QStringView member);

    Agent &m_agent;
};

} // namespace quorvane

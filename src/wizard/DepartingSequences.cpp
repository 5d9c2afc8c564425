/*
 * Finishes circle, ellipse, width, step-cylinder and offset-plane features by posting host command
 * sequences and copying the results into the feature library. Before any touch a routine only sets
 * the compensation side and defines the feature. After touches it turns compensation off, builds
 * the feature, queries compensation, and lets the sequence's review rebuild it on the side chosen
 * before handing position, direction and sizes to the library. Circle and ellipse share
 * computeInPlane, told apart by a PlaneFeature record. Most posts are followed by a stop test, and
 * builds also by a host-failure test that returns HostFailed.
 */
#include "wizard/DepartingSequences.h"

#include "interfaces/FeatureTypes.h"
#include "wizard/Agent.h"
#include "interfaces/CommandText.h"

#include <cmath>

namespace quorvane::sequences {

namespace {

using namespace commandtext;
namespace ft = featuretypes;
using Rule = CompensationReview::WithoutPage;

constexpr SequenceResult Done = SequenceResult::Done;
constexpr SequenceResult HostFailed = SequenceResult::HostFailed;

// What tells the ellipse's sequence from the circle's.
struct PlaneFeature {
    int16_t type;
    // Called with true for the automatic-plane build and with false for a build in the given
    // plane.
    QString (*build)(bool automaticPlane);
    // The error flag of the build in the given plane (the automatic-plane build never reports).
    bool givenPlaneBuildReportsErrors;
    // Without the axis page, which host sides are rebuilt.
    Rule withoutPage;
    void (*handOver)(FeatureSequence &);
};

void circleHandOver(FeatureSequence &s)
{
    const auto [x, y, z] = s.position();
    s.library().setFirstPosition(x, y, z);
    s.library().setDiameter(s.actual(FeatureSequence::DiameterRow));
}

void ellipseHandOver(FeatureSequence &s)
{
    const auto [x, y, z] = s.position();
    const FeatureLibrary vrd = s.library();
    vrd.setFirstPosition(x, y, z);
    vrd.setDiameter(s.actual(FeatureSequence::SecondSizeRow));
    vrd.setDiameter2(s.actual(FeatureSequence::RadiusRow));
    vrd.setOffset(s.actual(FeatureSequence::AngleRow));
}

// The records differ in three ways: the ellipse's given-plane build asks for error reports, its
// review rebuilds with Rule::HostSide instead of HostSideLibraryOff, and its hand-over also sets a
// second diameter and an offset.
const PlaneFeature Circle{ft::Circle, BuildCircle, false, Rule::HostSideLibraryOff, circleHandOver};
const PlaneFeature Ellipse{ft::Ellipse, BuildEllipse, true, Rule::HostSide, ellipseHandOver};

void setDirection(FeatureSequence &s)
{
    const auto [i, j, k] = s.axis();
    s.library().setDirectionVector(i, j, k);
}

SequenceResult computeInPlane(FeatureSequence &s, const PlaneFeature &f)
{
    Agent &agent = s.agent();
    const FeatureLibrary vrd = s.library();

    // Without touches the plane and side are set in the library first and read back from it, so
    // the posted texts carry what the library holds; no side means nothing is posted.
    if (!s.touchesTaken()) {
        vrd.setActivePlane(agent.state().ActivePlane);
        const std::optional<QString> side = s.sideWithoutTouches();
        if (!side)
            return Done;
        vrd.setProbeCompType(*side);
        s.post(QStringList{WorkingPlane(vrd.activePlane()), CompensationSide(vrd.probeCompType())});
        if (s.stopped())
            return Done;
        s.post(DefineFeature(f.type, vrd.probeCompType(), vrd.activePlane()));
        return Done;
    }

    s.post(CompensationOff());
    if (s.stopped())
        return Done;
    // Example: an axis of (0.6, 0.7, 0) sets YZ and then ZX in the library, which keeps ZX; that
    // value goes into the state and is posted as the working plane.
    if (agent.AutoPlane()) {
        s.post(f.build(true), false);
        if (s.stopped())
            return Done;
        if (s.hostFailed())
            return HostFailed;
        // The library sees every plane that matches, in order; it may observe each one.
        const auto [i, j, k] = s.axis();
        for (const QString &plane : PlanesFromAxis(i, j, k))
            vrd.setActivePlane(plane);
        agent.state().ActivePlane = vrd.activePlane();
        s.post(WorkingPlane(agent.state().ActivePlane));
        if (s.stopped())
            return Done;
    } else {
        // In the given plane, the plane and the build go to the host together as one list.
        const QString plane = agent.state().ActivePlane;
        vrd.setActivePlane(plane);
        s.post(QStringList{WorkingPlane(plane), f.build(false)}, f.givenPlaneBuildReportsErrors);
        if (s.stopped())
            return Done;
        if (s.hostFailed())
            return HostFailed;
    }
    s.post(CompensationQuery());
    if (s.stopped())
        return Done;

    // Every rebuild uses the given-plane build, even in automatic mode, since the plane is settled
    // by now.
    const auto compensated = [&f](const QString &token) {
        return QStringList{PopFeature(), CompensationSide(token), f.build(false)};
    };
    CompensationReview review;
    review.afterPage = compensated;
    review.compensated = compensated;
    review.uncompensated = [&f](const QString &) {
        return QStringList{PopFeature(), CompensationOff(), f.build(false)};
    };
    review.withoutPage = f.withoutPage;
    review.copiesToken = true;
    // A declined review or a stop leaves the library without the hand-over.
    if (!s.review(review) || s.stopped())
        return Done;

    f.handOver(s);
    return Done;
}

} // namespace

SequenceResult ComputeCircle(FeatureSequence &sequence) { return computeInPlane(sequence, Circle); }
SequenceResult ComputeEllipse(FeatureSequence &sequence) { return computeInPlane(sequence, Ellipse); }

SequenceResult ComputeWidth(FeatureSequence &s)
{
    Agent &agent = s.agent();
    const FeatureLibrary vrd = s.library();

    if (!s.touchesTaken()) {
        const std::optional<QString> side = s.sideWithoutTouches();
        if (!side)
            return Done;
        vrd.setProbeCompType(*side);
        const QString token = vrd.probeCompType();
        s.post(QStringList{CompensationSide(token), DefineFeature(ft::Width, token, {})});
        return Done;
    }

    s.post(CompensationOff());
    if (s.stopped())
        return Done;
    // The build asks for error reports in both plane modes; only the given plane is posted before
    // it.
    const bool automaticPlane = agent.AutoPlane();
    if (automaticPlane) {
        // The host finds the plane itself; the library has none until then.
        vrd.setActivePlane(QString());
    } else {
        const QString plane = agent.state().ActivePlane;
        vrd.setActivePlane(plane);
        s.post(WorkingPlane(plane));
    }
    s.post(BuildWidth(automaticPlane), true);
    if (s.stopped())
        return Done;
    if (s.hostFailed())
        return HostFailed;
    s.post(CompensationQuery());
    if (s.stopped())
        return Done;

    CompensationReview review;
    // Only the rebuild after the axis page asks for the automatic plane again; the rebuild of
    // the host's own side names no plane, in either plane mode.
    review.afterPage = [automaticPlane](const QString &token) {
        return QStringList{PopFeature(), CompensationSide(token), BuildWidth(automaticPlane)};
    };
    review.compensated = review.afterPage;
    review.uncompensated = [](const QString &) {
        return QStringList{PopFeature(), CompensationOff(), BuildWidth(false)};
    };
    review.withoutPage = Rule::HostSideLibraryOff;
    review.copiesToken = true;
    if (!s.review(review) || s.terminated())
        return Done;

    const auto [x, y, z] = s.position();
    vrd.setSecondPosition(x, y, z);
    setDirection(s);
    vrd.setDiameter(s.actual(FeatureSequence::DiameterRow));
    return Done;
}

SequenceResult ComputeStepCylinder(FeatureSequence &s)
{
    const FeatureLibrary vrd = s.library();

    // Side, first step and second step go to the host as three separate posts.
    if (!s.touchesTaken()) {
        const std::optional<QString> side = s.sideWithoutTouches();
        if (!side)
            return Done;
        vrd.setProbeCompType(*side);
        const QString token = vrd.probeCompType();
        s.post(CompensationSide(token));
        s.post(DefineFeature(ft::StepCylinder, token, {}));
        s.post(DefineStepCylinderSecondStep(token));
        return Done;
    }

    s.post(QStringList{CompensationOff(), BuildStepCylinder()}, false);
    if (s.stopped())
        return Done;
    if (s.hostFailed())
        return HostFailed;
    s.post(CompensationQuery());
    if (s.stopped())
        return Done;

    // Both steps are taken off the host's list and built again as one.
    CompensationReview review;
    // After the page the two steps are popped before the side is set; for the host's own side the
    // side comes first.
    review.afterPage = [](const QString &token) {
        return QStringList{PopFeature(), PopFeature(), CompensationSide(token), BuildStepCylinder()};
    };
    review.compensated = [](const QString &token) {
        return QStringList{CompensationSide(token), PopFeature(), PopFeature(), BuildStepCylinder()};
    };
    review.uncompensated = [](const QString &) {
        return QStringList{CompensationOff(), PopFeature(), PopFeature(), BuildStepCylinder()};
    };
    review.withoutPage = Rule::Always;
    review.copiesToken = true;
    if (!s.review(review) || s.terminated())
        return Done;

    const auto [x, y, z] = s.position();
    vrd.setFirstPosition(x, y, z);
    vrd.setDiameter(s.actual(FeatureSequence::DiameterRow));
    setDirection(s);

    // The second step becomes the host's current feature, and then the first again.
    s.post(SwitchStep());
    if (s.terminated())
        return Done;
    // After the switch, position and diameter belong to the second step and fill the third
    // position and second diameter; the last switch makes the first step current again.
    const auto [x2, y2, z2] = s.position();
    vrd.setThirdPosition(x2, y2, z2);
    vrd.setDiameter2(s.actual(FeatureSequence::DiameterRow));
    s.post(SwitchStep());
    return Done;
}

SequenceResult ComputeOffsetPlane(FeatureSequence &s)
{
    Agent &agent = s.agent();
    const FeatureLibrary vrd = s.library();

    // The direction is queried first; the core's s7, s8 and s10 read after it feed the proposed
    // side.
    s.post(QueryDirection());
    if (s.terminated())
        return Done;
    const CoreData host = s.core();
    const double x = host.s7();
    const double y = host.s8();
    const double z = host.s10();
    // The proposal is stored in the state so the side page starts from it; a declined side ends
    // the routine with nothing built.
    agent.state().ProbeCompType = ProposedOffsetPlaneSide(x, y, z);
    // The side is always asked: the proposal is only where the page starts.
    if (!s.askForSide())
        return Done;
    vrd.setProbeCompType(agent.state().ProbeCompType);

    if (!s.touchesTaken()) {
        s.post(DefineFeature(ft::OffsetPlane, vrd.probeCompType(), {}));
        return Done;
    }

    const bool compensating = s.compensating();
    const QString token = vrd.probeCompType();
    const double offset = vrd.offset();
    const double offset2 = vrd.offset2();
    s.post(BuildOffsetPlane(compensating, token, offset, offset2), true);
    if (s.terminated())
        return Done;
    if (s.hostFailed())
        return HostFailed;
    setDirection(s);
    return Done;
}

// Only components strictly above 0.5 count, in the order YZ, ZX, XY: (0.6, 0.6, 0.6) gives all
// three, (-1, 0, 0) and (0.5, 0.5, 0.5) give none.
QStringList PlanesFromAxis(double i, double j, double k)
{
    QStringList planes;
    if (i > 0.5)
        planes << QStringLiteral("YZ");
    if (j > 0.5)
        planes << QStringLiteral("ZX");
    if (k > 0.5)
        planes << QStringLiteral("XY");
    return planes;
}

// Ties between x and y go to y, and z wins only when strictly larger. (3, -4, 1) gives "-y"; (1,
// 1, -2) gives "-z"; a zero taken value counts as "+".
QString ProposedOffsetPlaneSide(double x, double y, double z)
{
    if (x == 0 && y == 0 && z == 0)
        return QStringLiteral("+z");
    const bool takeX = std::abs(x) > std::abs(y);
    const double taken = takeX ? x : y;
    QString side = QString(taken >= 0 ? u'+' : u'-') + (takeX ? u'x' : u'y');
    if (std::abs(z) > std::abs(taken))
        side = z < 0 ? QStringLiteral("-z") : QStringLiteral("+z");
    return side;
}

} // namespace quorvane::sequences

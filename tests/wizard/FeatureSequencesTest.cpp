// The step-5 sequences against a scripted host: for every feature, the exact conversation with the
// host (the posts with their error flags, the compensation written back, the axis page), what the
// feature library is handed, and whether a build the host failed is reported as failure.
#include "AgentFixture.h"

#include "wizard/DepartingSequences.h"
#include "platform/TickSource.h"
#include "wizard/FeatureSequences.h"

#include <QRegularExpression>
#include <QTimer>

#include <array>
#include <optional>

namespace quorvane::test {
namespace {

// What the operator does: on the axis page (an optional axis button, then a toolbar button), or
// while the host works on a post.
enum class Button { Finish, Cancel, Terminate };

// An interruption makes the host leave the post holding text outstanding for good. run() then
// presses button from a 1 ms timer once that post is the newest one and still outstanding; without
// the first part the post could complete before the timer ever saw it.
struct Interruption {
    QString text; // a command of the post the host does not complete by itself
    // Cancel unless a case says otherwise; the stop cases also use Terminate.
    Button button = Button::Cancel;
};

// The measurement a sequence starts from. Unless a case says otherwise: the feature's default
// count of touches, working plane "XY" in the agent and the library, manual measuring without
// probe compensation, and a host that compensated nothing ("OFF").
struct Measurement {
    // Handed to start(), which must succeed for every case.
    QString keyword{};
    int32_t touches = -1; // -1: the feature's default count
    QString plane = QStringLiteral("XY");
    std::optional<QString> libraryPlane{}; // the library's plane before; the agent's by default
    bool compensation = false;           // the library's ProbeCompState
    bool autoMode = false;
    bool teachMode = false;
    QString token = QStringLiteral("off"); // the agent's ProbeCompType before
    QString hostSide = QStringLiteral("OFF");
    QString failing{}; // a command the host answers with status 2
    std::array<double, 3> axis{0, 0, 1};      // I, J, K of the built feature
    std::array<double, 3> direction{0, 0, 0}; // s7, s8, s10 after "QV"
    // Given to the library before the sequence runs. The offset plane posts both in its OP
    // command, so Offset_Plane with 1.25 and -0.5 posts "OP INTERNAL,off,0,1.25,-0.5,+z".
    double offset = 0;
    double offset2 = 0;
    // The axis button chosen on every showing of the page, before pageButton is pressed. Empty
    // leaves the page's own selection, which for the offset plane is the host's proposal.
    std::optional<int16_t> axisButton{};
    Button pageButton = Button::Finish;
    // Set for the stop cases and the Cancel-during-post cases; see Interruption.
    std::optional<Interruption> interruption{};
};

// What run() reads back once ComputeFeature has returned; the library fields stay empty when the
// agent was terminated.
struct Outcome {
    QStringList conversation;
    bool built = false;
    // Empty when the sequence changed none of the compared fields, as in every offline case.
    QString handOver;
    QString agentToken;
    QString libraryToken;
    QString agentPlane;
    QString libraryPlane;
};

// The feature's values in the host's result table: X, Y, Z 11, 12, 13; DI 25; RD 26; AN 27;
// MR 37; the axis from the case.
constexpr std::array<std::pair<int, double>, 7> HostValues{{
    {2, 11}, {3, 12}, {4, 13}, {5, 25}, {6, 26}, {7, 27}, {17, 37},
}};

// Formats each coordinate with QString::arg, so 11.0 prints as "11" and the expected strings need
// no decimals.
QString triple(const MeasuredFeature::Triple &t)
{
    return QStringLiteral("%1,%2,%3").arg(t[0]).arg(t[1]).arg(t[2]);
}

// What the sequence handed the library: the values that changed, in a fixed order.
QString handOverOf(const MeasuredFeature &before, const MeasuredFeature &after)
{
    // Member pointers let one loop compare each field of before and after. A field that ended
    // equal to its old value is left out even if the sequence wrote it.
    QStringList parts;
    const auto triples = {std::pair{"first", &MeasuredFeature::firstPosition},
                          std::pair{"second", &MeasuredFeature::secondPosition},
                          std::pair{"third", &MeasuredFeature::thirdPosition},
                          std::pair{"direction", &MeasuredFeature::direction}};
    // Triples come before scalars in a fixed order, so "first 11,12,13; diameter 25" reads the
    // same whatever order the sequence wrote the fields in.
    for (const auto &[name, field] : triples)
        if (before.*field != after.*field)
            parts << QStringLiteral("%1 %2").arg(QLatin1String(name), triple(after.*field));
    const auto values = {std::pair{"diameter", &MeasuredFeature::diameter},
                         std::pair{"diameter2", &MeasuredFeature::diameter2},
                         std::pair{"offset", &MeasuredFeature::offset},
                         std::pair{"offset2", &MeasuredFeature::offset2}};
    for (const auto &[name, field] : values)
        if (before.*field != after.*field)
            parts << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(after.*field);
    return parts.join(QStringLiteral("; "));
}

// The host's transcript as a conversation: each post as its command and error flag (the wait
// flag is always true and checked apart), the completions left out.
QStringList conversationOf(const QStringList &transcript)
{
    // Matches a post whose wait flag is True and captures its texts and its error flag. A post
    // with wait False would not match; it would stay in the conversation as its full line and also
    // fail the check at the end of run().
    static const QRegularExpression post(QStringLiteral("^CommandPost (.*), True, (True|False) -> \\d+$"));
    QStringList lines;
    for (const QString &line : transcript) {
        // Completions are dropped, so a conversation holds only posts and notes, in the order they
        // happened.
        if (line.startsWith(QLatin1String("agent.CommandComplete")))
            continue;
        const auto match = post.match(line);
        // Notes keep their full text. The transcript log writes them after "# ", which is why
        // page() and the expected "# Cancel" carry that prefix.
        lines << (match.hasMatch() ? match.captured(1) + QStringLiteral(", ") + match.captured(2) : line);
    }
    return lines;
}

// Texts compared as standard strings, so that a failure prints them readably: a conversation one
// line each.
std::string text(const QString &s) { return s.toStdString(); }
std::string text(const QStringList &lines) { return lines.join(u'\n').toStdString(); }

QString buttonName(Button b)
{
    // Spells the button as it appears at the end of a page note, e.g. "PageLoad 5, axis 1,
    // Cancel".
    switch (b) {
    case Button::Finish: return QStringLiteral("Finish");
    case Button::Cancel: return QStringLiteral("Cancel");
    case Button::Terminate: return QStringLiteral("Terminate");
    }
    // Only reached for a value outside the enumeration.
    return {};
}

// The axis page as the operator notes it in the conversation: the page, the axis chosen, the
// button pressed.
QString pageNote(int16_t step, std::optional<int16_t> axis, Button button)
{
    // The step is whatever the window reports when the page loads, so an expected page() line also
    // checks that the axis page loads at step 5.
    QString line = QStringLiteral("PageLoad %1").arg(step);
    if (axis)
        line += QStringLiteral(", axis %1").arg(*axis);
    return line + QStringLiteral(", ") + buttonName(button);
}

// The page of step 5 in the conversation.
QString page(std::optional<int16_t> axis = {}, Button button = Button::Finish)
{
    return QStringLiteral("# ") + pageNote(5, axis, button);
}

// The compensation query, alone in its post with the error flag True; its answer is the host side
// scripted in run().
const QString CP = QStringLiteral(R"("CP", True)");
// Compensation switched off ahead of the circle, ellipse and width builds, in a post of its own.
const QString CompensationOff = QStringLiteral(R"("CM OFF", True)");
// Posted twice after each step-cylinder build, after the rebuild when there is one.
const QString XC = QStringLiteral(R"("XC", True)");
// The direction query the offset plane posts before its page, answered with the case's direction.
const QString QV = QStringLiteral(R"("QV", True)");

// Drives ComputeFeature for one measurement against the fixture's scripted host and headless
// window. The operator is played by timers on the same event loop.
class Sequences : public AgentFixture {
protected:
    // A Cancel is noted in the transcript before it is pressed, so the conversation shows where it
    // fell. A Terminate is not noted here, because the host writes "agent.Terminate" itself, and
    // Finish needs no note since the page note names it.
    void press(Button button)
    {
        switch (button) {
        case Button::Finish: m_window->pressFinish(); break;
        case Button::Cancel:
            host.transcriptLog().note(QStringLiteral("Cancel"));
            m_window->pressCancel();
            break;
        case Button::Terminate: host.terminateAgent(); break;
        }
    }

    // Setup runs in a fixed order: the library's feature and settings, then the agent's state at
    // step 5, then the host's table and answers, then the operator's timers. Only then is the
    // transcript cleared and ComputeFeature called once, so the conversation holds just the
    // sequence's own posts.
    Outcome run(const Measurement &s)
    {
        Outcome out;
        // start() must succeed before the window and library it yields are used.
        EXPECT_TRUE(start(s.keyword));
        m_window = window();
        const std::shared_ptr<FeatureLibraryObject> vrd = library();
        FeatureState &feature = agent->state().feature;

        const FeatureLibrary facade = agent->featureLibrary();
        // The library's feature is created for the type the agent chose before any of the case's
        // settings are given to it.
        facade.newFeature(feature.featureType);
        facade.setProbeCompState(s.compensation);
        facade.setAutoMode(s.autoMode);
        facade.setTeachMode(s.teachMode);
        // Without libraryPlane the library starts in the agent's plane, so only the cases that set
        // it can show which plane the sequence gives the library.
        facade.setActivePlane(s.libraryPlane.value_or(s.plane));
        facade.setOffset(s.offset);
        facade.setOffset2(s.offset2);

        AgentState &state = agent->state();
        state.Step = 5;
        // A negative count takes the default the catalogue gave the feature. 0 gives the offline
        // cases, whose conversations hold ST definitions instead of builds.
        feature.pointsTaken = s.touches < 0 ? feature.defaultPoints : s.touches;
        state.ActivePlane = s.plane;
        // The agent's token is read back after the sequence, so cases can see it replaced, kept or
        // rewritten.
        state.ProbeCompType = s.token;

        agent->coreData();
        CoreDataState &core = host.coreData();
        // This fills the host's result table. Rows 2 to 4 give "first 11,12,13" or "second
        // 11,12,13", row 5 the diameter 25, and rows 6, 7 and 17 the ellipse's 26, 27 and 37. Rows
        // 14 to 16 take the built axis, which becomes "direction" and picks the automatic plane.
        for (const auto &[row, value] : HostValues)
            core.cell(row, 0) = value;
        for (int i = 0; i < 3; ++i)
            core.cell(14 + i, 0) = s.axis[std::size_t(i)];

        // The interrupted post stays outstanding, so the sequence is still waiting on it when the
        // operator watch presses its button.
        if (s.interruption)
            host.on(s.interruption->text).completes(CommandCompletion::never());
        // Only the case's exact command text fails; FailedBuild checks that the sequence stops at
        // that post.
        if (!s.failing.isEmpty())
            host.on(s.failing).answer(HostAnswer::failed(2));
        // The compensation query leaves the status of the build as it was.
        for (const char *query : {"CP", "CP P"})
            host.on(QString::fromLatin1(query)).answer(HostAnswer().statusText(s.hostSide));
        // The direction scripted in the case; the default (0, 0, 0) is proposed as "+z".
        host.on(QStringLiteral("QV")).answer(HostAnswer::direction(s.direction[0], s.direction[1], s.direction[2]));

        // Weak: the window keeps its handler, and must not be kept alive by it.
        const std::weak_ptr<HeadlessWizardWindow> weak = m_window;
        // Every showing of a page is noted at once with the axis and button the case will use,
        // then acted on from a zero-delay timer. The window's page load therefore returns before
        // the operator chooses and presses, and the same axis and button are used on each showing.
        m_window->setPageLoadHandler([this, weak, s](int16_t step) {
            host.transcriptLog().note(pageNote(step, s.axisButton, s.pageButton));
            QTimer::singleShot(0, [this, weak, s] {
                const std::shared_ptr<HeadlessWizardWindow> win = weak.lock();
                if (!win)
                    return;
                // The axis is chosen before the toolbar button, so the button acts on that choice.
                if (s.axisButton)
                    win->chooseAxis(*s.axisButton);
                // A Cancel on the page goes to the window directly, unlike press(). The page note
                // already names the Cancel, and press() would add a second "# Cancel" line to the
                // conversation.
                if (s.pageButton == Button::Cancel)
                    win->pressCancel();
                else
                    press(s.pageButton);
            });
        });

        // Lives on run()'s stack, and its lambda captures by reference. That holds because the
        // timer only fires while ComputeFeature spins the event loop inside run().
        QTimer operatorWatch;
        if (s.interruption) {
            operatorWatch.setInterval(1);
            QObject::connect(&operatorWatch, &QTimer::timeout, [&] {
                const auto &posts = host.posts();
                // Waits until the newest post holds the command and is still outstanding, so the
                // button falls while the host works on that very post, never before it is posted.
                if (posts.empty() || !posts.back().texts.contains(s.interruption->text)
                    || !host.isOutstanding(posts.back().id))
                    return;
                // Stopped before pressing, so each interruption presses exactly once even if
                // pressing spins the event loop again.
                operatorWatch.stop();
                press(s.interruption->button);
            });
            operatorWatch.start();
        }

        // Cleared after setup so that the setup's own traffic is not part of the conversation.
        host.clearTranscript();
        // The library's feature as the sequence finds it; handOverOf compares against it.
        const MeasuredFeature before = vrd->feature();
        // Returns false only for a build the host failed; a Cancel or Terminate still returns
        // true, as the stop cases check.
        out.built = ComputeFeature(*agent);
        out.conversation = conversationOf(host.transcript());
        // Read even after a termination, since the agent's state outlives it.
        out.agentToken = state.ProbeCompType;
        out.agentPlane = state.ActivePlane;
        if (!agent->Terminating()) {
            // A terminated agent has ended the library's feature; what it was handed is gone.
            out.handOver = handOverOf(before, vrd->feature());
            out.libraryToken = vrd->feature().probeCompType;
            out.libraryPlane = vrd->feature().activePlane;
        }
        // conversationOf drops the wait flag, so it is checked here for every post of every case.
        for (const PostedCommand &post : host.posts())
            EXPECT_EQ(post.wait.toBool(), true) << post.texts.join(u'|').toStdString();
        return out;
    }

    // Kept so tests can inspect the window's recorded calls after run() returns.
    std::shared_ptr<HeadlessWizardWindow> m_window;
};

// --- measured with the default count ---------------------------------------------------------

struct MeasuredCase {
    const char *name;
    Measurement setup;
    QStringList conversation;
    QString handOver;
};
void PrintTo(const MeasuredCase &c, std::ostream *os) { *os << c.name; }

class Measured : public Sequences, public ::testing::WithParamInterface<MeasuredCase> {};

TEST_P(Measured, PostsTheBuildAndHandsTheValuesToTheLibrary)
{
    const MeasuredCase &c = GetParam();
    const Outcome out = run(c.setup);
    // Every keyword builds successfully against a host that fails nothing.
    EXPECT_TRUE(out.built);
    EXPECT_EQ(text(out.conversation), text(c.conversation));
    EXPECT_EQ(text(out.handOver), text(c.handOver));
}

// Build and compensation query share one post, so points never post CP alone.
const QStringList PointBuild{R"(["RB 1,INTERNAL", "CP"], True)"};
// The radial point queries with "CP P" instead; the host answers both forms the same.
const QStringList RadialBuild{R"(["RB 1,INTERNAL", "CP P"], True)"};
// The plane's build is its own post, with the error flag False, followed by the query.
const QStringList PlaneBuild{R"("BP INTERNAL", False)", CP};
// The step cylinder rebuilds even when nothing is to be compensated: it switches compensation off
// and posts "PO D" twice, then reads its steps with two XC posts.
const QStringList StepCylinderMeasured{R"(["CM OFF", "SC INTERNAL"], False)", CP,
                                       R"(["CM OFF", "PO D", "PO D", "SC INTERNAL"], True)", XC, XC};
// With the same table behind both XC posts, third equals first and diameter2 equals diameter;
// TheStepCylinderReadsTheSecondStepBetweenItsTwoSwitches scripts different answers.
const QString StepCylinderHandOver =
    QStringLiteral("first 11,12,13; third 11,12,13; direction 0,0,1; diameter 25; diameter2 25");

// Which position is handed over depends on the feature. Points, planes, circles, spheres and
// ellipses fill first; lines, cylinders, cones and widths fill second. Lines, planes, cylinders,
// cones and widths also hand over the built axis as direction. A line posts the agent's plane
// together with its build, and the width posts it alone before its build. A width in the automatic
// plane posts "BW INTERNAL,AP" with no plane at all.
INSTANTIATE_TEST_SUITE_P(EveryKeyword, Measured, ::testing::Values(
    MeasuredCase{"Point", {.keyword = "POINT"}, PointBuild, "first 11,12,13"},
    MeasuredCase{"AxialPoint", {.keyword = "AXIALPOINT"}, PointBuild, "first 11,12,13"},
    MeasuredCase{"Axial_Point", {.keyword = "AXIAL_POINT"}, PointBuild, "first 11,12,13"},
    MeasuredCase{"RadialPoint", {.keyword = "RADIALPOINT"}, RadialBuild, "first 11,12,13"},
    MeasuredCase{"Radial_Point", {.keyword = "RADIAL_POINT"}, RadialBuild, "first 11,12,13"},
    MeasuredCase{"Line", {.keyword = "LINE"}, {R"(["XY", "B2 INTERNAL"], False)", CP},
                 "second 11,12,13; direction 0,0,1"},
    MeasuredCase{"LineInZX", {.keyword = "LINE", .plane = "ZX"}, {R"(["ZX", "B2 INTERNAL"], False)", CP},
                 "second 11,12,13; direction 0,0,1"},
    MeasuredCase{"Plane", {.keyword = "PLANE"}, PlaneBuild, "first 11,12,13; direction 0,0,1"},
    MeasuredCase{"CircularPlane", {.keyword = "CIRCULARPLANE"}, PlaneBuild, "first 11,12,13; direction 0,0,1"},
    // Nothing was proposed by the host's direction (0, 0, 0): "+z".
    MeasuredCase{"OffsetPlane", {.keyword = "OFFSETPLANE"},
                 {QV, page(), R"("OP INTERNAL,off,0,0,0,+z", True)"}, "direction 0,0,1"},
    MeasuredCase{"Offset_Plane", {.keyword = "OFFSET_PLANE", .offset = 1.25, .offset2 = -0.5},
                 {QV, page(), R"("OP INTERNAL,off,0,1.25,-0.5,+z", True)"}, "direction 0,0,1"},
    MeasuredCase{"Circle", {.keyword = "CIRCLE"},
                 {CompensationOff, R"(["XY", "BC INTERNAL"], False)", CP}, "first 11,12,13; diameter 25"},
    MeasuredCase{"Ellipse", {.keyword = "ELLIPSE"},
                 {CompensationOff, R"(["XY", "BD INTERNAL"], True)", CP},
                 "first 11,12,13; diameter 37; diameter2 26; offset 27"},
    MeasuredCase{"Cylinder", {.keyword = "CYLINDER"}, {R"(["CM OFF", "BI INTERNAL,PLNE"], False)", CP},
                 "second 11,12,13; direction 0,0,1; diameter 25"},
    // The rebuild without the axis page is posted even though the host reports "OFF".
    MeasuredCase{"StepCylinder", {.keyword = "STEPCYLINDER"}, StepCylinderMeasured, StepCylinderHandOver},
    MeasuredCase{"Step_Cylinder", {.keyword = "STEP_CYLINDER"}, StepCylinderMeasured, StepCylinderHandOver},
    MeasuredCase{"Sphere", {.keyword = "SPHERE"}, {R"(["CM OFF", "BS INTERNAL"], False)", CP},
                 "first 11,12,13; diameter 25"},
    MeasuredCase{"Cone", {.keyword = "CONE"}, {R"(["CM OFF", "BK INTERNAL"], False)", CP},
                 "second 11,12,13; direction 0,0,1; offset 27"},
    MeasuredCase{"Width", {.keyword = "WIDTH"}, {CompensationOff, R"("XY", True)", R"("BW INTERNAL", True)", CP},
                 "second 11,12,13; direction 0,0,1; diameter 25"},
    MeasuredCase{"WidthInAutomaticPlane", {.keyword = "WIDTH", .plane = "AUTO", .libraryPlane = "ZX"},
                 {CompensationOff, R"("BW INTERNAL,AP", True)", CP}, "second 11,12,13; direction 0,0,1; diameter 25"}),
    [](const auto &info) { return std::string(info.param.name); });

// The circle and ellipse take their automatic plane from the built axis. The width instead leaves
// the library's plane empty and the agent's at "AUTO".
TEST_F(Sequences, TheWidthInAutomaticPlaneLeavesTheLibraryWithoutAPlane)
{
    const Outcome out = run({.keyword = "WIDTH", .plane = "AUTO", .libraryPlane = "ZX"});
    EXPECT_EQ(text(out.libraryPlane), text(""));
    EXPECT_EQ(text(out.agentPlane), text("AUTO"));
}

// The agent's plane "YZ" is posted with the build and replaces the library's earlier "XY".
TEST_F(Sequences, TheCircleInAGivenPlaneGivesItToTheLibrary)
{
    const Outcome out = run({.keyword = "CIRCLE", .plane = "YZ", .libraryPlane = "XY"});
    EXPECT_EQ(text(out.conversation), text(QStringList({CompensationOff, R"(["YZ", "BC INTERNAL"], False)", CP})));
    EXPECT_EQ(text(out.libraryPlane), text("YZ"));
}

// --- offline: no touches -----------------------------------------------------------------------

struct OfflineCase {
    const char *name;
    Measurement setup;
    QStringList conversation;
    QString libraryToken;
};
void PrintTo(const OfflineCase &c, std::ostream *os) { *os << c.name; }

class Offline : public Sequences, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(Offline, DefinesTheFeatureByTheChosenSide)
{
    const OfflineCase &c = GetParam();
    Measurement s = c.setup;
    // Every offline row runs without touches, whatever its setup says.
    s.touches = 0;
    const Outcome out = run(s);
    EXPECT_TRUE(out.built);
    EXPECT_EQ(text(out.conversation), text(c.conversation));
    EXPECT_EQ(text(out.libraryToken), text(c.libraryToken));
    // An offline definition changes none of the compared fields of the library's feature.
    EXPECT_EQ(text(out.handOver), text(""));
}

// The page shows when the library compensates, or measures automatically without teaching;
// otherwise the side is "off" whatever the agent held.
Measurement offline(const char *keyword, std::optional<int16_t> axis)
{
    // Compensation is on exactly when an axis is given, and the agent starts from "int", so the
    // NoPage rows show that token replaced by "off" rather than kept.
    Measurement s{.keyword = QString::fromLatin1(keyword), .compensation = axis.has_value(), .token = "int"};
    s.axisButton = axis;
    return s;
}

// The point, line and plane definitions are the same whichever side is chosen; only the library's
// token shows the side.
const QString PointST = QStringLiteral(R"("ST 0,0,0", True)");
const QString LineST = QStringLiteral(R"("ST 0,0,0,3,1,1,1", True)");
const QString PlaneST = QStringLiteral(R"("ST 0,0,0,2,0,0,1", True)");

// Points and radial points take index tokens, lines and planes signed axes, the round features
// "int" or "ext". The circle's ST varies with the side in its fourth field (5 off, 6 int, 4 ext)
// and follows it with three numbers from the plane. These are "0,0,1" for "XY", "1,0,0" for "YZ"
// and "0,1,0" for lower-case "zx", with nothing for an empty plane. The step cylinder posts two ST
// lines that differ only in their last field, 10 then 5.
INSTANTIATE_TEST_SUITE_P(EverySide, Offline, ::testing::Values(
    OfflineCase{"PointNoPage", offline("POINT", {}), {PointST}, "off"},
    OfflineCase{"Point0", offline("POINT", 0), {page(0), PointST}, "npr,0,0"},
    OfflineCase{"Point1", offline("POINT", 1), {page(1), PointST}, "pr,0,0"},
    OfflineCase{"Point2", offline("POINT", 2), {page(2), PointST}, "0,npr,0"},
    OfflineCase{"Point3", offline("POINT", 3), {page(3), PointST}, "0,pr,0"},
    OfflineCase{"Point4", offline("POINT", 4), {page(4), PointST}, "0,0,npr"},
    OfflineCase{"Point5", offline("POINT", 5), {page(5), PointST}, "0,0,pr"},
    OfflineCase{"AxialPointAutomatic", {.keyword = "AXIALPOINT", .autoMode = true, .axisButton = 3},
                {page(3), PointST}, "0,pr,0"},
    OfflineCase{"Axial_PointTeaching", {.keyword = "AXIAL_POINT", .autoMode = true, .teachMode = true},
                {PointST}, "off"},
    OfflineCase{"RadialPointNoPage", offline("RADIALPOINT", {}), {PointST}, "off"},
    OfflineCase{"RadialPoint0", offline("RADIALPOINT", 0), {page(0), PointST}, "rpr"},
    OfflineCase{"Radial_Point1", offline("RADIAL_POINT", 1), {page(1), PointST}, "rnpr"},
    OfflineCase{"LineNoPage", offline("LINE", {}), {LineST}, "off"},
    OfflineCase{"Line0", offline("LINE", 0), {page(0), LineST}, "+x"},
    OfflineCase{"Line1", offline("LINE", 1), {page(1), LineST}, "-x"},
    OfflineCase{"Line2", offline("LINE", 2), {page(2), LineST}, "+y"},
    OfflineCase{"Line3", offline("LINE", 3), {page(3), LineST}, "-y"},
    OfflineCase{"Line4", offline("LINE", 4), {page(4), LineST}, "+z"},
    OfflineCase{"Line5", offline("LINE", 5), {page(5), LineST}, "-z"},
    OfflineCase{"PlaneNoPage", offline("PLANE", {}), {PlaneST}, "off"},
    OfflineCase{"Plane0", offline("PLANE", 0), {page(0), PlaneST}, "+x"},
    OfflineCase{"Plane1", offline("PLANE", 1), {page(1), PlaneST}, "-x"},
    OfflineCase{"Plane2", offline("PLANE", 2), {page(2), PlaneST}, "+y"},
    OfflineCase{"Plane3", offline("PLANE", 3), {page(3), PlaneST}, "-y"},
    OfflineCase{"Plane4", offline("PLANE", 4), {page(4), PlaneST}, "+z"},
    OfflineCase{"Plane5", offline("PLANE", 5), {page(5), PlaneST}, "-z"},
    OfflineCase{"CircularPlaneNoPage", offline("CIRCULARPLANE", {}), {PlaneST}, "off"},
    OfflineCase{"CircularPlane0", offline("CIRCULARPLANE", 0), {page(0), PlaneST}, "+x"},
    OfflineCase{"CircularPlane1", offline("CIRCULARPLANE", 1), {page(1), PlaneST}, "-x"},
    OfflineCase{"CircularPlane2", offline("CIRCULARPLANE", 2), {page(2), PlaneST}, "+y"},
    OfflineCase{"CircularPlane3", offline("CIRCULARPLANE", 3), {page(3), PlaneST}, "-y"},
    OfflineCase{"CircularPlane4", offline("CIRCULARPLANE", 4), {page(4), PlaneST}, "+z"},
    OfflineCase{"CircularPlane5", offline("CIRCULARPLANE", 5), {page(5), PlaneST}, "-z"},
    // The offset plane asks whatever the page condition; the host's direction is proposed first.
    OfflineCase{"OffsetPlaneProposal", offline("OFFSETPLANE", {}), {QV, page(), PlaneST}, "+z"},
    OfflineCase{"OffsetPlane0", offline("OFFSETPLANE", 0), {QV, page(0), PlaneST}, "+x"},
    OfflineCase{"OffsetPlane1", offline("OFFSETPLANE", 1), {QV, page(1), PlaneST}, "-x"},
    OfflineCase{"OffsetPlane2", offline("OFFSETPLANE", 2), {QV, page(2), PlaneST}, "+y"},
    OfflineCase{"OffsetPlane3", offline("OFFSETPLANE", 3), {QV, page(3), PlaneST}, "-y"},
    OfflineCase{"OffsetPlane4", offline("OFFSETPLANE", 4), {QV, page(4), PlaneST}, "+z"},
    OfflineCase{"Offset_Plane5", offline("OFFSET_PLANE", 5), {QV, page(5), PlaneST}, "-z"},
    OfflineCase{"CircleNoPage", offline("CIRCLE", {}),
                {R"(["XY", "CM off"], True)", R"("ST 0,0,0,5,0,0,1,10", True)"}, "off"},
    OfflineCase{"CircleInside", offline("CIRCLE", 0),
                {page(0), R"(["XY", "CM int"], True)", R"("ST 0,0,0,6,0,0,1,10", True)"}, "int"},
    OfflineCase{"CircleOutside", offline("CIRCLE", 1),
                {page(1), R"(["XY", "CM ext"], True)", R"("ST 0,0,0,4,0,0,1,10", True)"}, "ext"},
    OfflineCase{"CircleInsideInYZ", [] { Measurement s = offline("CIRCLE", 0); s.plane = "YZ"; return s; }(),
                {page(0), R"(["YZ", "CM int"], True)", R"("ST 0,0,0,6,1,0,0,10", True)"}, "int"},
    OfflineCase{"CircleInZXLowerCase", [] { Measurement s = offline("CIRCLE", 1); s.plane = "zx"; return s; }(),
                {page(1), R"(["zx", "CM ext"], True)", R"("ST 0,0,0,4,0,1,0,10", True)"}, "ext"},
    OfflineCase{"CircleWithoutPlane", [] { Measurement s = offline("CIRCLE", 0); s.plane = ""; return s; }(),
                {page(0), R"(["", "CM int"], True)", R"("ST 0,0,0,6,,10", True)"}, "int"},
    OfflineCase{"EllipseNoPage", offline("ELLIPSE", {}),
                {R"(["XY", "CM off"], True)", R"("ST 0,0,0,17,0,0,1,10,14,15", True)"}, "off"},
    OfflineCase{"EllipseInside", offline("ELLIPSE", 0),
                {page(0), R"(["XY", "CM int"], True)", R"("ST 0,0,0,18,0,0,1,10,14,15", True)"}, "int"},
    OfflineCase{"EllipseOutside", offline("ELLIPSE", 1),
                {page(1), R"(["XY", "CM ext"], True)", R"("ST 0,0,0,16,0,0,1,10,14,15", True)"}, "ext"},
    OfflineCase{"SphereNoPage", offline("SPHERE", {}), {R"("ST 0,0,0,8,0,0,0,10", True)"}, "off"},
    OfflineCase{"SphereInside", offline("SPHERE", 0), {page(0), R"("ST 0,0,0,9,0,0,0,10", True)"}, "int"},
    OfflineCase{"SphereOutside", offline("SPHERE", 1), {page(1), R"("ST 0,0,0,7,0,0,0,10", True)"}, "ext"},
    OfflineCase{"CylinderNoPage", offline("CYLINDER", {}),
                {R"("CM off", True)", R"("ST 0,0,0,11,0,0,1,10", True)"}, "off"},
    OfflineCase{"CylinderInside", offline("CYLINDER", 0),
                {page(0), R"("CM int", True)", R"("ST 0,0,0,12,0,0,1,10", True)"}, "int"},
    OfflineCase{"CylinderOutside", offline("CYLINDER", 1),
                {page(1), R"("CM ext", True)", R"("ST 0,0,0,10,0,0,1,10", True)"}, "ext"},
    OfflineCase{"StepCylinderNoPage", offline("STEPCYLINDER", {}),
                {R"("CM off", True)", R"("ST 0,0,0,11,0,0,1,10", True)", R"("ST 0,0,0,11,0,0,1,5", True)"}, "off"},
    OfflineCase{"StepCylinderInside", offline("STEPCYLINDER", 0),
                {page(0), R"("CM int", True)", R"("ST 0,0,0,12,0,0,1,10", True)", R"("ST 0,0,0,12,0,0,1,5", True)"},
                "int"},
    OfflineCase{"Step_CylinderOutside", offline("STEP_CYLINDER", 1),
                {page(1), R"("CM ext", True)", R"("ST 0,0,0,10,0,0,1,10", True)", R"("ST 0,0,0,10,0,0,1,5", True)"},
                "ext"},
    OfflineCase{"ConeNoPage", offline("CONE", {}), {R"(["CM off", "ST 0,0,0,14,0,0,1,10"], True)"}, "off"},
    OfflineCase{"ConeInside", offline("CONE", 0), {page(0), R"(["CM int", "ST 0,0,0,15,0,0,1,10"], True)"}, "int"},
    OfflineCase{"ConeOutside", offline("CONE", 1), {page(1), R"(["CM ext", "ST 0,0,0,13,0,0,1,10"], True)"}, "ext"},
    OfflineCase{"WidthNoPage", offline("WIDTH", {}), {R"(["CM off", "ST 0,0,0,21,1,0,0,10"], True)"}, "off"},
    OfflineCase{"WidthInside", offline("WIDTH", 0), {page(0), R"(["CM int", "ST 0,0,0,22,1,0,0,10"], True)"}, "int"},
    OfflineCase{"WidthOutside", offline("WIDTH", 1), {page(1), R"(["CM ext", "ST 0,0,0,20,1,0,0,10"], True)"}, "ext"}),
    [](const auto &info) { return std::string(info.param.name); });

// --- the compensation review -------------------------------------------------------------------

struct ReviewCase {
    const char *name;
    Measurement setup;
    QStringList conversation;
    QString agentToken;
    QString libraryToken;
    QString handOver;
};
void PrintTo(const ReviewCase &c, std::ostream *os) { *os << c.name; }

class Review : public Sequences, public ::testing::WithParamInterface<ReviewCase> {};

// Three outcomes are compared apart: the agent's token, the library's token and the hand-over,
// since a host side can reach the library while the agent stays "off".
TEST_P(Review, RebuildsWithTheSideTheHostOrTheOperatorGave)
{
    const ReviewCase &c = GetParam();
    const Outcome out = run(c.setup);
    EXPECT_TRUE(out.built);
    EXPECT_EQ(text(out.conversation), text(c.conversation));
    EXPECT_EQ(text(out.agentToken), text(c.agentToken));
    EXPECT_EQ(text(out.libraryToken), text(c.libraryToken));
    EXPECT_EQ(text(out.handOver), text(c.handOver));
}

// The host compensated nothing and the library compensates: the operator's side.
Measurement askedFor(const char *keyword, int16_t axis)
{
    // Leaves the host at "OFF", so the sequence gets no side from the host and shows the page.
    return {.keyword = QString::fromLatin1(keyword), .compensation = true, .axisButton = axis};
}
// The host compensated a side itself and the library does not.
Measurement hostSide(const char *keyword, const char *side)
{
    // Leaves the library without compensation, so no page shows and any rebuild comes from the
    // host's side alone.
    return {.keyword = QString::fromLatin1(keyword), .hostSide = QString::fromLatin1(side)};
}

// An operator's side is written back as XOB.S0D and the rebuild follows "PO D". Points add "MV
// <side>", lines and planes append ", <side>" to the build, and round features post "CM <side>". A
// host side is not written back. Points, lines and planes pass it to the library only, leaving the
// agent at "off", and planes turn it into an axis whatever its case, e.g. "+Z" as "0,0,1". Round
// features give it to both and rebuild with "CM OFF", or with the side itself for the ellipse and
// step cylinder when the library compensates too.
INSTANTIATE_TEST_SUITE_P(EveryFeature, Review, ::testing::Values(
    ReviewCase{"PointAsked", askedFor("POINT", 1),
               {PointBuild[0], page(1), R"(XOB.S0D = "pr,0,0")", R"(["PO D", "RB 1,INTERNAL", "MV pr,0,0"], True)"},
               "pr,0,0", "pr,0,0", "first 11,12,13"},
    ReviewCase{"PointHostSide", hostSide("POINT", "npr,0,0"),
               {PointBuild[0], R"(["PO D", "RB 1,INTERNAL"], True)"}, "off", "npr,0,0", "first 11,12,13"},
    ReviewCase{"RadialPointAsked", askedFor("RADIALPOINT", 1),
               {RadialBuild[0], page(1), R"(XOB.S0D = "rnpr")", R"(["PO D", "RB 1,INTERNAL", "MV rnpr"], True)"},
               "rnpr", "rnpr", "first 11,12,13"},
    ReviewCase{"RadialPointHostSide", hostSide("RADIALPOINT", "rpr"),
               {RadialBuild[0], R"(["PO D", "RB 1,INTERNAL"], True)"}, "off", "rpr", "first 11,12,13"},
    // A host text beginning with "S" is no compensation: nothing to rebuild without the page...
    ReviewCase{"RadialPointHostS", hostSide("RADIALPOINT", "scan"),
               {RadialBuild[0], R"(XOB.S0D = "off")"}, "off", "off", "first 11,12,13"},
    // ...and with it, the operator is asked as for "OFF".
    ReviewCase{"RadialPointHostSAsked", [] { Measurement s = askedFor("RADIALPOINT", 0); s.hostSide = "S"; return s; }(),
               {RadialBuild[0], R"(XOB.S0D = "off")", page(0), R"(XOB.S0D = "rpr")",
                R"(["PO D", "RB 1,INTERNAL", "MV rpr"], True)"},
               "rpr", "rpr", "first 11,12,13"},
    // Only the radial point reads "S" so.
    ReviewCase{"PointHostS", hostSide("POINT", "scan"),
               {PointBuild[0], R"(["PO D", "RB 1,INTERNAL"], True)"}, "off", "scan", "first 11,12,13"},
    ReviewCase{"LineAsked", askedFor("LINE", 0),
               {R"(["XY", "B2 INTERNAL"], False)", CP, page(0), R"(XOB.S0D = "+x")",
                R"(["PO D", "B2 INTERNAL, +x"], True)"},
               "+x", "+x", "second 11,12,13; direction 0,0,1"},
    ReviewCase{"LineHostSide", hostSide("LINE", "+Y"),
               {R"(["XY", "B2 INTERNAL"], False)", CP, R"(["PO D", "B2 INTERNAL"], True)"},
               "off", "+Y", "second 11,12,13; direction 0,0,1"},
    // The sixth button.
    ReviewCase{"PlaneAsked", askedFor("PLANE", 5),
               {PlaneBuild[0], CP, page(5), R"(XOB.S0D = "-z")", R"(["PO D", "BP INTERNAL, -z"], True)"},
               "-z", "-z", "first 11,12,13; direction 0,0,1"},
    ReviewCase{"PlaneHostPlusZ", hostSide("PLANE", "+Z"),
               {PlaneBuild[0], CP, R"(["PO D", "BP INTERNAL,0,0,1"], True)"},
               "off", "+Z", "first 11,12,13; direction 0,0,1"},
    ReviewCase{"PlaneHostMinusX", hostSide("PLANE", "-x"),
               {PlaneBuild[0], CP, R"(["PO D", "BP INTERNAL,-1,0,0"], True)"},
               "off", "-x", "first 11,12,13; direction 0,0,1"},
    // The library compensates and the host did too: nothing to rebuild.
    ReviewCase{"PlaneBothCompensated", [] { Measurement s = hostSide("PLANE", "+x"); s.compensation = true; return s; }(),
               {PlaneBuild[0], CP}, "off", "+x", "first 11,12,13; direction 0,0,1"},
    // Automatic measuring shows the page, but without the library compensating nothing is rebuilt.
    ReviewCase{"PlaneAutomaticAsked", {.keyword = "PLANE", .autoMode = true, .axisButton = 2},
               {PlaneBuild[0], CP, page(2), R"(XOB.S0D = "+y")"}, "+y", "+y", "first 11,12,13; direction 0,0,1"},
    // Teaching keeps automatic measuring from asking.
    ReviewCase{"PlaneAutomaticTeaching", {.keyword = "PLANE", .autoMode = true, .teachMode = true},
               {PlaneBuild[0], CP}, "off", "OFF", "first 11,12,13; direction 0,0,1"},
    ReviewCase{"CircularPlaneAsked", askedFor("CIRCULARPLANE", 2),
               {PlaneBuild[0], CP, page(2), R"(XOB.S0D = "+y")", R"(["PO D", "BP INTERNAL, +y"], True)"},
               "+y", "+y", "first 11,12,13; direction 0,0,1"},
    ReviewCase{"CircularPlaneHostSide", hostSide("CIRCULARPLANE", "-Y"),
               {PlaneBuild[0], CP, R"(["PO D", "BP INTERNAL,0,-1,0"], True)"},
               "off", "-Y", "first 11,12,13; direction 0,0,1"},
    ReviewCase{"SphereAsked", askedFor("SPHERE", 1),
               {R"(["CM OFF", "BS INTERNAL"], False)", CP, page(1), R"(XOB.S0D = "ext")",
                R"(["PO D", "CM ext", "BS INTERNAL"], True)"},
               "ext", "ext", "first 11,12,13; diameter 25"},
    ReviewCase{"SphereHostSide", hostSide("SPHERE", "int"),
               {R"(["CM OFF", "BS INTERNAL"], False)", CP, R"(["PO D", "CM OFF", "BS INTERNAL"], True)"},
               "int", "int", "first 11,12,13; diameter 25"},
    ReviewCase{"CylinderAsked", askedFor("CYLINDER", 0),
               {R"(["CM OFF", "BI INTERNAL,PLNE"], False)", CP, page(0), R"(XOB.S0D = "int")",
                R"(["PO D", "CM int", "BI INTERNAL,PLNE"], True)"},
               "int", "int", "second 11,12,13; direction 0,0,1; diameter 25"},
    ReviewCase{"CylinderHostSide", hostSide("CYLINDER", "ext"),
               {R"(["CM OFF", "BI INTERNAL,PLNE"], False)", CP, R"(["PO D", "CM OFF", "BI INTERNAL,PLNE"], True)"},
               "ext", "ext", "second 11,12,13; direction 0,0,1; diameter 25"},
    ReviewCase{"ConeAsked", askedFor("CONE", 1),
               {R"(["CM OFF", "BK INTERNAL"], False)", CP, page(1), R"(XOB.S0D = "ext")",
                R"(["PO D", "CM ext", "BK INTERNAL"], True)"},
               "ext", "ext", "second 11,12,13; direction 0,0,1; offset 27"},
    ReviewCase{"ConeHostSide", hostSide("CONE", "int"),
               {R"(["CM OFF", "BK INTERNAL"], False)", CP, R"(["PO D", "CM OFF", "BK INTERNAL"], True)"},
               "int", "int", "second 11,12,13; direction 0,0,1; offset 27"},
    ReviewCase{"CircleAsked", askedFor("CIRCLE", 0),
               {CompensationOff, R"(["XY", "BC INTERNAL"], False)", CP, page(0), R"(XOB.S0D = "int")",
                R"(["PO D", "CM int", "BC INTERNAL"], True)"},
               "int", "int", "first 11,12,13; diameter 25"},
    ReviewCase{"CircleHostSide", hostSide("CIRCLE", "ext"),
               {CompensationOff, R"(["XY", "BC INTERNAL"], False)", CP, R"(["PO D", "CM OFF", "BC INTERNAL"], True)"},
               "ext", "ext", "first 11,12,13; diameter 25"},
    ReviewCase{"CircleBothCompensated", [] { Measurement s = hostSide("CIRCLE", "int"); s.compensation = true; return s; }(),
               {CompensationOff, R"(["XY", "BC INTERNAL"], False)", CP}, "int", "int", "first 11,12,13; diameter 25"},
    ReviewCase{"EllipseAsked", askedFor("ELLIPSE", 1),
               {CompensationOff, R"(["XY", "BD INTERNAL"], True)", CP, page(1), R"(XOB.S0D = "ext")",
                R"(["PO D", "CM ext", "BD INTERNAL"], True)"},
               "ext", "ext", "first 11,12,13; diameter 37; diameter2 26; offset 27"},
    ReviewCase{"EllipseHostSide", hostSide("ELLIPSE", "int"),
               {CompensationOff, R"(["XY", "BD INTERNAL"], True)", CP, R"(["PO D", "CM OFF", "BD INTERNAL"], True)"},
               "int", "int", "first 11,12,13; diameter 37; diameter2 26; offset 27"},
    // Unlike the circle, the ellipse rebuilds a host's side whatever the library's state.
    ReviewCase{"EllipseBothCompensated", [] { Measurement s = hostSide("ELLIPSE", "int"); s.compensation = true; return s; }(),
               {CompensationOff, R"(["XY", "BD INTERNAL"], True)", CP, R"(["PO D", "CM int", "BD INTERNAL"], True)"},
               "int", "int", "first 11,12,13; diameter 37; diameter2 26; offset 27"},
    ReviewCase{"WidthAsked", askedFor("WIDTH", 0),
               {CompensationOff, R"("XY", True)", R"("BW INTERNAL", True)", CP, page(0), R"(XOB.S0D = "int")",
                R"(["PO D", "CM int", "BW INTERNAL"], True)"},
               "int", "int", "second 11,12,13; direction 0,0,1; diameter 25"},
    ReviewCase{"WidthAutomaticPlaneAsked", [] { Measurement s = askedFor("WIDTH", 1); s.plane = "AUTO"; return s; }(),
               {CompensationOff, R"("BW INTERNAL,AP", True)", CP, page(1), R"(XOB.S0D = "ext")",
                R"(["PO D", "CM ext", "BW INTERNAL,AP"], True)"},
               "ext", "ext", "second 11,12,13; direction 0,0,1; diameter 25"},
    ReviewCase{"WidthHostSide", hostSide("WIDTH", "ext"),
               {CompensationOff, R"("XY", True)", R"("BW INTERNAL", True)", CP, R"(["PO D", "CM OFF", "BW INTERNAL"], True)"},
               "ext", "ext", "second 11,12,13; direction 0,0,1; diameter 25"},
    ReviewCase{"WidthAutomaticPlaneHostSide", [] { Measurement s = hostSide("WIDTH", "int"); s.plane = "AUTO"; return s; }(),
               {CompensationOff, R"("BW INTERNAL,AP", True)", CP, R"(["PO D", "CM OFF", "BW INTERNAL"], True)"},
               "int", "int", "second 11,12,13; direction 0,0,1; diameter 25"},
    ReviewCase{"StepCylinderAsked", askedFor("STEPCYLINDER", 1),
               {R"(["CM OFF", "SC INTERNAL"], False)", CP, page(1), R"(XOB.S0D = "ext")",
                R"(["PO D", "PO D", "CM ext", "SC INTERNAL"], True)", XC, XC},
               "ext", "ext", StepCylinderHandOver},
    ReviewCase{"StepCylinderHostSide", hostSide("STEPCYLINDER", "int"),
               {R"(["CM OFF", "SC INTERNAL"], False)", CP, R"(["CM OFF", "PO D", "PO D", "SC INTERNAL"], True)", XC, XC},
               "int", "int", StepCylinderHandOver},
    ReviewCase{"StepCylinderBothCompensated",
               [] { Measurement s = hostSide("STEPCYLINDER", "int"); s.compensation = true; return s; }(),
               {R"(["CM OFF", "SC INTERNAL"], False)", CP, R"(["CM int", "PO D", "PO D", "SC INTERNAL"], True)", XC, XC},
               "int", "int", StepCylinderHandOver},
    ReviewCase{"OffsetPlaneCompensated",
               [] { Measurement s = askedFor("OFFSETPLANE", 0); s.offset = 2.5; s.offset2 = 0.75; return s; }(),
               {QV, page(0), R"("OP INTERNAL,+x,0,2.5,0.75,+x", True)"}, "+x", "+x", "direction 0,0,1"},
    ReviewCase{"OffsetPlaneUncompensated",
               [] { Measurement s = hostSide("OFFSETPLANE", "OFF"); s.axisButton = 3; s.offset = 2.5; return s; }(),
               {QV, page(3), R"("OP INTERNAL,off,0,2.5,0,-y", True)"}, "-y", "-y", "direction 0,0,1"}),
    [](const auto &info) { return std::string(info.param.name); });

// --- a build the host fails --------------------------------------------------------------------

struct FailureCase {
    const char *name;
    Measurement setup;
    QStringList conversation;
    bool built;
};
void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

class FailedBuild : public Sequences, public ::testing::WithParamInterface<FailureCase> {};

// built is compared either way, because points have no status test and succeed despite the failing
// command; only a build reported as failed must hand nothing over.
TEST_P(FailedBuild, EndsWithFailureAndNothingHandedOver)
{
    const FailureCase &c = GetParam();
    const Outcome out = run(c.setup);
    EXPECT_EQ(out.built, c.built);
    EXPECT_EQ(text(out.conversation), text(c.conversation));
    if (!c.built) {
        EXPECT_EQ(text(out.handOver), text(""));
    }
}

// The failing text must equal the command as the sequence posts it, so the automatic-plane cases
// fail "BC INTERNAL,AP" and the like rather than the given-plane build.
Measurement failing(const char *keyword, const char *command, const char *plane = "XY")
{
    return {.keyword = QString::fromLatin1(keyword), .plane = QString::fromLatin1(plane),
            .failing = QString::fromLatin1(command)};
}

// In every failing row the conversation ends at the failed build: no compensation query, no page
// and no rebuild follow. The error flag a build is posted with does not decide this. The ellipse
// in a given plane and the width post theirs with True, the others with False, and all report
// failure.
INSTANTIATE_TEST_SUITE_P(EveryFeature, FailedBuild, ::testing::Values(
    // Single points have no status test: they never fail.
    FailureCase{"Point", failing("POINT", "RB 1,INTERNAL"), PointBuild, true},
    FailureCase{"RadialPoint", failing("RADIALPOINT", "RB 1,INTERNAL"), RadialBuild, true},
    FailureCase{"Line", failing("LINE", "B2 INTERNAL"), {R"(["XY", "B2 INTERNAL"], False)"}, false},
    FailureCase{"Plane", failing("PLANE", "BP INTERNAL"), {R"("BP INTERNAL", False)"}, false},
    FailureCase{"CircularPlane", failing("CIRCULARPLANE", "BP INTERNAL"), {R"("BP INTERNAL", False)"}, false},
    FailureCase{"Sphere", failing("SPHERE", "BS INTERNAL"), {R"(["CM OFF", "BS INTERNAL"], False)"}, false},
    FailureCase{"Cylinder", failing("CYLINDER", "BI INTERNAL,PLNE"), {R"(["CM OFF", "BI INTERNAL,PLNE"], False)"}, false},
    FailureCase{"Cone", failing("CONE", "BK INTERNAL"), {R"(["CM OFF", "BK INTERNAL"], False)"}, false},
    FailureCase{"Circle", failing("CIRCLE", "BC INTERNAL"), {CompensationOff, R"(["XY", "BC INTERNAL"], False)"}, false},
    FailureCase{"CircleAutomaticPlane", failing("CIRCLE", "BC INTERNAL,AP", "AUTO"),
                {CompensationOff, R"("BC INTERNAL,AP", False)"}, false},
    // The ellipse's given-plane build reports its errors; the automatic-plane build does not.
    FailureCase{"Ellipse", failing("ELLIPSE", "BD INTERNAL"), {CompensationOff, R"(["XY", "BD INTERNAL"], True)"}, false},
    FailureCase{"EllipseAutomaticPlane", failing("ELLIPSE", "BD INTERNAL,AP", "AUTO"),
                {CompensationOff, R"("BD INTERNAL,AP", False)"}, false},
    FailureCase{"Width", failing("WIDTH", "BW INTERNAL"), {CompensationOff, R"("XY", True)", R"("BW INTERNAL", True)"}, false},
    FailureCase{"WidthAutomaticPlane", failing("WIDTH", "BW INTERNAL,AP", "AUTO"),
                {CompensationOff, R"("BW INTERNAL,AP", True)"}, false},
    FailureCase{"StepCylinder", failing("STEPCYLINDER", "SC INTERNAL"), {R"(["CM OFF", "SC INTERNAL"], False)"}, false},
    FailureCase{"OffsetPlane", failing("OFFSETPLANE", "OP INTERNAL,off,0,0,0,+z"),
                {QV, page(), R"("OP INTERNAL,off,0,0,0,+z", True)"}, false}),
    [](const auto &info) { return std::string(info.param.name); });

// --- the operator or the host ending the sequence ------------------------------------------------

// Where a feature's conversation stands when its build is posted, and when the axis page shows
// after it (the library compensating, the host having compensated nothing).
struct StopPoints {
    const char *name;
    const char *keyword;
    QString plane;
    QString build; // a command of the build post
    // The conversation up to and including the build post.
    QStringList toBuild;
    QStringList toPage; // after the build, up to the page
};

// Points reach the page right after their combined post. The automatic-plane circle reaches it
// only after the plane it posts following the build, and every other feature after CP.
const StopPoints EveryFeatureStops[] = {
    {"Point", "POINT", "XY", "RB 1,INTERNAL", PointBuild, {}},
    {"RadialPoint", "RADIALPOINT", "XY", "RB 1,INTERNAL", RadialBuild, {}},
    {"Line", "LINE", "XY", "B2 INTERNAL", {R"(["XY", "B2 INTERNAL"], False)"}, {CP}},
    {"Plane", "PLANE", "XY", "BP INTERNAL", {PlaneBuild[0]}, {CP}},
    {"CircularPlane", "CIRCULARPLANE", "XY", "BP INTERNAL", {PlaneBuild[0]}, {CP}},
    {"Sphere", "SPHERE", "XY", "BS INTERNAL", {R"(["CM OFF", "BS INTERNAL"], False)"}, {CP}},
    {"Cylinder", "CYLINDER", "XY", "BI INTERNAL,PLNE", {R"(["CM OFF", "BI INTERNAL,PLNE"], False)"}, {CP}},
    {"Cone", "CONE", "XY", "BK INTERNAL", {R"(["CM OFF", "BK INTERNAL"], False)"}, {CP}},
    {"Circle", "CIRCLE", "XY", "BC INTERNAL", {CompensationOff, R"(["XY", "BC INTERNAL"], False)"}, {CP}},
    {"CircleAutomaticPlane", "CIRCLE", "AUTO", "BC INTERNAL,AP", {CompensationOff, R"("BC INTERNAL,AP", False)"},
     {R"("XY", True)", CP}},
    {"Ellipse", "ELLIPSE", "XY", "BD INTERNAL", {CompensationOff, R"(["XY", "BD INTERNAL"], True)"}, {CP}},
    {"Width", "WIDTH", "XY", "BW INTERNAL", {CompensationOff, R"("XY", True)", R"("BW INTERNAL", True)"}, {CP}},
    {"StepCylinder", "STEPCYLINDER", "XY", "SC INTERNAL", {R"(["CM OFF", "SC INTERNAL"], False)"}, {CP}},
};

struct StopCase {
    // Built at run time from the table, so the name is a std::string rather than a literal.
    std::string name;
    Measurement setup;
    QStringList conversation;
};
void PrintTo(const StopCase &c, std::ostream *os) { *os << c.name; }

// Four cases per feature: Cancel and Terminate, each during the build and on the page. Then come
// the offset plane's cases and the offline cases, whose page comes before any build. 13 features
// give 52 cases, 57 in all.
std::vector<StopCase> stopCases()
{
    std::vector<StopCase> cases;
    for (const StopPoints &f : EveryFeatureStops) {
        // The library compensates and the host is left at "OFF", so the page shows after the build
        // and the compensation query.
        const Measurement base{.keyword = QString::fromLatin1(f.keyword), .plane = f.plane, .compensation = true};
        for (Button button : {Button::Cancel, Button::Terminate}) {
            const std::string how = button == Button::Cancel ? "Cancel" : "Terminate";
            // A Terminate shows as the host's line, a Cancel during a post as press()'s note.
            const QStringList ended = button == Button::Terminate ? QStringList{"agent.Terminate"}
                                                                  : QStringList{"# Cancel"};
            Measurement atBuild = base;
            atBuild.interruption = Interruption{f.build, button};
            cases.push_back({std::string(f.name) + how + "DuringBuild", atBuild, f.toBuild + ended});

            Measurement atPage = base;
            // Axis 1 is chosen but never acted on, because the button ends the sequence before any
            // rebuild.
            atPage.axisButton = 1;
            atPage.pageButton = button;
            QStringList toPage = f.toBuild + f.toPage;
            toPage << page(1, button);
            // On the page a Cancel goes straight to the window with no note of its own, so only a
            // Terminate adds a line after the page.
            if (button == Button::Terminate)
                toPage << "agent.Terminate";
            cases.push_back({std::string(f.name) + how + "OnThePage", atPage, toPage});
        }
    }
    // The offset plane asks before it builds.
    const QString op = QStringLiteral("OP INTERNAL,-x,0,0,0,-x");
    const Measurement offset{.keyword = "OFFSETPLANE", .compensation = true, .axisButton = 1};
    cases.push_back({"OffsetPlaneCancelOnThePage", [&] { Measurement s = offset; s.pageButton = Button::Cancel; return s; }(),
                     {QV, page(1, Button::Cancel)}});
    cases.push_back({"OffsetPlaneTerminateOnThePage",
                     [&] { Measurement s = offset; s.pageButton = Button::Terminate; return s; }(),
                     {QV, page(1, Button::Terminate), "agent.Terminate"}});
    // The build post is the one left outstanding, so the Terminate falls after the page and the OP
    // post.
    cases.push_back({"OffsetPlaneTerminateDuringBuild",
                     [&] { Measurement s = offset; s.interruption = Interruption{op, Button::Terminate}; return s; }(),
                     {QV, page(1), "\"" + op + "\", True", "agent.Terminate"}});
    // Offline: the page of phase A.
    cases.push_back({"CylinderOfflineCancelOnThePage",
                     {.keyword = "CYLINDER", .touches = 0, .compensation = true, .axisButton = 0,
                      .pageButton = Button::Cancel},
                     {page(0, Button::Cancel)}});
    // Offline features with the page ask before their first post, so ending there leaves only the
    // page note.
    cases.push_back({"CircleOfflineTerminateOnThePage",
                     {.keyword = "CIRCLE", .touches = 0, .compensation = true, .axisButton = 0,
                      .pageButton = Button::Terminate},
                     {page(0, Button::Terminate), "agent.Terminate"}});
    return cases;
}

class Stopped : public Sequences, public ::testing::WithParamInterface<StopCase> {};

TEST_P(Stopped, EndsAtOnceWithoutFailureOrHandOver)
{
    const StopCase &c = GetParam();
    const Outcome out = run(c.setup);
    EXPECT_TRUE(out.built); // not a host failure: the step machine sees the flags
    EXPECT_EQ(text(out.conversation), text(c.conversation));
    // A Terminate case must name the host's line; any other case must have raised the Cancel
    // request and handed nothing over.
    if (agent->Terminating()) {
        EXPECT_TRUE(c.conversation.contains("agent.Terminate"));
    } else {
        EXPECT_TRUE(agent->requests().Cancel);
        EXPECT_EQ(text(out.handOver), text(""));
    }
}

// Test names come straight from the generated std::string names.
INSTANTIATE_TEST_SUITE_P(EveryFeature, Stopped, ::testing::ValuesIn(stopCases()),
                         [](const auto &info) { return info.param.name; });

// Stop tests stand after the builds, the compensation query and the waits for the operator, not
// after a rebuild: whether the values are handed over after a Cancel tells where they are.
struct CancelCase {
    const char *name;
    Measurement setup;
    QStringList conversation;
    QString handOver;
};
void PrintTo(const CancelCase &c, std::ostream *os) { *os << c.name; }

class CancelDuring : public Sequences, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelDuring, StopsOnlyWhereAStopTestStands)
{
    const CancelCase &c = GetParam();
    const Outcome out = run(c.setup);
    EXPECT_TRUE(out.built);
    // Every case here leaves the Cancel request set; the hand-over tells whether a stop test ended
    // the sequence before the values reached the library.
    EXPECT_TRUE(agent->requests().Cancel);
    EXPECT_EQ(text(out.conversation), text(c.conversation));
    EXPECT_EQ(text(out.handOver), text(c.handOver));
}

// Takes the setup by value so each row can start from a designated-initializer literal.
Measurement cancelling(Measurement s, const char *command)
{
    s.interruption = Interruption{QString::fromLatin1(command), Button::Cancel};
    return s;
}

// A Cancel during the plane's query ends before the hand-over, but during its rebuild the values
// are still handed over. The circle and ellipse test after their rebuild, so nothing is handed
// over, while the width, like the sphere, hands over after its rebuild. A Cancel during the
// circle's "CM OFF", or during the plane it posts in the automatic plane, ends at once. The offset
// plane, cancelled during its build, still hands over its direction.
INSTANTIATE_TEST_SUITE_P(Posts, CancelDuring, ::testing::Values(
    CancelCase{"PlaneCompensationQuery", cancelling({.keyword = "PLANE"}, "CP"),
               {PlaneBuild[0], CP, "# Cancel"}, ""},
    // No stop test after a rebuild: the values are handed over.
    CancelCase{"PlaneRebuild", cancelling({.keyword = "PLANE", .hostSide = "+Z"}, "BP INTERNAL,0,0,1"),
               {PlaneBuild[0], CP, R"(["PO D", "BP INTERNAL,0,0,1"], True)", "# Cancel"},
               "first 11,12,13; direction 0,0,1"},
    CancelCase{"SphereRebuildAfterThePage",
               cancelling({.keyword = "SPHERE", .compensation = true, .axisButton = 0}, "CM int"),
               {R"(["CM OFF", "BS INTERNAL"], False)", CP, page(0), R"(XOB.S0D = "int")",
                R"(["PO D", "CM int", "BS INTERNAL"], True)", "# Cancel"},
               "first 11,12,13; diameter 25"},
    // The circle and the ellipse test after their review.
    CancelCase{"CircleRebuild", cancelling({.keyword = "CIRCLE", .hostSide = "int"}, "PO D"),
               {CompensationOff, R"(["XY", "BC INTERNAL"], False)", CP, R"(["PO D", "CM OFF", "BC INTERNAL"], True)",
                "# Cancel"},
               ""},
    CancelCase{"EllipseRebuild", cancelling({.keyword = "ELLIPSE", .hostSide = "ext"}, "PO D"),
               {CompensationOff, R"(["XY", "BD INTERNAL"], True)", CP, R"(["PO D", "CM OFF", "BD INTERNAL"], True)",
                "# Cancel"},
               ""},
    CancelCase{"WidthRebuild", cancelling({.keyword = "WIDTH", .hostSide = "int"}, "PO D"),
               {CompensationOff, R"("XY", True)", R"("BW INTERNAL", True)", CP,
                R"(["PO D", "CM OFF", "BW INTERNAL"], True)", "# Cancel"},
               "second 11,12,13; direction 0,0,1; diameter 25"},
    CancelCase{"CircleCompensationOff", cancelling({.keyword = "CIRCLE"}, "CM OFF"), {CompensationOff, "# Cancel"}, ""},
    CancelCase{"CircleAutomaticPlaneCommand", cancelling({.keyword = "CIRCLE", .plane = "AUTO"}, "XY"),
               {CompensationOff, R"("BC INTERNAL,AP", False)", R"("XY", True)", "# Cancel"}, ""},
    // The offset plane tests only the host's status after its build.
    CancelCase{"OffsetPlaneBuild", cancelling({.keyword = "OFFSETPLANE"}, "OP INTERNAL,off,0,0,0,+z"),
               {QV, page(), R"("OP INTERNAL,off,0,0,0,+z", True)", "# Cancel"}, "direction 0,0,1"}),
    [](const auto &info) { return std::string(info.param.name); });

// The plane's host side "-Y" becomes "BP INTERNAL,0,-1,0". Terminating while that rebuild is
// outstanding ends the conversation with the host's line and still returns true.
TEST_F(Sequences, ATerminatedAgentHandsNothingOverAfterARebuild)
{
    Measurement s{.keyword = "PLANE", .hostSide = "-Y"};
    s.interruption = Interruption{"BP INTERNAL,0,-1,0", Button::Terminate};
    const Outcome out = run(s);
    EXPECT_TRUE(out.built);
    EXPECT_EQ(out.conversation,
              QStringList({PlaneBuild[0], CP, R"(["PO D", "BP INTERNAL,0,-1,0"], True)", "agent.Terminate"}));
}

// No stop test follows an offline post: a Cancel during the cylinder's first post does not end the
// sequence. Its second post meets the command still outstanding and, once the channel's limit has
// passed, gives up with message 41025 and Cancel; the definition never reaches the host.
TEST_F(Sequences, ACancelDuringAnOfflinePostDoesNotEndTheSequence)
{
    // Time runs on the manual clock for this test, so the channel's limit passes without real
    // waiting.
    ManualTickSource clock;
    const TickSource::Scope clockScope(clock);
    QTimer clockDriver;
    clockDriver.setInterval(1);
    // Once the Cancel is noted, each millisecond advances the clock by 1000 until the first
    // message appears; the clock then stays put.
    QObject::connect(&clockDriver, &QTimer::timeout, [&] {
        if (host.transcript().contains(QStringLiteral("# Cancel")) && messages.messages().empty())
            clock.advance(1000);
    });
    clockDriver.start();
    // Axis 1 on an offline cylinder gives "CM ext", the first of its two offline posts.
    Measurement s{.keyword = "CYLINDER", .touches = 0, .compensation = true, .axisButton = 1};
    s.interruption = Interruption{"CM ext", Button::Cancel};
    const Outcome out = run(s);
    EXPECT_TRUE(out.built);
    EXPECT_TRUE(agent->requests().Cancel);
    // The page comes first, as for every offline feature with compensation on.
    EXPECT_EQ(text(out.conversation), text(QStringList({page(1), R"("CM ext", True)", "# Cancel"})));
    // Exactly one message: the give-up of the second post.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("text 41025"))) << text(messages.messages()[0].text);
}

// --- circle and ellipse in automatic plane ------------------------------------------------------

struct AutomaticPlaneCase {
    const char *name;
    const char *keyword;
    std::array<double, 3> axis;
    QString libraryPlane; // before
    QString plane;        // chosen, posted and taken by the agent
};
void PrintTo(const AutomaticPlaneCase &c, std::ostream *os) { *os << c.name; }

class AutomaticPlane : public Sequences, public ::testing::WithParamInterface<AutomaticPlaneCase> {};

// The plane chosen from the built axis is posted after the build, and both the agent and the
// library take it. When the axis chooses nothing, the library's earlier plane is posted and taken
// instead.
TEST_P(AutomaticPlane, TakesThePlaneFromTheBuiltAxis)
{
    const AutomaticPlaneCase &c = GetParam();
    // The circle's and the ellipse's automatic-plane builds differ only in their command.
    const bool circle = QLatin1String(c.keyword) == QLatin1String("CIRCLE");
    const Outcome out = run({.keyword = c.keyword, .plane = "AUTO", .libraryPlane = c.libraryPlane, .axis = c.axis});
    EXPECT_TRUE(out.built);
    EXPECT_EQ(out.conversation,
              QStringList({CompensationOff, circle ? R"("BC INTERNAL,AP", False)" : R"("BD INTERNAL,AP", False)",
                           "\"" + c.plane + "\", True", CP}));
    EXPECT_EQ(text(out.agentPlane), text(c.plane));
    EXPECT_EQ(text(out.libraryPlane), text(c.plane));
}

// Each positive component above 0.5 picks a plane, X giving YZ, Y giving ZX and Z giving XY, and
// the last pick wins. (0.6, 0, 0.8) picks YZ then XY, so XY. (0.5, 0.5, 0.5) picks nothing and
// keeps "YZ", and (-0.8, 0.6, 0) picks ZX from Y alone.
INSTANTIATE_TEST_SUITE_P(Axes, AutomaticPlane, ::testing::Values(
    AutomaticPlaneCase{"CircleZ", "CIRCLE", {0, 0, 1}, "ZX", "XY"},
    // No absolute value: an axis pointing down chooses nothing, the library's plane stays.
    AutomaticPlaneCase{"CircleMinusZ", "CIRCLE", {0, 0, -1}, "ZX", "ZX"},
    AutomaticPlaneCase{"CircleLaterMatchWins", "CIRCLE", {0.6, 0, 0.8}, "ZX", "XY"},
    AutomaticPlaneCase{"CircleX", "CIRCLE", {1, 0, 0}, "XY", "YZ"},
    AutomaticPlaneCase{"CircleY", "CIRCLE", {0, 1, 0}, "XY", "ZX"},
    AutomaticPlaneCase{"CircleXThenY", "CIRCLE", {0.8, 0.6, 0}, "XY", "ZX"},
    AutomaticPlaneCase{"CircleHalfIsNotMore", "CIRCLE", {0.5, 0.5, 0.5}, "YZ", "YZ"},
    AutomaticPlaneCase{"EllipseZ", "ELLIPSE", {0, 0, 1}, "YZ", "XY"},
    AutomaticPlaneCase{"EllipseMinusZ", "ELLIPSE", {0, 0, -1}, "YZ", "YZ"},
    AutomaticPlaneCase{"EllipseLaterMatchWins", "ELLIPSE", {0.6, 0, 0.8}, "YZ", "XY"},
    AutomaticPlaneCase{"EllipseMinusXThenY", "ELLIPSE", {-0.8, 0.6, 0}, "XY", "ZX"}),
    [](const auto &info) { return std::string(info.param.name); });

struct PlanesFromAxisCase {
    std::array<double, 3> axis;
    QStringList planes;
};

class PlanesFromAxisRule : public ::testing::TestWithParam<PlanesFromAxisCase> {};

// The whole list is compared, so both the order X, Y, Z and the strict threshold are pinned down.
TEST_P(PlanesFromAxisRule, ListsEveryMatchInTestOrderAndSignsCount)
{
    const PlanesFromAxisCase &c = GetParam();
    EXPECT_EQ(sequences::PlanesFromAxis(c.axis[0], c.axis[1], c.axis[2]), c.planes);
}

// 0.51 passes and 0.5 does not; negative components never pass, so (-1, -1, -1) gives an empty
// list.
INSTANTIATE_TEST_SUITE_P(Axes, PlanesFromAxisRule, ::testing::Values(
    PlanesFromAxisCase{{0, 0, 1}, {"XY"}},
    PlanesFromAxisCase{{0, 0, -1}, {}},
    PlanesFromAxisCase{{0.6, 0, 0.8}, {"YZ", "XY"}},
    PlanesFromAxisCase{{0.8, 0.6, 0}, {"YZ", "ZX"}},
    PlanesFromAxisCase{{0.51, 0, 0}, {"YZ"}},
    PlanesFromAxisCase{{0.5, 0, 0}, {}},
    PlanesFromAxisCase{{-1, -1, -1}, {}},
    PlanesFromAxisCase{{0.6, 0.6, 0.6}, {"YZ", "ZX", "XY"}}));

// --- the offset plane's proposed side -------------------------------------------------------------

struct ProposalCase {
    std::array<double, 3> direction;
    const char *side;
};

class OffsetPlaneProposal : public ::testing::TestWithParam<ProposalCase> {};

// The side is the component with the largest magnitude, signed as it is: (1, -3, 2) gives "-y".
TEST_P(OffsetPlaneProposal, TakesTheLargestComponentWithItsTies)
{
    const ProposalCase &c = GetParam();
    EXPECT_EQ(sequences::ProposedOffsetPlaneSide(c.direction[0], c.direction[1], c.direction[2]),
              QString::fromLatin1(c.side));
}

// Ties between x and y go to y, and a tie with z keeps x or y. All zero, including -0.0, gives
// "+z", and 1e-9 on z alone still gives "+z".
INSTANTIATE_TEST_SUITE_P(Directions, OffsetPlaneProposal, ::testing::Values(
    ProposalCase{{-3, 3, 0}, "+y"},      // equal x and y take y
    ProposalCase{{0.5, 0, -0.7}, "-z"},
    ProposalCase{{0, 0, 0}, "+z"},
    ProposalCase{{-4, 3, 0}, "-x"},
    ProposalCase{{4, -3, 0}, "+x"},
    ProposalCase{{1, -3, 2}, "-y"},
    ProposalCase{{0, 0, 2}, "+z"},
    ProposalCase{{0, 0, -2}, "-z"},
    ProposalCase{{2, 0, -2}, "+x"},      // equal z keeps x
    ProposalCase{{0, -2, 2}, "-y"},      // equal z keeps y
    ProposalCase{{-0.0, 0, 0}, "+z"},
    ProposalCase{{0, 0, 1e-9}, "+z"}));

struct OffsetProposalCase {
    const char *name;
    std::array<double, 3> direction;
    QString side;
};
void PrintTo(const OffsetProposalCase &c, std::ostream *os) { *os << c.name; }

class OffsetPlaneProposed : public Sequences, public ::testing::WithParamInterface<OffsetProposalCase> {};

// No axis button is chosen, so Finish keeps the proposal. With compensation on, it is posted both
// after "OP INTERNAL," and as the last field, and taken by the agent and the library.
TEST_P(OffsetPlaneProposed, BuildsWithTheProposalTheOperatorKept)
{
    const OffsetProposalCase &c = GetParam();
    const Outcome out = run({.keyword = "OFFSETPLANE", .compensation = true, .direction = c.direction, .offset = 2.5});
    EXPECT_TRUE(out.built);
    EXPECT_EQ(out.conversation,
              QStringList({QV, page(), QStringLiteral(R"("OP INTERNAL,%1,0,2.5,0,%1", True)").arg(c.side)}));
    EXPECT_EQ(text(out.agentToken), text(c.side));
    EXPECT_EQ(text(out.libraryToken), text(c.side));
}

INSTANTIATE_TEST_SUITE_P(Examples, OffsetPlaneProposed, ::testing::Values(
    OffsetProposalCase{"EqualXAndY", {-3, 3, 0}, "+y"},
    OffsetProposalCase{"LargerZ", {0.5, 0, -0.7}, "-z"},
    OffsetProposalCase{"NoDirection", {0, 0, 0}, "+z"}),
    [](const auto &info) { return std::string(info.param.name); });

// --- the step cylinder's second step ----------------------------------------------------------------

TEST_F(Sequences, TheStepCylinderReadsTheSecondStepBetweenItsTwoSwitches)
{
    // The first switch makes the second step current, the second switch the first step again.
    host.on(QStringLiteral("XC")).once().answer(
        HostAnswer::ok().cell(2, 0, 21).cell(3, 0, 22).cell(4, 0, 23).cell(5, 0, 35));
    // The answers are taken in order of registration, one each. The first fills the third position
    // and diameter2, the second the first position and diameter.
    host.on(QStringLiteral("XC")).once().answer(
        HostAnswer::ok().cell(2, 0, 11).cell(3, 0, 12).cell(4, 0, 13).cell(5, 0, 25));
    // The host side "int" without library compensation brings the rebuild with "CM OFF"; the axis
    // (0, 1, 0) comes back as the direction.
    const Outcome out = run({.keyword = "STEPCYLINDER", .hostSide = "int", .axis = {0, 1, 0}});
    EXPECT_TRUE(out.built);
    EXPECT_EQ(text(out.conversation), text(QStringList({R"(["CM OFF", "SC INTERNAL"], False)", CP,
                                             R"(["CM OFF", "PO D", "PO D", "SC INTERNAL"], True)", XC, XC})));
    EXPECT_EQ(text(out.handOver), text("first 11,12,13; third 21,22,23; direction 0,1,0; diameter 25; diameter2 35"));
}

// --- the dispatch ------------------------------------------------------------------------------------

TEST_F(Sequences, ATypeOutsideTheCatalogueHasNothingToBuildAndDoesNotFail)
{
    ASSERT_TRUE(start(QStringLiteral("PLANE")));
    // 14 lies past the catalogue's highest type, 13.
    agent->state().feature.featureType = 14;
    agent->state().feature.pointsTaken = 3;
    host.clearTranscript();
    // No post reaches the host, and the result is still success.
    EXPECT_TRUE(ComputeFeature(*agent));
    EXPECT_EQ(host.transcript(), QStringList());
}

TEST_F(Sequences, TheAxisPageIsThePageOfTheCurrentStep)
{
    run(askedFor("CONE", 0));
    // calls() records what the window was asked to do; the page loads once, at the agent's step 5.
    EXPECT_EQ(m_window->calls().filter(QStringLiteral("PageLoad")), QStringList({"PageLoad 5"}));
}

} // namespace
} // namespace quorvane::test

/*
 * Checks that the commandtext builders return byte-exact command text. Each row pairs a label with
 * a builder that runs lazily and is rendered to one QString by the shown overloads, so lists,
 * teach records, optional records and plain text all compare the same way. Every row runs under
 * both '.' and ',' as decimal separator. The tables also pin fallbacks: an empty or padded side
 * token picks the off code, a plane other than XY, YZ or ZX leaves the normal empty, feature types
 * 0 and 14 give empty text, and a radial touch with no in-plane direction gives no record.
 */
#include "interfaces/CommandText.h"

#include "automation/NumberLocale.h"
#include "automation/VariantArray.h"
#include "platform/NumberText.h"
#include "interfaces/FeatureTypes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorvane;
namespace ct = quorvane::commandtext;
namespace ft = quorvane::featuretypes;

namespace {

// A list is shown as its elements joined by " | ", a teach record as its text and [kind].
QString shown(const QStringList &list) { return list.join(QStringLiteral(" | ")); }
// The kind is appended as a decimal number, so one expected string checks both the record's text
// and its kind; the absolute move rows end in "[11]" and every touch row ends in "[75]".
QString shown(const ct::TeachRecord &r) { return r.text + QStringLiteral(" [") + QString::number(r.kind) + u']'; }
QString shown(const std::optional<ct::TeachRecord> &r) { return r ? shown(*r) : QStringLiteral("<none>"); }
// This identity overload lets builders that already return a QString go through the same row
// template as the list and record builders.
QString shown(const QString &text) { return text; }

// The build function is stored rather than its result, so the text is produced inside each
// NumberLocale scope of the test and not once when the suite is instantiated. The expected text is
// a UTF-8 literal that is converted only at comparison time.
struct TextCase {
    const char *what;
    std::function<QString()> build;
    const char *expected;
};

// Without this overload gtest would print the struct's raw bytes when it reports a failing
// parameter; the row's label is printed instead.
void PrintTo(const TextCase &c, std::ostream *os) { *os << c.what; }

// A row accepts any callable: a bare function such as ct::StartOfMeasurement, or a lambda that
// binds arguments. Overload resolution on the callable's return type picks the matching shown
// overload at compile time.
template <typename F>
TextCase row(const char *what, F build, const char *expected)
{
    // The builder is captured by value because the returned std::function outlives this call and
    // is invoked later, once per locale.
    return {what, [build] { return shown(build()); }, expected};
}

const QString mm = QStringLiteral("0.000"); // the agent's linear format with 3 decimals
// This format keeps the bare point in teach records ("X12.") but not in drive-move blocks ("X12"),
// and it rounds 12.4 down to 12.
const QString whole = QStringLiteral("0."); // ... with 0 decimals

// The fixture adds nothing; it only binds TextCase as the parameter type for the tables below.
class CommandTextTable : public testing::TestWithParam<TextCase> {};

// Every text must come out the same whatever the user's decimal separator.
TEST_P(CommandTextTable, IsByteExactInEveryLocale)
{
    const TextCase &c = GetParam();
    // Each pass makes a fresh scope, so the second pass does not depend on the state the first
    // pass left behind.
    for (const QChar decimal : {QChar(u'.'), QChar(u',')}) {
        // The group separator is always the other of '.' and ',', so the decimal and group
        // separators are never the same character.
        NumberLocale::Scope scope(NumberLocale(decimal, decimal == u'.' ? u',' : u'.'));
        // This proves the scope really changed FormatNumber's output ("1.5" or "1,5"). Without
        // this check, a scope that did nothing would let every row pass trivially under both
        // separators. ASSERT stops the row at once instead of comparing under a locale that was
        // not applied.
        ASSERT_EQ(FormatNumber(1.5, QStringLiteral("0.0")), QStringLiteral("1") + decimal + u'5');
        // The builder is called again here, inside the scope. The streamed separator shows which
        // of the two passes produced a mismatch.
        EXPECT_EQ(c.build(), QString::fromUtf8(c.expected)) << "decimal separator " << decimal.toLatin1();
    }
}

// These builders take no arguments, or only text or numbers that are copied into the command
// unchanged. StartOfMeasurement yields two list elements, joined here by " | ". The prompt text
// sits between @ delimiters, so empty text gives "@@". ct::PositionRow is formatted as 9 by
// RecomputeDeviation.
INSTANTIATE_TEST_SUITE_P(FixedCommands, CommandTextTable, testing::Values(
    row("start of measurement", ct::StartOfMeasurement, "CB INTERNAL | MN"),
    row("teach mode query", ct::TeachModeQuery, "RV -1"),
    row("qualified touch", [] { return ct::TouchQuery(true); }, "QQ $CRI"),
    row("non-qualified touch", [] { return ct::TouchQuery(false); }, "QQ $CRQI"),
    row("teach touch", ct::TeachTouchQuery, "QQ $CDQI"),
    row("delete taught touch", ct::DeleteTaughtTouch, "UM INTERNAL"),
    row("query position", ct::QueryPosition, "QP"),
    row("probe touch", ct::ProbeTouch, "PB"),
    row("read touch result", ct::ReadTouchResult, "RE"),
    row("buffer touch", ct::BufferTouch, "BM INTERNAL"),
    row("touch not recorded", ct::TouchNotRecorded, "BZ 3,5"),
    row("compensation query", ct::CompensationQuery, "CP"),
    row("radial compensation query", ct::RadialCompensationQuery, "CP P"),
    row("pop feature", ct::PopFeature, "PO D"),
    row("compensation off", ct::CompensationOff, "CM OFF"),
    row("query direction", ct::QueryDirection, "QV"),
    row("switch step", ct::SwitchStep, "XC"),
    row("priority: close touch query", ct::CloseTouchQuery, "%&17=1"),
    row("priority: delete last touch", ct::DeleteLastTouch, "8&DV"),
    row("prompt", [] { return ct::OperatorPrompt(QStringLiteral("Record moves")); }, "G$ @DPR@,@Record moves@"),
    row("prompt, empty text", [] { return ct::OperatorPrompt({}); }, "G$ @DPR@,@@"),
    row("recompute deviation", [] { return ct::RecomputeDeviation(14); }, "DT 14"),
    row("recompute position deviation", [] { return ct::RecomputeDeviation(ct::PositionRow); }, "DT 9"),
    row("report record", [] { return ct::ReportRecord(QStringLiteral("%?#!NPMD:X,Y,Z,TP")); }, "RP %?#!NPMD:X,Y,Z,TP"),
    row("show results", [] { return ct::ShowResults(QStringLiteral("%?#A:X,Y")); }, "FM 0,%?#A:X,Y"),
    row("feature name", [] { return ct::FeatureNameRecord(QStringLiteral("CIR1")); }, "SF CIR1")));

// BuildPointList appends "CP" or "CP P" after RB, depending on the radial flag. BuildPlaneAlong
// reads the sign and axis letter without regard to case; "OFF" and an unsigned "x" both fall back
// to 0,0,1. When its first flag is false, BuildOffsetPlane writes "off" in place of the first
// direction token. Its numbers use a general format with no fixed places: 1/3 gives fifteen
// significant digits and 0.00001 gives "1E-05", and the separator is '.' in both locales.
INSTANTIATE_TEST_SUITE_P(Builds, CommandTextTable, testing::Values(
    row("working plane", [] { return ct::WorkingPlane(QStringLiteral("ZX")); }, "ZX"),
    row("point build", [] { return ct::BuildPoint(1); }, "RB 1,INTERNAL"),
    row("point with 4 touches", [] { return ct::BuildPointList(4, false); }, "RB 4,INTERNAL | CP"),
    row("radial point with 12 touches", [] { return ct::BuildPointList(12, true); }, "RB 12,INTERNAL | CP P"),
    row("point compensated", [] { return ct::CompensatePoint(QStringLiteral("0,npr,0")); }, "MV 0,npr,0"),
    row("line", ct::BuildLine, "B2 INTERNAL"),
    row("line compensated", [] { return ct::BuildLineCompensated(QStringLiteral("-y")); }, "B2 INTERNAL, -y"),
    row("plane", ct::BuildPlane, "BP INTERNAL"),
    row("plane compensated", [] { return ct::BuildPlaneCompensated(QStringLiteral("-z")); }, "BP INTERNAL, -z"),
    row("plane along +x", [] { return ct::BuildPlaneAlong(QStringLiteral("+x")); }, "BP INTERNAL,1,0,0"),
    row("plane along -X", [] { return ct::BuildPlaneAlong(QStringLiteral("-X")); }, "BP INTERNAL,-1,0,0"),
    row("plane along +y", [] { return ct::BuildPlaneAlong(QStringLiteral("+y")); }, "BP INTERNAL,0,1,0"),
    row("plane along -y", [] { return ct::BuildPlaneAlong(QStringLiteral("-y")); }, "BP INTERNAL,0,-1,0"),
    row("plane along -z", [] { return ct::BuildPlaneAlong(QStringLiteral("-z")); }, "BP INTERNAL,0,0,-1"),
    row("plane along +Z", [] { return ct::BuildPlaneAlong(QStringLiteral("+Z")); }, "BP INTERNAL,0,0,1"),
    row("plane along OFF", [] { return ct::BuildPlaneAlong(QStringLiteral("OFF")); }, "BP INTERNAL,0,0,1"),
    row("plane along x", [] { return ct::BuildPlaneAlong(QStringLiteral("x")); }, "BP INTERNAL,0,0,1"),
    row("circle", [] { return ct::BuildCircle(false); }, "BC INTERNAL"),
    row("circle, automatic plane", [] { return ct::BuildCircle(true); }, "BC INTERNAL,AP"),
    row("ellipse", [] { return ct::BuildEllipse(false); }, "BD INTERNAL"),
    row("ellipse, automatic plane", [] { return ct::BuildEllipse(true); }, "BD INTERNAL,AP"),
    row("width", [] { return ct::BuildWidth(false); }, "BW INTERNAL"),
    row("width, automatic plane", [] { return ct::BuildWidth(true); }, "BW INTERNAL,AP"),
    row("sphere", ct::BuildSphere, "BS INTERNAL"),
    row("cylinder", ct::BuildCylinder, "BI INTERNAL,PLNE"),
    row("cone", ct::BuildCone, "BK INTERNAL"),
    row("step cylinder", ct::BuildStepCylinder, "SC INTERNAL"),
    row("compensation side", [] { return ct::CompensationSide(QStringLiteral("int")); }, "CM int"),
    row("offset plane, state off", [] { return ct::BuildOffsetPlane(false, QStringLiteral("-y"), 2.5, 0); },
        "OP INTERNAL,off,0,2.5,0,-y"),
    row("offset plane, state on", [] { return ct::BuildOffsetPlane(true, QStringLiteral("+x"), -1.25, 10); },
        "OP INTERNAL,+x,0,-1.25,10,+x"),
    row("offset plane, general form", [] { return ct::BuildOffsetPlane(true, QStringLiteral("-z"), 1.0 / 3, 0.00001); },
        "OP INTERNAL,-z,0,0.333333333333333,1E-05,-z"),
    row("changed value", [] { return ct::ChangedValue(5, 2, 0.02); }, "DV 5,2,0.02"),
    row("changed value, negative", [] { return ct::ChangedValue(17, 3, -0.125); }, "DV 17,3,-0.125"),
    row("changed value, whole", [] { return ct::ChangedValue(0, 1, 40); }, "DV 0,1,40")));

// The "ST" family: the host's feature code by the token's side, the normal from the plane.
INSTANTIATE_TEST_SUITE_P(Definitions, CommandTextTable, testing::Values(
    row("point", [] { return ct::DefineFeature(ft::Point, QStringLiteral("npr,0,0"), QStringLiteral("XY")); }, "ST 0,0,0"),
    row("radial point", [] { return ct::DefineFeature(ft::RadialPoint, QStringLiteral("rpr"), {}); }, "ST 0,0,0"),
    row("plane ext", [] { return ct::DefineFeature(ft::Plane, QStringLiteral("ext"), {}); }, "ST 0,0,0,2,0,0,1"),
    row("plane off", [] { return ct::DefineFeature(ft::Plane, QStringLiteral("off"), {}); }, "ST 0,0,0,2,0,0,1"),
    row("plane int", [] { return ct::DefineFeature(ft::Plane, QStringLiteral("int"), {}); }, "ST 0,0,0,2,0,0,1"),
    row("circular plane", [] { return ct::DefineFeature(ft::CircularPlane, QStringLiteral("-z"), {}); }, "ST 0,0,0,2,0,0,1"),
    row("offset plane", [] { return ct::DefineFeature(ft::OffsetPlane, QStringLiteral("+y"), {}); }, "ST 0,0,0,2,0,0,1"),
    row("line ext", [] { return ct::DefineFeature(ft::Line, QStringLiteral("ext"), QStringLiteral("XY")); }, "ST 0,0,0,3,1,1,1"),
    row("line +x", [] { return ct::DefineFeature(ft::Line, QStringLiteral("+x"), QStringLiteral("XY")); }, "ST 0,0,0,3,1,1,1"),
    row("circle ext XY", [] { return ct::DefineFeature(ft::Circle, QStringLiteral("ext"), QStringLiteral("XY")); }, "ST 0,0,0,4,0,0,1,10"),
    row("circle off XY", [] { return ct::DefineFeature(ft::Circle, QStringLiteral("off"), QStringLiteral("XY")); }, "ST 0,0,0,5,0,0,1,10"),
    row("circle int XY", [] { return ct::DefineFeature(ft::Circle, QStringLiteral("int"), QStringLiteral("XY")); }, "ST 0,0,0,6,0,0,1,10"),
    row("circle int YZ", [] { return ct::DefineFeature(ft::Circle, QStringLiteral("int"), QStringLiteral("YZ")); }, "ST 0,0,0,6,1,0,0,10"),
    row("circle INT zx", [] { return ct::DefineFeature(ft::Circle, QStringLiteral("INT"), QStringLiteral("zx")); }, "ST 0,0,0,6,0,1,0,10"),
    row("circle Ext yz", [] { return ct::DefineFeature(ft::Circle, QStringLiteral("Ext"), QStringLiteral("yz")); }, "ST 0,0,0,4,1,0,0,10"),
    row("circle int, empty plane", [] { return ct::DefineFeature(ft::Circle, QStringLiteral("int"), {}); }, "ST 0,0,0,6,,10"),
    row("circle int, AUTO", [] { return ct::DefineFeature(ft::Circle, QStringLiteral("int"), QStringLiteral("AUTO")); }, "ST 0,0,0,6,,10"),
    row("circle int, XZ", [] { return ct::DefineFeature(ft::Circle, QStringLiteral("int"), QStringLiteral("XZ")); }, "ST 0,0,0,6,,10"),
    row("circle, empty token", [] { return ct::DefineFeature(ft::Circle, {}, QStringLiteral("XY")); }, "ST 0,0,0,5,0,0,1,10"),
    row("circle, token ' int'", [] { return ct::DefineFeature(ft::Circle, QStringLiteral(" int"), QStringLiteral("XY")); }, "ST 0,0,0,5,0,0,1,10"),
    row("sphere ext", [] { return ct::DefineFeature(ft::Sphere, QStringLiteral("ext"), {}); }, "ST 0,0,0,7,0,0,0,10"),
    row("sphere off", [] { return ct::DefineFeature(ft::Sphere, QStringLiteral("off"), {}); }, "ST 0,0,0,8,0,0,0,10"),
    row("sphere int", [] { return ct::DefineFeature(ft::Sphere, QStringLiteral("int"), {}); }, "ST 0,0,0,9,0,0,0,10"),
    row("cylinder ext", [] { return ct::DefineFeature(ft::Cylinder, QStringLiteral("ext"), {}); }, "ST 0,0,0,10,0,0,1,10"),
    row("cylinder off", [] { return ct::DefineFeature(ft::Cylinder, QStringLiteral("off"), {}); }, "ST 0,0,0,11,0,0,1,10"),
    row("cylinder int", [] { return ct::DefineFeature(ft::Cylinder, QStringLiteral("int"), {}); }, "ST 0,0,0,12,0,0,1,10"),
    row("step cylinder 1st ext", [] { return ct::DefineFeature(ft::StepCylinder, QStringLiteral("ext"), {}); }, "ST 0,0,0,10,0,0,1,10"),
    row("step cylinder 1st off", [] { return ct::DefineFeature(ft::StepCylinder, QStringLiteral("off"), {}); }, "ST 0,0,0,11,0,0,1,10"),
    row("step cylinder 1st int", [] { return ct::DefineFeature(ft::StepCylinder, QStringLiteral("int"), {}); }, "ST 0,0,0,12,0,0,1,10"),
    row("step cylinder 2nd ext", [] { return ct::DefineStepCylinderSecondStep(QStringLiteral("ext")); }, "ST 0,0,0,10,0,0,1,5"),
    row("step cylinder 2nd off", [] { return ct::DefineStepCylinderSecondStep(QStringLiteral("off")); }, "ST 0,0,0,11,0,0,1,5"),
    row("step cylinder 2nd int", [] { return ct::DefineStepCylinderSecondStep(QStringLiteral("int")); }, "ST 0,0,0,12,0,0,1,5"),
    row("cone ext", [] { return ct::DefineFeature(ft::Cone, QStringLiteral("ext"), {}); }, "ST 0,0,0,13,0,0,1,10"),
    row("cone off", [] { return ct::DefineFeature(ft::Cone, QStringLiteral("off"), {}); }, "ST 0,0,0,14,0,0,1,10"),
    row("cone int", [] { return ct::DefineFeature(ft::Cone, QStringLiteral("int"), {}); }, "ST 0,0,0,15,0,0,1,10"),
    row("ellipse ext XY", [] { return ct::DefineFeature(ft::Ellipse, QStringLiteral("ext"), QStringLiteral("XY")); }, "ST 0,0,0,16,0,0,1,10,14,15"),
    row("ellipse off XY", [] { return ct::DefineFeature(ft::Ellipse, QStringLiteral("off"), QStringLiteral("XY")); }, "ST 0,0,0,17,0,0,1,10,14,15"),
    row("ellipse int ZX", [] { return ct::DefineFeature(ft::Ellipse, QStringLiteral("int"), QStringLiteral("ZX")); }, "ST 0,0,0,18,0,1,0,10,14,15"),
    row("ellipse off, empty plane", [] { return ct::DefineFeature(ft::Ellipse, QStringLiteral("off"), {}); }, "ST 0,0,0,17,,10,14,15"),
    row("width ext", [] { return ct::DefineFeature(ft::Width, QStringLiteral("ext"), QStringLiteral("XY")); }, "ST 0,0,0,20,1,0,0,10"),
    row("width off", [] { return ct::DefineFeature(ft::Width, QStringLiteral("off"), QStringLiteral("XY")); }, "ST 0,0,0,21,1,0,0,10"),
    row("width int", [] { return ct::DefineFeature(ft::Width, QStringLiteral("int"), QStringLiteral("XY")); }, "ST 0,0,0,22,1,0,0,10"),
    row("type 0", [] { return ct::DefineFeature(0, QStringLiteral("int"), QStringLiteral("XY")); }, ""),
    row("type 14", [] { return ct::DefineFeature(14, QStringLiteral("int"), QStringLiteral("XY")); }, "")));

// Teach records keep every place of the linear format; the drive-move block drops trailing
// zeros and a bare point.
INSTANTIATE_TEST_SUITE_P(TeachRecords, CommandTextTable, testing::Values(
    row("absolute move", [] { return ct::AbsoluteMove(12.5, -3, 0, mm); }, "AM X12.500,Y-3.000,Z0.000 [11]"),
    row("absolute move, rounded", [] { return ct::AbsoluteMove(1.23456, -0.0004, 1000.0005, mm); }, "AM X1.235,Y0.000,Z1000.001 [11]"),
    row("absolute move, no decimals", [] { return ct::AbsoluteMove(12.4, -3, 0, whole); }, "AM X12.,Y-3.,Z0. [11]"),
    row("surface touch", [] { return ct::SurfaceTouch(1, 2.25, -30.125, mm); }, "SU INTERNAL,X1.000,Y2.250,Z-30.125 [75]"),
    row("vector touch npr,0,0", [] { return ct::PointVectorTouch(1, 2, 3, QStringLiteral("npr,0,0"), mm); }, "VT 1.000,2.000,3.000,1,0,0,CV [75]"),
    row("vector touch pr,0,0", [] { return ct::PointVectorTouch(1, 2, 3, QStringLiteral("pr,0,0"), mm); }, "VT 1.000,2.000,3.000,-1,0,0,CV [75]"),
    row("vector touch 0,npr,0", [] { return ct::PointVectorTouch(1, 2, 3, QStringLiteral("0,npr,0"), mm); }, "VT 1.000,2.000,3.000,0,1,0,CV [75]"),
    row("vector touch 0,pr,0", [] { return ct::PointVectorTouch(1, 2, 3, QStringLiteral("0,pr,0"), mm); }, "VT 1.000,2.000,3.000,0,-1,0,CV [75]"),
    row("vector touch 0,0,NPR", [] { return ct::PointVectorTouch(1, 2, 3, QStringLiteral("0,0,NPR"), mm); }, "VT 1.000,2.000,3.000,0,0,1,CV [75]"),
    row("vector touch 0,0,pr", [] { return ct::PointVectorTouch(1, 2, 3, QStringLiteral("0,0,pr"), mm); }, "VT 1.000,2.000,3.000,0,0,-1,CV [75]"),
    row("vector touch off", [] { return ct::PointVectorTouch(1, 2, 3, QStringLiteral("off"), mm); }, "VT 1.000,2.000,3.000,,CV [75]"),
    row("vector touch +x", [] { return ct::PointVectorTouch(-1.5, 0, 0, QStringLiteral("+x"), mm); }, "VT -1.500,0.000,0.000,,CV [75]"),
    row("radial rnpr XY", [] { return ct::RadialVectorTouch(3, 4, 5, QStringLiteral("rnpr"), QStringLiteral("XY"), mm); },
        "VT 3.000,4.000,5.000,0.600000,0.800000,0.000000,CV [75]"),
    row("radial RPR XY", [] { return ct::RadialVectorTouch(3, 4, 5, QStringLiteral("RPR"), QStringLiteral("XY"), mm); },
        "VT 3.000,4.000,5.000,-0.600000,-0.800000,0.000000,CV [75]"),
    row("radial rpr xy, zero x", [] { return ct::RadialVectorTouch(0, 3, 4, QStringLiteral("rpr"), QStringLiteral("xy"), mm); },
        "VT 0.000,3.000,4.000,0.000000,-1.000000,0.000000,CV [75]"),
    row("radial rnpr YZ", [] { return ct::RadialVectorTouch(7, 0, -2, QStringLiteral("rnpr"), QStringLiteral("YZ"), mm); },
        "VT 7.000,0.000,-2.000,0.000000,0.000000,-1.000000,CV [75]"),
    row("radial rnpr ZX", [] { return ct::RadialVectorTouch(1, 2, 2, QStringLiteral("rnpr"), QStringLiteral("ZX"), mm); },
        "VT 1.000,2.000,2.000,0.447214,0.000000,0.894427,CV [75]"),
    row("radial rnpr AUTO", [] { return ct::RadialVectorTouch(1, 2, 2, QStringLiteral("rnpr"), QStringLiteral("AUTO"), mm); },
        "VT 1.000,2.000,2.000,0.333333,0.666667,0.666667,CV [75]"),
    row("radial on the XY normal", [] { return ct::RadialVectorTouch(0, 0, 7, QStringLiteral("rnpr"), QStringLiteral("XY"), mm); }, "<none>"),
    row("radial on the yz normal", [] { return ct::RadialVectorTouch(5, 0, 0, QStringLiteral("rpr"), QStringLiteral("yz"), mm); }, "<none>"),
    row("radial at the origin", [] { return ct::RadialVectorTouch(0, 0, 0, QStringLiteral("rnpr"), {}, mm); }, "<none>"),
    row("touch: point compensated", [] { return ct::TouchRecord(ft::Point, true, 1, 2, 3, QStringLiteral("off"), QStringLiteral("XY"), mm); },
        "VT 1.000,2.000,3.000,,CV [75]"),
    row("touch: point not compensated", [] { return ct::TouchRecord(ft::Point, false, 1, 2, 3, QStringLiteral("pr,0,0"), QStringLiteral("XY"), mm); },
        "SU INTERNAL,X1.000,Y2.000,Z3.000 [75]"),
    row("touch: radial compensated", [] { return ct::TouchRecord(ft::RadialPoint, true, 3, 4, 5, QStringLiteral("rnpr"), QStringLiteral("XY"), mm); },
        "VT 3.000,4.000,5.000,0.600000,0.800000,0.000000,CV [75]"),
    row("touch: radial without direction", [] { return ct::TouchRecord(ft::RadialPoint, true, 0, 0, 5, QStringLiteral("rnpr"), QStringLiteral("XY"), mm); },
        "<none>"),
    row("touch: radial not compensated", [] { return ct::TouchRecord(ft::RadialPoint, false, 0, 0, 5, QStringLiteral("rnpr"), QStringLiteral("XY"), mm); },
        "SU INTERNAL,X0.000,Y0.000,Z5.000 [75]"),
    row("touch: plane compensated", [] { return ct::TouchRecord(ft::Plane, true, 1, 2, 3, QStringLiteral("+z"), QStringLiteral("XY"), mm); },
        "SU INTERNAL,X1.000,Y2.000,Z3.000 [75]")));

// DriveMoveBlock yields "2" followed by one move. Each coordinate is rounded by the format and
// then loses its trailing zeros and bare point: -100.0996 becomes -100.100 and then -100.1, and
// -0.0004 becomes 0.000 and then "0", with no sign. FeatureBlock yields "3", then "Measure" joined
// to the name, then the given records in order; with no records it has just those two elements.
INSTANTIATE_TEST_SUITE_P(InstructionBlocks, CommandTextTable, testing::Values(
    row("drive move", [] { return ct::DriveMoveBlock(12.5, -3, 10, mm); }, "2 | AM X12.5,Y-3,Z10"),
    row("drive move, small and zero", [] { return ct::DriveMoveBlock(0.05, 0, -0.0004, mm); }, "2 | AM X0.05,Y0,Z0"),
    row("drive move, rounded", [] { return ct::DriveMoveBlock(1.23456, -100.0996, 250.1, mm); }, "2 | AM X1.235,Y-100.1,Z250.1"),
    row("drive move, no decimals", [] { return ct::DriveMoveBlock(12.4, -3, 100, whole); }, "2 | AM X12,Y-3,Z100"),
    row("feature block", [] { return ct::FeatureBlock(QStringLiteral("CIR1"), {QStringLiteral("CM OFF"), QStringLiteral("BC INTERNAL")}); },
        "3 | MeasureCIR1 | CM OFF | BC INTERNAL"),
    row("feature block, no records", [] { return ct::FeatureBlock(QStringLiteral("PT12"), {}); }, "3 | MeasurePT12")));

// ToVariant must hand the host a one-dimensional array whose lower bound is 0 and whose elements
// are String variants. The elements keep the same order as the list, so "CB INTERNAL" sits at
// index 0 and "MN" at index 1.
TEST(CommandText, ListIsOneDimensionalStringArrayFromZero)
{
    const Variant v = ct::ToVariant(ct::StartOfMeasurement());
    ASSERT_TRUE(v.isArray());
    const VariantArray &a = v.array();
    EXPECT_EQ(a.dimensions(), 1);
    EXPECT_EQ(a.lowerBound(), 0);
    ASSERT_EQ(a.count(), 2);
    EXPECT_TRUE(a.at(0).isString());
    EXPECT_EQ(a.at(0), Variant(QStringLiteral("CB INTERNAL")));
    EXPECT_EQ(a.at(1), Variant(QStringLiteral("MN")));
}

// Each case in the table matches one rule: the record is posted when the 4 bit is clear and the 1
// or 2 bit is set, and higher bits such as 64 and 256 are ignored. For example, 9 (8|1) is posted,
// while 5 (4|1) and 256|4|1 are not. 0 and 8 set neither low bit. -1 sets every bit, including 4,
// so it is not posted.
TEST(CommandText, PostedRecordsHaveBit4ClearAndBit1Or2Set)
{
    struct Case { int32_t flags; bool posted; };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, true}, Case{4, false},
                         Case{5, false}, Case{6, false}, Case{7, false}, Case{8, false}, Case{9, true},
                         Case{64 | 2, true}, Case{256, false}, Case{256 | 1, true}, Case{256 | 4 | 1, false},
                         Case{-1, false}})
        EXPECT_EQ(ct::IsPostedRecord(c.flags), c.posted) << "flags " << c.flags;
}

// The end-of-touch bit must appear in the touch kind and be absent from the absolute move kind;
// this bit is what tells the two kinds of record apart.
TEST(CommandText, TouchRecordKindMarksTheEndOfATouch)
{
    EXPECT_NE(ct::TouchKind & ct::EndOfTouchBit, 0);
    EXPECT_EQ(ct::AbsoluteMoveKind & ct::EndOfTouchBit, 0);
}

} // namespace

// The automation interface of Measure is a contract with every host: the members, their order
// (the dispatch ids), their kinds and their parameter passing must not drift.
#include "agent/Measure.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// One expected member. id is both its dispatch id and its 1-based place in members(); result is
// the type returned, Empty for none.
struct Row {
    int id;
    const char *name;
    InvokeKind kind;
    const char *params; // one letter per parameter: r by reference, v by value, o optional by reference
    VarType result;
};

void PrintTo(const Row &r, std::ostream *os) { *os << r.id << ' ' << r.name; }

// One- and two-letter aliases keep each table row on one line.
constexpr InvokeKind M = InvokeKind::Method, G = InvokeKind::PropertyGet, P = InvokeKind::PropertyPut;
constexpr VarType B = VarType::Boolean, S = VarType::String, O = VarType::Object, I2 = VarType::Int16,
                  I4 = VarType::Int32, N = VarType::Empty;

// A property's get and put share a name but have separate ids, such as Cancel at 20 to get and 21
// to put. Process differs: its get is 44 and its put 46, with QualifyPoint's put at 45 between
// them.
const Row rows[] = {
    {1, "Initialize", M, "rr", B}, {2, "Terminate", M, "", N}, {3, "PostEnable", M, "", N},
    {4, "PostDisable", M, "", N}, {5, "CommandComplete", M, "r", N}, {6, "Name", G, "", S},
    {7, "InternalPostPriority", M, "r", N}, {8, "InternalInsertCommand", M, "vv", N}, {9, "Context", G, "", O},
    {10, "Report", G, "", O}, {11, "XOB", G, "", O}, {12, "VRD", G, "", O}, {13, "KeyPad", G, "", O},
    {14, "TolScheme", G, "", O}, {15, "InternalSendCommand", M, "ro", N}, {16, "RotaryTable", G, "", B},
    {17, "DCCAvailable", G, "", B}, {18, "MainThread", M, "", N}, {19, "Title", G, "", S},
    {20, "Cancel", G, "", B}, {21, "Cancel", P, "r", N}, {22, "Back", G, "", B}, {23, "Back", P, "r", N},
    {24, "Advance", G, "", B}, {25, "Advance", P, "r", N}, {26, "Drive", G, "", B}, {27, "Drive", P, "r", N},
    {28, "ProbeComp", G, "", B}, {29, "ProbeComp", P, "v", N}, {30, "Mode", G, "", I2}, {31, "Mode", P, "v", N},
    {32, "AutoMode", G, "", B}, {33, "TeachMode", G, "", B}, {34, "AutoPlane", G, "", B},
    {35, "AutoPlaneAllowed", G, "", B}, {36, "ExtrasNeeded", G, "", B}, {37, "TeachNonQualify", G, "", B},
    {38, "SkipMode", G, "", B}, {39, "Feature2D", G, "", B}, {40, "FeatureIntExt", G, "", B},
    {41, "FeatureInternal", G, "", B}, {42, "Prompt", G, "", S}, {43, "Prompt", P, "v", N},
    {44, "Process", G, "", I2}, {45, "QualifyPoint", P, "r", N}, {46, "Process", P, "v", N},
    {47, "ClearDirection", G, "", S}, {48, "ActivePlane", G, "", S}, {49, "ActivePlane", P, "r", N},
    {50, "SetActivePlane", M, "r", N}, {51, "PointsNeeded", G, "", I4}, {52, "PointsNeeded", P, "r", N},
    {53, "PointsTaken", G, "", I4}, {54, "PointsTaken", P, "r", N}, {55, "DefaultPoints", G, "", I4},
    {56, "AllowMorePoints", G, "", B}, {57, "ProbeCompType", G, "", S}, {58, "SetProbeCompType", M, "r", N},
    {59, "OkToBack", G, "", B}, {60, "DeletePoint", M, "", N}, {61, "LinearFormat", G, "", S},
    {62, "AngularFormat", G, "", S}, {63, "CallbackSendCommand", M, "r", B}, {64, "CallbackCommon", G, "", O},
    {65, "IsStepPlane", G, "", B}, {66, "AlwaysTeach", G, "", B}, {67, "MeasureOnly", G, "", B},
    {68, "AllowDCC", G, "", B}, {69, "ResetTeach", M, "", N}, {70, "ShowSelf", M, "", N},
};

class MeasureMembers : public ::testing::TestWithParam<Row> {};

TEST_P(MeasureMembers, StandAtTheirPlaceWithTheirKindAndParameters)
{
    const Row &row = GetParam();
    Measure m;
    const auto members = m.members();
    // The count must match the table exactly, so adding or removing a member anywhere fails every
    // row.
    ASSERT_EQ(members.size(), std::size(rows));
    // Indexing by id - 1 requires the members to be listed in dispatch-id order with no gaps.
    const MemberDescription &d = members[std::size_t(row.id - 1)];
    EXPECT_EQ(d.dispId, row.id);
    EXPECT_EQ(d.name, QLatin1String(row.name));
    EXPECT_EQ(d.kind, row.kind);
    EXPECT_EQ(d.result, row.result);
    QString shape;
    // Builds the parameter shape. optional is tested first, so an optional by-reference parameter
    // is written o, not r.
    for (const ParamDescription &p : d.params)
        shape += p.optional ? u'o' : p.byRef ? u'r' : u'v';
    EXPECT_EQ(shape, QLatin1String(row.params));
    // Lookup by name finds this member for its kind, whatever the case of the name.
    EXPECT_EQ(m.idOfName(d.name.toLower(), flag(row.kind)), row.id);
}

// ValuesIn makes one test per table row, named by its id and member name through PrintTo.
INSTANTIATE_TEST_SUITE_P(Interface, MeasureMembers, ::testing::ValuesIn(rows));

} // namespace
} // namespace quorvane

/*
 * Checks that each feature code maps to a sequence key and a name prefix, and that MakeFeatureName
 * appends the given number in decimal to that prefix. A table of codes drives one parameterized
 * test per entry. Codes with no mapping give empty strings, so their name is the bare number.
 */
#include "results/FeatureNames.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Expected mapping for one code; an empty prefix means the name is only the number.
struct NameCase {
    int32_t code;
    const char *sequenceKey;
    const char *prefix;
};

// Every code of every triple, the ends of each range, and the codes just outside.
const NameCase nameCases[] = {
    {0, "", ""},
    {1, "MeasurePoint", "_PNT"},
    {2, "MeasurePlane", "_PLAN"},
    {3, "MeasureLine", "_LINE"},
    {4, "MeasureCircle", "_CIRC"},
    {5, "MeasureCircle", "_CIRC"},
    {6, "MeasureCircle", "_CIRC"},
    {7, "MeasureSphere", "_SPHR"},
    {9, "MeasureSphere", "_SPHR"},
    {10, "MeasureCylinder", "_CYL"},
    {12, "MeasureCylinder", "_CYL"},
    {13, "MeasureCone", "_CONE"},
    {15, "MeasureCone", "_CONE"},
    {16, "MeasureEllipse", "_ELIP"},
    {18, "MeasureEllipse", "_ELIP"},
    {19, "MeasureDistance", "_DIST"},
    {20, "MeasureWidth", "_WDTH"},
    {22, "MeasureWidth", "_WDTH"},
    {23, "MeasureRectangle", ""},
    {24, "", ""},
    {-1, "", ""},
    {5000, "", ""},
    {5001, "RelationAngle", "_ANGL"},
    {5002, "RelationParallelism", "_PARL"},
    {5003, "RelationPerpendicularity", "_PERP"},
    {5004, "RelationAngularity", "_ANGR"},
    {5005, "RelationTotalRunout", "_TRUN"},
    {5006, "RelationCircularRunout", "_CRUN"},
    {5007, "RelationPosition", "_POSN"},
    {5008, "RelationConcentricityCoaxiality", "_CONC"},
    {5009, "", ""},
};

class FeatureNamesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FeatureNamesTest, SequenceKeyAndName)
{
    const NameCase &c = GetParam();
    EXPECT_EQ(FeatureSequenceKey(c.code), QString::fromUtf8(c.sequenceKey));
    // Every case uses 8, so the expected name is the prefix followed by 8.
    EXPECT_EQ(MakeFeatureName(c.code, 8), QString::fromUtf8(c.prefix) + QStringLiteral("8"));
}

INSTANTIATE_TEST_SUITE_P(AllCodes, FeatureNamesTest, ::testing::ValuesIn(nameCases),
                         [](const ::testing::TestParamInfo<NameCase> &info) {
                             // The negative code is shown as 0 to keep a minus sign out of the
                             // test name. The index keeps the names of equal codes apart, as for 0
                             // and -1.
                             return "Code" + std::to_string(info.param.code < 0 ? 0 : info.param.code)
                                 + "_" + std::to_string(info.index);
                         });

TEST(FeatureNames, NumberInDecimalWithoutBlanks)
{
    EXPECT_EQ(MakeFeatureName(5, 12345), "_CIRC12345");
    EXPECT_EQ(MakeFeatureName(1, 0), "_PNT0");
    // Code 23 has a sequence key but no prefix, so its name is only the number.
    EXPECT_EQ(MakeFeatureName(23, 7), "7");
}

} // namespace
} // namespace quorvane

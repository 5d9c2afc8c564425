#include "wizard/AxisDirections.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(AxisDirections, IndexOfTheProbeCompensation)
{
    const std::pair<const char *, int16_t> cases[] = {
        {"+x", 0}, {"npr,0,0", 0}, {"-X", 1}, {"pr,0,0", 1}, {"+y", 2}, {"0,npr,0", 2}, {"-y", 3}, {"0,pr,0", 3},
        {"+z", 4}, {"0,0,npr", 4}, {"-z", 5}, {"0,0,pr", 5}, {"int", 0}, {"rpr", 0}, {"ext", 1}, {"rnpr", 1},
        {"off", 0}, {"", 0}};
    for (const auto &[token, index] : cases)
        EXPECT_EQ(AxisDirections::indexOf(QString::fromLatin1(token)), index) << token;
}

struct Selection {
    bool insideOutside;
    bool line;
    const char *plane;
    const char *token;
    int16_t selected;
    const char *withheld; // the six-button indexes not offered, as digits
};

class AxisSelection : public testing::TestWithParam<Selection> {};

TEST_P(AxisSelection, OffersAndSelects)
{
    const Selection &c = GetParam();
    const QString plane = QString::fromLatin1(c.plane);
    EXPECT_EQ(AxisDirections::selectedOnLoad(c.insideOutside, c.line, plane, QString::fromLatin1(c.token)), c.selected);
    QString withheld;
    for (int16_t i = 0; i < 6; ++i)
        if (!AxisDirections::offered(i, c.line, plane))
            withheld += QString::number(i);
    EXPECT_EQ(withheld, QString::fromLatin1(c.withheld));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AxisSelection,
    testing::Values(
        // A plane keeps its direction; "off" selects the first button.
        Selection{false, false, "XY", "-y", 3, ""}, Selection{false, false, "XY", "off", 0, ""},
        // A line in XY cannot take +Z or -Z: from +Z the search passes 4 and 5 and wraps to +X.
        Selection{false, true, "XY", "+z", 0, "45"}, Selection{false, true, "XY", "-z", 0, "45"},
        Selection{false, true, "ZX", "+y", 4, "23"}, Selection{false, true, "YZ", "-x", 2, "01"},
        // The plane is compared exactly: lower case and AUTO fall back to the YZ normal.
        Selection{false, true, "xy", "+x", 2, "01"}, Selection{false, true, "AUTO", "+z", 4, "01"},
        // Inside and outside: the token's own index, whatever the plane.
        Selection{true, false, "XY", "ext", 1, ""}, Selection{true, false, "XY", "rpr", 0, ""},
        Selection{true, false, "XY", "off", 0, ""}));

} // namespace
} // namespace quorvane

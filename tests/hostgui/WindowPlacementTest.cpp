// Where the host window and the pendant go beside the wizard: the least covered, as far as the
// screen allows, and among equals the nearest to where the window was.
#include "hostgui/WindowPlacement.h"

#include <gtest/gtest.h>

namespace quorvane::hostgui {
namespace {

using Occupied = WindowPlacement::Occupied;

struct Case {
    const char *name;
    QRect screen;
    QSize size;
    std::vector<Occupied> occupied;
    QPoint preferred;
    QPoint expected;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class WindowPlacementTest : public testing::TestWithParam<Case> {};

TEST_P(WindowPlacementTest, CoversTheLeast)
{
    const Case &c = GetParam();
    const QPoint at = WindowPlacement::leastCovering(c.screen, c.size, c.occupied, c.preferred);
    EXPECT_EQ(at, c.expected) << at.x() << "," << at.y();
}

// The wizard opens at the top left, 1024 x 790 with its frame.
const QRect Desktop(0, 0, 1280, 800);
const QRect Wizard(0, 0, 1024, 790);

INSTANTIATE_TEST_SUITE_P(
    Layouts, WindowPlacementTest,
    testing::Values(
        // The host window cannot leave a 1280-wide screen's wizard: it goes to the bottom right,
        // where the ten rows below the wizard are its own.
        Case{"HostBesideTheWizardOnASmallScreen", Desktop, {1000, 640}, {{Wizard, 1}}, {0, 0}, {280, 160}},
        Case{"HostClearOfTheWizardOnALargeScreen", {0, 0, 2048, 1152}, {1000, 640}, {{Wizard, 1}}, {0, 0}, {1024, 0}},
        // 1920 wide, it overlaps the wizard's bottom right corner alone.
        Case{"HostOnTheWizardsCornerOnAFullHdScreen", {0, 0, 1920, 1080}, {1000, 640}, {{Wizard, 1}}, {0, 0}, {920, 440}},
        Case{"HostBelowAWideWizard", {0, 0, 1280, 1400}, {1000, 600}, {{{0, 0, 1280, 768}, 1}}, {100, 100}, {100, 768}},
        // The pendant fits the strip right of the wizard, over the top of the host (which it
        // may cover, a thousand times cheaper than the wizard), leaving most of the host free.
        Case{"PendantInTheStripBesideTheWizard", Desktop, {240, 200},
             {{Wizard, 1000}, {{280, 160, 1000, 640}, 1}}, {280, 160}, {1024, 0}},
        Case{"PendantOnTheHostWhenTheScreenIsFull", Desktop, {240, 200},
             {{{0, 0, 1280, 600}, 1000}, {{0, 600, 1280, 200}, 1}}, {0, 0}, {0, 600}},
        Case{"NothingInTheWayKeepsThePlace", Desktop, {300, 200}, {}, {500, 300}, {500, 300}},
        Case{"OffTheScreenComesBackOn", Desktop, {300, 200}, {}, {1200, -50}, {980, 0}},
        Case{"LargerThanTheScreenKeepsTheCornerOnIt", {100, 50, 800, 600}, {1000, 700}, {}, {0, 0}, {100, 50}},
        Case{"ScreenNotAtTheOrigin", {1280, 0, 1280, 800}, {1000, 640}, {{{1280, 0, 1024, 790}, 1}}, {1280, 0},
             {1560, 160}}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(WindowPlacementOverlap, IsTheCoveredArea)
{
    EXPECT_EQ(WindowPlacement::overlap({0, 0, 10, 10}, {5, 5, 10, 10}), 25);
    EXPECT_EQ(WindowPlacement::overlap({0, 0, 10, 10}, {10, 0, 10, 10}), 0);
    EXPECT_EQ(WindowPlacement::overlap({0, 0, 100000, 100000}, {0, 0, 100000, 100000}), 10000000000LL);
}

} // namespace
} // namespace quorvane::hostgui

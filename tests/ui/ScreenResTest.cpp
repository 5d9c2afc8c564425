#include "ui/ScreenRes.h"

#include "TempRegistry.h"

#include "automation/AutomationError.h"
#include "platform/RegEntry.h"
#include "platform/ScreenMetrics.h"
#include "ui/ContextServerStandIn.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace quorvane;

namespace {

// Wide screens read the registry: every test gets an empty registry of its own.
class TempRegistryPerTest : public testing::EmptyTestEventListener {
    // Runs as each test starts, so a "StartupApp" value written by one test is gone before the
    // next; a leftover value would otherwise change the fonts of later wide-screen tests.
    void OnTestStart(const testing::TestInfo &) override
    {
        m_registry = std::make_unique<test::TempRegistry>();
    }
    // Releasing the registry here keeps it from outliving the test it was made for.
    void OnTestEnd(const testing::TestInfo &) override { m_registry.reset(); }
    std::unique_ptr<test::TempRegistry> m_registry;
};

// Runs during static initialization, before main calls RUN_ALL_TESTS, so the listener is in place
// for the first test; Google Test takes ownership of appended listeners.
[[maybe_unused]] const bool registryPerTest = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new TempRegistryPerTest);
    return true;
}();

// Creates the "Common" key if it is absent and sets "StartupApp", the value the wide-screen font
// choice consults when no context is found.
void setStartupApp(const QString &value)
{
    RegEntry registry;
    registry.CreateKey("Common");
    registry.SetString("StartupApp", value);
}

using Answer = ContextServerStandIn::Answer;

// Only the width and twips per pixel are set, and the same twips value serves both axes.
ScreenMetrics screenOf(int widthPixels, int twipsPerPixel = 15)
{
    ScreenMetrics m;
    m.widthPixels = widthPixels;
    m.twipsPerPixelX = twipsPerPixel;
    m.twipsPerPixelY = twipsPerPixel;
    return m;
}

// A screen set up the way the agent and the wizard window set theirs up.
ScreenRes initializedFor(int widthPixels, int twipsPerPixel = 15)
{
    // The override ends when the function returns; the tests rely on the returned ScreenRes
    // keeping the sizes it computed.
    ScreenMetrics::Scope screen(screenOf(widthPixels, twipsPerPixel));
    ScreenRes res;
    res.initialize(ScreenMetrics::current());
    return res;
}

// The expected scale is the width in twips over 9600 (640 pixels at 15): 1280 pixels at 12 give
// 15360 / 9600 = 1.6. Sizes are the 640-pixel sizes times the scale: 540 x 1.6 = 864, 825 x 0.5 =
// 412.5 rounded to even gives 412.
struct SizeRow {
    int pixels;
    int twipsPerPixel;
    float scale;
    int16_t cmdFont, titleFont, labelFont;
    int16_t cmdHeight, cmdWidth, picHeight, picWidth; // at aspect 1
};

void PrintTo(const SizeRow &r, std::ostream *os) { *os << r.pixels << " px at " << r.twipsPerPixel; }

// Fonts step with width: up to 640 pixels 8/18/10, up to 800 12/22/10, above that 14/28/12 while
// no host context is found.
class SizeTable : public testing::TestWithParam<SizeRow> {
protected:
    // No host product: wide screens get the stand-alone fonts.
    ContextServerStandIn::Scope server{Answer::None};
};

TEST_P(SizeTable, FollowTheScreenWidth)
{
    const SizeRow &r = GetParam();
    const ScreenRes res = initializedFor(r.pixels, r.twipsPerPixel);
    EXPECT_EQ(res.screenWidthPix(), r.pixels);
    EXPECT_FLOAT_EQ(res.scaleFactor(), r.scale);
    EXPECT_TRUE(res.touchScreen());
    EXPECT_EQ(res.xAspect(), 1.0f);
    EXPECT_EQ(res.yAspect(), 1.0f);
    EXPECT_EQ(res.cmdButtonFontSize(), r.cmdFont);
    EXPECT_EQ(res.titleFontSize(), r.titleFont);
    EXPECT_EQ(res.labelFontSize(), r.labelFont);
    EXPECT_EQ(res.cmdButtonHeight(), r.cmdHeight);
    EXPECT_EQ(res.cmdButtonWidth(), r.cmdWidth);
    EXPECT_EQ(res.picButtonHeight(), r.picHeight);
    EXPECT_EQ(res.picButtonWidth(), r.picWidth);
}

//                  px  tpp  scale  fonts         cmd h  cmd w  pic h  pic w
INSTANTIATE_TEST_SUITE_P(ScreenRes, SizeTable, testing::Values(
    SizeRow{640,  15, 1.0f,   8, 18, 10,    540,   825,   840,  2400},
    SizeRow{320,  15, 0.5f,   8, 18, 10,    270,   412,   420,  1200},
    SizeRow{641,  15, 641 / 640.0f, 12, 22, 10, 541, 826, 841, 2404},
    SizeRow{800,  15, 1.25f, 12, 22, 10,    675,  1031,  1050,  3000},
    SizeRow{801,  15, 801 / 640.0f, 14, 28, 12, 676, 1033, 1051, 3004},
    SizeRow{1024, 15, 1.6f,  14, 28, 12,    864,  1320,  1344,  3840},
    // 540 x 1.025 is 553.5 twips: the half goes to the even neighbour.
    SizeRow{656,  15, 1.025f, 12, 22, 10,   554,   846,   861,  2460},
    SizeRow{1280, 12, 1.6f,  14, 28, 12,    864,  1320,  1344,  3840},
    // Wider than 16-bit twips: taken at the real width.
    SizeRow{2560, 15, 4.0f,  14, 28, 12,   2160,  3300,  3360,  9600}
), [](const testing::TestParamInfo<SizeRow> &info) {
    // Names each case by pixels and twips per pixel, for example "1280px12", so two rows of the
    // same width stay distinct.
    return std::to_string(info.param.pixels) + "px" + std::to_string(info.param.twipsPerPixel);
});

// Aspects multiply the scaled sizes at 1024 pixels: 1320 x 1.5 = 1980 and 3840 x 1.5 = 5760.
// Heights stay at 864 until the y aspect is set, then 864 x 0.5 = 432 and 1344 x 0.5 = 672.
TEST(ScreenRes, AgentWindowsStretchButtonsByHalf)
{
    ContextServerStandIn::Scope server(Answer::None);
    ScreenRes res = initializedFor(1024);
    res.setXAspect(1.5f);
    EXPECT_EQ(res.cmdButtonWidth(), 1980);
    EXPECT_EQ(res.picButtonWidth(), 5760);
    EXPECT_EQ(res.cmdButtonHeight(), 864);
    res.setYAspect(0.5f);
    EXPECT_EQ(res.cmdButtonHeight(), 432);
    EXPECT_EQ(res.picButtonHeight(), 672);
}

TEST(ScreenRes, AspectOfZeroOrLessIsOne)
{
    ScreenRes res = initializedFor(640);
    for (float bad : {-2.0f, 0.0f, -0.0f}) {
        // Setting 3 first means each bad value must replace an aspect that is not already 1, so a
        // setter that simply ignored bad values would fail; -0.0f compares equal to zero.
        res.setXAspect(3);
        res.setXAspect(bad);
        EXPECT_EQ(res.xAspect(), 1.0f) << bad;
        res.setYAspect(3);
        res.setYAspect(bad);
        EXPECT_EQ(res.yAspect(), 1.0f) << bad;
    }
    // Positive values below one are kept as given.
    res.setXAspect(0.25f);
    EXPECT_EQ(res.xAspect(), 0.25f);
}

TEST(ScreenRes, TouchOffGivesClassicSizesExceptPictureButtons)
{
    ContextServerStandIn::Scope server(Answer::None);
    for (int pixels : {640, 800, 1024}) {
        ScreenRes res = initializedFor(pixels);
        res.setXAspect(1.5f);
        const int16_t picHeight = res.picButtonHeight();
        const int16_t picWidth = res.picButtonWidth();
        // The picture sizes are read with the 1.5 aspect before touch is turned off and must not
        // change. Command buttons fall back to 1200 x 360 twips and fonts 8/8/10, whatever the
        // width and aspect.
        res.setTouchScreen(false);
        EXPECT_EQ(res.cmdButtonWidth(), 1200) << pixels;
        EXPECT_EQ(res.cmdButtonHeight(), 360) << pixels;
        EXPECT_EQ(res.cmdButtonFontSize(), 8) << pixels;
        EXPECT_EQ(res.labelFontSize(), 8) << pixels;
        EXPECT_EQ(res.titleFontSize(), 10) << pixels;
        EXPECT_EQ(res.picButtonHeight(), picHeight) << pixels;
        EXPECT_EQ(res.picButtonWidth(), picWidth) << pixels;
    }
}

TEST(ScreenRes, BeforeInitializeEverythingIsZero)
{
    const ScreenRes res;
    EXPECT_EQ(res.screenWidthPix(), 0);
    EXPECT_EQ(res.scaleFactor(), 0.0f);
    EXPECT_FALSE(res.touchScreen());
    EXPECT_EQ(res.picButtonWidth(), 0);
    // Touch is off until initialize, so the command width already reads the classic 1200 while the
    // scaled sizes are still zero.
    EXPECT_EQ(res.cmdButtonWidth(), 1200);
}

TEST(ScreenRes, ZeroTwipsPerPixelRaisesDivisionByZero)
{
    ScreenRes res;
    try {
        // 15360 twips wide at zero twips per pixel: the test expects automation error number 11 to
        // be raised.
        res.initialize(15360, 0);
        FAIL() << "no error";
    } catch (const AutomationError &e) {
        EXPECT_EQ(e.number(), 11);
    }
}

// requests lists the context names the server was asked for, in the order they were asked.
struct HostRow {
    const char *name;
    Answer answer;
    const char *startupApp; // nullptr: no "Common" key at all
    int16_t titleFont, labelFont;
    QStringList requests;
};

void PrintTo(const HostRow &r, std::ostream *os) { *os << r.name; }

class HostTable : public testing::TestWithParam<HostRow> {};

TEST_P(HostTable, DecidesTheWideScreenFonts)
{
    const HostRow &r = GetParam();
    ContextServerStandIn::Scope server(r.answer);
    if (r.startupApp)
        setStartupApp(r.startupApp);
    const ScreenRes res = initializedFor(1024);
    // With no startup app given, reading the value must leave the registry without a "Common" key.
    if (!r.startupApp) {
        EXPECT_FALSE(RegEntry().TestKey("Common")) << "reading must not create the key";
    }
    EXPECT_EQ(res.cmdButtonFontSize(), 14);
    EXPECT_EQ(res.titleFontSize(), r.titleFont);
    EXPECT_EQ(res.labelFontSize(), r.labelFont);
    EXPECT_EQ(server.shared().requests, r.requests);
    EXPECT_EQ(server.shared().alive, 0) << "server and contexts are released at once";
}

// The order in which contexts are asked; an Online answer stops after the first request.
const QStringList Both{"Orlenda\\Online", "Orlenda\\Offline"};

// A hosted result gives 22/10 and a stand-alone one 28/12. When no context is found, only an
// exact, case-sensitive startup-app match counts as hosted, so the lower-case and empty values
// stay stand-alone.
INSTANTIATE_TEST_SUITE_P(ScreenRes, HostTable, testing::Values(
    HostRow{"Online", Answer::Online, nullptr, 22, 10, {"Orlenda\\Online"}},
    HostRow{"Offline", Answer::Offline, nullptr, 22, 10, Both},
    HostRow{"None", Answer::None, nullptr, 28, 12, Both},
    HostRow{"NoneStartedByHost", Answer::None, "Zelthar", 22, 10, Both},
    HostRow{"NoneOtherStartup", Answer::None, "Other", 28, 12, Both},
    HostRow{"NoneStartupCaseDiffers", Answer::None, "zelthar", 28, 12, Both},
    HostRow{"NoneStartupEmpty", Answer::None, "", 28, 12, Both},
    HostRow{"OfflineOtherStartup", Answer::Offline, "Other", 22, 10, Both}
), [](const testing::TestParamInfo<HostRow> &info) { return std::string(info.param.name); });

// At 640 and 800 pixels the fonts come from the width table alone, so no context is requested even
// with an Online server.
TEST(ScreenRes, NarrowScreensNeverAskTheHost)
{
    ContextServerStandIn::Scope server(Answer::Online);
    for (int pixels : {640, 800}) {
        const ScreenRes res = initializedFor(pixels);
        EXPECT_EQ(res.titleFontSize(), pixels == 640 ? 18 : 22);
    }
    EXPECT_TRUE(server.shared().requests.isEmpty());
}

TEST(ScreenRes, WithoutAnyContextServerOnlyTheStartupAppCounts)
{
    // Registering a null factory leaves the class unregistered for this test; initialize then
    // treats the missing server like no answer, and the registry value alone decides.
    ClassRegistry::Registration absent(ContextServerStandIn::ProgId, nullptr);
    ASSERT_FALSE(ClassRegistry::instance().isRegistered(ContextServerStandIn::ProgId));
    const ScreenRes standAlone = initializedFor(1024);
    EXPECT_EQ(standAlone.titleFontSize(), 28);
    EXPECT_EQ(standAlone.labelFontSize(), 12);
    setStartupApp("Zelthar");
    const ScreenRes hosted = initializedFor(1024);
    EXPECT_EQ(hosted.titleFontSize(), 22);
    EXPECT_EQ(hosted.labelFontSize(), 10);
}

TEST(ScreenRes, AFailingContextServerReachesTheCaller)
{
    // The factory yields a null object, so creating the server fails. The 800-pixel screen never
    // creates it, but at 1024 initialize raises CannotCreateObject instead of falling back.
    ClassRegistry::Registration broken(ContextServerStandIn::ProgId, [] { return DispatchPtr(); });
    ScreenRes narrow = initializedFor(800);
    EXPECT_EQ(narrow.titleFontSize(), 22);
    try {
        initializedFor(1024);
        FAIL() << "no error";
    } catch (const AutomationError &e) {
        EXPECT_EQ(e.number(), errors::CannotCreateObject);
    }
}

TEST(ScreenRes, StandInAnswerCanChangeAfterRegistration)
{
    ClassRegistry::Registration restore(ContextServerStandIn::ProgId, nullptr);
    const auto shared = ContextServerStandIn::registerClass(Answer::None);
    EXPECT_EQ(initializedFor(1024).titleFontSize(), 28);
    shared->answer = Answer::Offline;
    EXPECT_EQ(initializedFor(1024).titleFontSize(), 22);
    // The server is reachable late-bound, as any automation client would reach it.
    const DispatchPtr server = createObject(u"ostrel.application");
    // The upper-case name finds the Offline context, so the lookup ignores case; Online gives no
    // object while the answer is Offline.
    EXPECT_TRUE(server->call(u"GetContext", "ORLENDA\\OFFLINE").toObject());
    EXPECT_FALSE(server->call(u"GetContext", "Orlenda\\Online").toObject());
}

} // namespace

// The frame of MainThread around the step routines: the order of the steps, how a measurement
// ends (normally, cancelled, terminated, by an error of a step), and that the remembered settings
// are saved only after a normal end.
#include "AgentFixture.h"

#include "automation/AutomationError.h"
#include "platform/IniFile.h"
#include "platform/ResStrings.h"
#include "platform/Waiter.h"

#include <QTimer>

namespace quorvane::test {
namespace {

// Step routines scripted per step number: each call is recorded; `next` says where to go.
class ScriptedSteps : public WizardSteps {
public:
    using Body = std::function<bool(Agent &)>;
    // `ran` is not owned: it points at the fixture's vector, which outlives every ScriptedSteps
    // made during a test.
    explicit ScriptedSteps(std::map<int16_t, Body> bodies, std::vector<int16_t> *ran)
        : m_bodies(std::move(bodies)), m_ran(ran) {}
    bool run(Agent &agent, int16_t step) override
    {
        // Records every step number before it runs, also for steps that throw.
        m_ran->push_back(step);
        const auto it = m_bodies.find(step);
        if (it != m_bodies.end())
            return it->second(agent);
        // A step without a body advances Step by one and returns false, so the run goes on; in
        // these tests a body returning true ends the run.
        agent.state().Step = int16_t(step + 1);
        return false;
    }

private:
    std::map<int16_t, Body> m_bodies;
    std::vector<int16_t> *m_ran;
};

class MainThread : public AgentFixture {
protected:
    void SetUp() override
    {
        AgentFixture::SetUp();
        // The program information file is set before each test so saved settings can be read back
        // from `ini`.
        ini = dir.filePath(QStringLiteral("part.prg.ini"));
        host.setProgramInformationFile(ini);
    }
    void steps(std::map<int16_t, ScriptedSteps::Body> bodies)
    {
        // The factory copies the bodies map, so each ScriptedSteps made gets its own, and records
        // into this fixture's `ran`.
        AgentProcess::collaborators().steps = [this, bodies] { return std::make_unique<ScriptedSteps>(bodies, &ran); };
    }
    // AgentComplete lines carry True for a cancelled end and False for a normal one.
    QStringList hostEnd() const { return host.transcript().filter(QStringLiteral("AgentComplete")); }

    QString ini;
    std::vector<int16_t> ran;
};

TEST_F(MainThread, RunsTheStepsInOrderAndEndsNormally)
{
    steps({{7, [](Agent &) { return true; }}});
    ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
    // After a normal end this 9 is saved under MeasureWizard/Circle, and the window stays shown.
    agent->state().feature.pointsNeeded = 9;
    agent->MainThread();
    EXPECT_EQ(ran, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(hostEnd(), QStringList({"AgentComplete False"}));
    EXPECT_TRUE(window()->visible());
    EXPECT_EQ(ReadIniString(ini, QStringLiteral("MeasureWizard"), QStringLiteral("Circle")), "9");
}

TEST_F(MainThread, StartsFromTheWindowTimerOnceInitializeHasReturned)
{
    // autoStart runs MainThread from the window's timer, after Initialize has returned; the wait
    // gives it up to 5000 ms.
    autoStart = true;
    steps({{1, [](Agent &) { return true; }}});
    ASSERT_TRUE(start(QStringLiteral("PLANE")));
    EXPECT_TRUE(ran.empty()); // not inside the host's call
    Waiter::waitUntil([this] { return !ran.empty(); }, 5000);
    EXPECT_EQ(ran, (std::vector<int16_t>{1}));
    EXPECT_EQ(hostEnd(), QStringList({"AgentComplete False"}));
}

TEST_F(MainThread, CancelEndsWithCancelledCompletionAndNothingSaved)
{
    // A cancel raised in step 3 stops the run after that step, reports AgentComplete True and
    // saves nothing, so the key reads back as "".
    steps({{3, [](Agent &m) { m.requests().Cancel = true; return false; }}});
    ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
    agent->MainThread();
    EXPECT_EQ(ran, (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(hostEnd(), QStringList({"AgentComplete True"}));
    EXPECT_EQ(ReadIniString(ini, QStringLiteral("MeasureWizard"), QStringLiteral("Circle")), "");
}

TEST_F(MainThread, TerminationEndsWithoutAnyNotice)
{
    steps({{2, [this](Agent &) {
        // Terminating from inside a step ends the run with no AgentComplete sent.
        host.terminateAgent();
        return false;
    }}});
    ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
    agent->MainThread();
    EXPECT_EQ(ran, (std::vector<int16_t>{1, 2}));
    EXPECT_TRUE(hostEnd().isEmpty());
}

TEST_F(MainThread, StepOutOfRangeShowsMessage41044)
{
    // Step 9 is out of range: one message 41044 with 9 as its first insert, title 40095, style 16,
    // then a cancelled end.
    steps({{2, [](Agent &m) { m.state().Step = 9; return false; }}});
    ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
    agent->MainThread();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "text 41044 [9|%1%]");
    EXPECT_EQ(messages.messages()[0].title, "text 40095 [%0%|%1%]");
    EXPECT_EQ(messages.messages()[0].style, 16);
    EXPECT_EQ(hostEnd(), QStringList({"AgentComplete True"}));
}

TEST_F(MainThread, AnErrorOfAStepIsShownWithItsStepAndCancels)
{
    steps({{5, [](Agent &) -> bool {
        // An AutomationError of a step is shown as its code and description with the step number,
        // here 440 and 5, and nothing is saved.
        throw AutomationError(440, QStringLiteral("VRDLibrary"), QStringLiteral("No feature"));
    }}});
    ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
    agent->MainThread();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "text 41026 [440: \"No feature\"|5]");
    EXPECT_EQ(messages.messages()[0].title, "text 40071 [%0%|%1%]");
    EXPECT_EQ(hostEnd(), QStringList({"AgentComplete True"}));
    EXPECT_EQ(ReadIniString(ini, QStringLiteral("MeasureWizard"), QStringLiteral("Circle")), "");
}

TEST_F(MainThread, AnyOtherExceptionOfAStepEndsTheRunTheSameWay)
{
    // Another exception is shown with code 51 and its what() text, also as a cancelled end.
    steps({{4, [](Agent &) -> bool { throw std::runtime_error("broken step"); }}});
    ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
    agent->MainThread();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text, "text 41026 [51: \"broken step\"|4]");
    EXPECT_EQ(hostEnd(), QStringList({"AgentComplete True"}));
}

TEST_F(MainThread, WithoutStepRoutinesNothingRuns)
{
    // With no step routines, MainThread runs nothing and sends no AgentComplete.
    AgentProcess::collaborators().steps = nullptr;
    ASSERT_TRUE(start(QStringLiteral("CIRCLE")));
    agent->MainThread();
    EXPECT_TRUE(host.transcript().filter(QStringLiteral("AgentComplete")).isEmpty());
}

} // namespace
} // namespace quorvane::test

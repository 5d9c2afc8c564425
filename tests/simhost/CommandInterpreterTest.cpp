// The host's command interpreter on its own: commands in, core data out.
#include "simhost/CommandInterpreter.h"

#include <gtest/gtest.h>

namespace quorvane::sim {
namespace {

// The fixture wires a fresh SimulatedMachine and CoreDataState into the interpreter. Members are
// constructed in declaration order, so both exist before interpreter takes references to them.
class Interpreter : public testing::Test {
protected:
    // Executes the commands one by one in order, each decoded as Latin-1.
    void run(std::initializer_list<const char *> commands)
    {
        for (const char *c : commands)
            interpreter.execute(QString::fromLatin1(c));
    }
    // Column 0 of core row r.
    double row(int r) const { return core.cell(r, 0); }

    CoreDataState core;
    SimulatedMachine machine;
    CommandInterpreter interpreter{machine, core};
};

TEST_F(Interpreter, UnknownCommandSetsAStatusAndIsLogged)
{
    // The command is not known, so status becomes non-zero and one log entry names it.
    run({"ZZ 1,2"});
    EXPECT_NE(core.status, 0);
    ASSERT_EQ(interpreter.log().size(), 1);
    EXPECT_TRUE(interpreter.log()[0].startsWith(QStringLiteral("ZZ 1,2: unknown command")));
    run({"MN"});
    // A known command sets status back to 0.
    EXPECT_EQ(core.status, 0);
}

TEST_F(Interpreter, CompensationFollowsTheSideTheOperatorChose)
{
    ASSERT_TRUE(machine.select(QStringLiteral("bore")));
    run({"CB INTERNAL", "MN", "QQ $CRI", "QQ $CRI", "QQ $CRI", "QQ $CRI", "CM OFF", "XY", "BC INTERNAL", "CP"});
    EXPECT_EQ(core.status, 0);
    EXPECT_EQ(core.statusText, QStringLiteral("OFF"));
    // With compensation off, the fit gives 18; compensating to the inside gives 20 and to the
    // outside gives 16. The 2 mm difference in diameter means a probe radius of 1.
    EXPECT_NEAR(row(5), 18.0, 1e-9); // the probe centres' circle, one probe radius in
    EXPECT_EQ(core.featureCode, 5);
    run({"PO D", "CM int", "BC INTERNAL", "CP"});
    EXPECT_EQ(core.statusText, QStringLiteral("INT"));
    EXPECT_NEAR(row(5), 20.0, 1e-9);
    EXPECT_EQ(core.featureCode, 6);
    run({"PO D", "CM ext", "BC INTERNAL"});
    EXPECT_NEAR(row(5), 16.0, 1e-9);
    // After the PO D commands, only one feature remains in the list.
    EXPECT_EQ(interpreter.features().size(), 1u);
    core.inches = true;
    run({"PO D", "CM int", "BC INTERNAL"});
    // In inch mode the same 20 mm is reported as 20 / 25.4.
    EXPECT_NEAR(row(5), 20.0 / 25.4, 1e-9);
}

TEST_F(Interpreter, TouchesReportTheProbeCentreAndCanBeDeleted)
{
    machine.setProbeRadius(2);
    ASSERT_TRUE(machine.select(QStringLiteral("top-plane")));
    run({"CB INTERNAL", "QQ $CRI"});
    // With the probe radius set to 2, a top face at 40 puts the ball's centre at 42.
    EXPECT_NEAR(core.s10, 42.0, 1e-12); // the top face at 40, the ball's centre 2 above it
    run({"QQ $CRI", "8&DV"});
    EXPECT_EQ(interpreter.buffer().size(), 1u);
    // The second UM finds the buffer already empty and fails.
    run({"UM INTERNAL", "UM INTERNAL"});
    EXPECT_TRUE(interpreter.buffer().empty());
    EXPECT_NE(core.status, 0); // nothing left to delete
}

TEST_F(Interpreter, BuildWithoutEnoughTouchesFails)
{
    ASSERT_TRUE(machine.select(QStringLiteral("sphere")));
    // Two touches are too few to build a sphere, so the build fails with status 2.
    run({"CB INTERNAL", "QQ $CRI", "QQ $CRI", "BS INTERNAL"});
    EXPECT_EQ(core.status, 2);
    run({"RB 3,INTERNAL"});
    EXPECT_EQ(core.status, 2);
}

TEST_F(Interpreter, PromptsTakeScriptedAnswersThenTheOperatorsHabit)
{
    // The scripted D is used up by the first prompt. After that, the answer depends on the menu: R
    // for the first menu and P for the second.
    interpreter.addPromptAnswer(QStringLiteral("D"));
    run({"G$ @DPR@,@D=Move P=Point R=Done@"});
    EXPECT_EQ(core.statusText, QStringLiteral("D"));
    run({"G$ @DPR@,@D=Move P=Point R=Done@"});
    EXPECT_EQ(core.statusText, QStringLiteral("R"));
    run({"G$ @DPR@,@P=Touch D=Move@"});
    EXPECT_EQ(core.statusText, QStringLiteral("P"));
}

TEST_F(Interpreter, StepCylinderSwitchesSteps)
{
    ASSERT_TRUE(machine.select(QStringLiteral("step-bore")));
    run({"CB INTERNAL"});
    for (int i = 0; i < 6; ++i)
        run({"QQ $CRI"});
    // SC fits the six touches as a step cylinder and reports the 24 step first.
    run({"CM int", "SC INTERNAL"});
    ASSERT_EQ(core.status, 0);
    EXPECT_NEAR(row(5), 24.0, 1e-9);
    // XC swaps the steps: row 5 becomes 14 and row 4 holds 24.
    run({"XC"});
    EXPECT_NEAR(row(5), 14.0, 1e-9);
    EXPECT_NEAR(row(4), 24.0, 1e-9);
    run({"XC", "PO D", "PO D"});
    EXPECT_TRUE(interpreter.features().empty());
}

// One row's deviation and out-of-tolerance amount, bilateral and with limits.
struct DeviationCase {
    bool limits;
    double actual, nominal, plus, minus;
    double deviation, out;
};

// Combines the fixture with one DeviationCase parameter per test.
class Deviation : public Interpreter, public testing::WithParamInterface<DeviationCase> {};

TEST_P(Deviation, Recomputed)
{
    const DeviationCase c = GetParam();
    core.limitTolerancing = c.limits;
    core.cell(5, 0) = c.actual;
    core.cell(5, 1) = c.nominal;
    core.cell(5, 2) = c.plus;
    core.cell(5, 3) = c.minus;
    // DT recomputes cell 4 (the deviation) and cell 5 (the out-of-tolerance amount) of row 5 from
    // columns 0 to 3.
    run({"DT 5"});
    EXPECT_EQ(core.status, 0);
    EXPECT_NEAR(core.cell(5, 4), c.deviation, 1e-12);
    EXPECT_NEAR(core.cell(5, 5), c.out, 1e-12);
}

// Bilateral example: 20.05 against 20 with plus 0.02 gives a deviation of 0.05 and 0.03 out. With
// limits, 19.90 against a lower limit of 19.98 gives -0.08 out. Zero tolerances count as
// untoleranced, so nothing is out.
INSTANTIATE_TEST_SUITE_P(Rows, Deviation,
                         testing::Values(DeviationCase{false, 20.01, 20, 0.02, 0.02, 0.01, 0},
                                         DeviationCase{false, 20.05, 20, 0.02, 0.02, 0.05, 0.03},
                                         DeviationCase{false, 19.90, 20, 0.02, 0.05, -0.1, -0.05},
                                         DeviationCase{false, 25, 20, 0, 0, 5, 0},   // untoleranced
                                         DeviationCase{true, 20.05, 20, 20.02, 19.98, 0.05, 0.03},
                                         DeviationCase{true, 19.90, 20, 20.02, 19.98, -0.1, -0.08}));

TEST_F(Interpreter, DeviationOfANonRowFails)
{
    // Row 18 is rejected as not being a row.
    run({"DT 18"});
    EXPECT_NE(core.status, 0);
    run({"DV 5,2,0.02"});
    EXPECT_EQ(core.status, 0);
    EXPECT_EQ(core.cell(5, 2), 0.02);
    // Column 9 is out of range for DV.
    run({"DV 5,9,1"});
    EXPECT_NE(core.status, 0);
}

} // namespace
} // namespace quorvane::sim

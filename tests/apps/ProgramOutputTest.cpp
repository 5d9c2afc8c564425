// The command-line programs as a shell sees them: output that cannot be written is a failure
// with a reason on standard error, and a folder of string tables that is not there is refused
// before a run shows its operator empty message boxes.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvane::test {
namespace {

const QString Scenario = QStringLiteral(QUORVANE_SOURCE_DIR "/scenarios/drive-moves.json");
const QString Strings = QStringLiteral(QUORVANE_SOURCE_DIR "/resources/strings");

struct Call {
    const char *name;
    const char *program;
    QStringList arguments;
    int exitCode; // expected when standard output is /dev/full (or the call is refused)
};

void PrintTo(const Call &call, std::ostream *os) { *os << call.name; }

struct Outcome {
    int exitCode = -1;
    QByteArray standardError;
};

class ProgramCall {
public:
    ProgramCall()
    {
        EXPECT_TRUE(m_dir.isValid());
        QFile points(m_dir.filePath(QStringLiteral("points.txt")));
        EXPECT_TRUE(points.open(QIODevice::WriteOnly) && points.write("0 0 0\n1 1 0\n2 2 0\n") == 18);
        // The store holds the sample settings, so that a listing or an export has something to say.
        QProcess import;
        import.start(QStringLiteral(QUORVANE_REG_PROGRAM),
                     {QStringLiteral("--store"), storePath(), QStringLiteral("import"),
                      QStringLiteral(QUORVANE_SOURCE_DIR "/resources/settings/sample.reg")});
        EXPECT_TRUE(import.waitForFinished(30000) && import.exitCode() == 0) << import.readAllStandardError().constData();
    }

    // Runs the call with its standard output going to `output`; "points.txt" in an argument is
    // the file of three points in this call's folder.
    Outcome run(const Call &call, const QString &output)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No call here sees the user's settings.
        env.insert(QStringLiteral("QUORVANE_REGISTRY"), storePath());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setStandardOutputFile(output);
        QStringList arguments = call.arguments;
        arguments.replaceInStrings(QStringLiteral("points.txt"), m_dir.filePath(QStringLiteral("points.txt")));
        process.start(QString::fromUtf8(call.program), arguments);
        Outcome outcome;
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << call.name << " did not end normally";
            return outcome;
        }
        outcome.exitCode = process.exitCode();
        outcome.standardError = process.readAllStandardError();
        return outcome;
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString storePath() const { return m_dir.filePath(QStringLiteral("registry.sqlite")); }

private:
    QTemporaryDir m_dir;
};

class UnwritableOutput : public testing::TestWithParam<Call> {};

TEST_P(UnwritableOutput, FailsWithTheReasonAndSucceedsWhereTheOutputFits)
{
    const Call &call = GetParam();
    ProgramCall calls;
    const Outcome fits = calls.run(call, calls.path(QStringLiteral("out.txt")));
    EXPECT_EQ(fits.exitCode, 0) << fits.standardError.constData();
    EXPECT_GT(QFile(calls.path(QStringLiteral("out.txt"))).size(), 0);

    const Outcome full = calls.run(call, QStringLiteral("/dev/full"));
    EXPECT_EQ(full.exitCode, call.exitCode) << full.standardError.constData();
    // The reason is known where the failing write is the final flush; an earlier failed write
    // leaves only the stream's error flag.
    EXPECT_TRUE(full.standardError.contains(QByteArray(call.program).split('/').last() + ": cannot write to standard output"))
        << full.standardError.constData();
}

std::vector<Call> unwritableCalls()
{
    std::vector<Call> calls{
        {"ScenarioTranscript", QUORVANE_SCENARIO_PROGRAM, {"run", Scenario, "--strings", Strings}, 2},
        {"ScenarioHelp", QUORVANE_SCENARIO_PROGRAM, {"--help"}, 2},
        {"RegQuery", QUORVANE_REG_PROGRAM, {"query", "HKLM", "-r"}, 1},
        {"RegExportToStandardOutput", QUORVANE_REG_PROGRAM, {"export", "HKLM", "-"}, 1},
        {"IntrospectList", QUORVANE_INTROSPECT_PROGRAM, {"--list"}, 1},
        {"HostDemo", QUORVANE_HOST_PROGRAM, {"--demo", "point"}, 2},
        {"AgentList", QUORVANE_AGENT_PROGRAM, {"--list"}, 2},
        {"AgentScenario", QUORVANE_AGENT_PROGRAM, {"--scenario", Scenario, "--window", "headless", "--strings", Strings}, 2},
        {"FitResult", QUORVANE_FIT_PROGRAM, {"line", "points.txt"}, 1},
    };
#ifdef QUORVANE_DRAW_PROGRAM
    calls.push_back({"DrawLog", QUORVANE_DRAW_PROGRAM, {"--type", "circle", "--log"}, 1});
#endif
    return calls;
}

INSTANTIATE_TEST_SUITE_P(Programs, UnwritableOutput, testing::ValuesIn(unwritableCalls()),
                         [](const testing::TestParamInfo<Call> &info) { return std::string(info.param.name); });

class MissingStrings : public testing::TestWithParam<Call> {};

TEST_P(MissingStrings, IsRefusedNamingTheFolder)
{
    const Call &call = GetParam();
    ProgramCall calls;
    const Outcome outcome = calls.run(call, calls.path(QStringLiteral("out.txt")));
    EXPECT_EQ(outcome.exitCode, call.exitCode);
    EXPECT_TRUE(outcome.standardError.contains("'/no/such/strings'")) << outcome.standardError.constData();
    EXPECT_EQ(QFile(calls.path(QStringLiteral("out.txt"))).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, MissingStrings,
    testing::Values(Call{"Scenario", QUORVANE_SCENARIO_PROGRAM, {"run", Scenario, "--strings", "/no/such/strings"}, 2},
                    Call{"HostDemo", QUORVANE_HOST_PROGRAM, {"--demo", "point", "--strings", "/no/such/strings"}, 2},
                    Call{"AgentScenario", QUORVANE_AGENT_PROGRAM,
                         {"--scenario", Scenario, "--window", "headless", "--strings", "/no/such/strings"}, 2}),
    [](const testing::TestParamInfo<Call> &info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvane::test

#include "platform/TickSource.h"
#include "scenario/HostChildProcess.h"
#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace quorvane {
namespace {

ScenarioResult play(const QString &file, std::optional<HostChildProcess::Options> host)
{
    ScenarioRunner::Options options;
    options.stringsDirectory = QStringLiteral(QUORVANE_SOURCE_STRINGS);
    options.hostProcess = std::move(host);
    return ScenarioRunner(ScenarioFile::load(file), options).run();
}

HostChildProcess::Options childHost(const QString &file)
{
    return {QStringLiteral(QUORVANE_SCENARIO_PROGRAM), file, {}, {}};
}

// Every shipped scenario is also checked with its host in a process of its own on a session
// bus (ctest scenario-process.*); these cover the peer-to-peer connection: host-side completions
// at the next pump and after a delay, a terminate, a simulated host, a program information file.
class HostInAChildProcess : public testing::TestWithParam<const char *> {};

TEST_P(HostInAChildProcess, GivesTheTranscriptOfOneProcess)
{
    const QString file = QStringLiteral(QUORVANE_SOURCE_SCENARIOS "/%1.json").arg(GetParam());
    const ScenarioResult direct = play(file, std::nullopt);
    const ScenarioResult split = play(file, childHost(file));
    EXPECT_EQ(split.transcript.lines().join(u'\n').toStdString(), direct.transcript.lines().join(u'\n').toStdString());
    EXPECT_EQ(split.hung, direct.hung);
    EXPECT_EQ(split.instructionBlocks, direct.instructionBlocks);
    EXPECT_EQ(split.hostLog, direct.hostLog);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, HostInAChildProcess,
                         testing::Values("cell-edit", "cancel-build-post", "terminate-in-touch-loop", "simulated-circle",
                                         "read-only-program-information", "host-never-completes"));

// A host program that does not serve.
class Script {
public:
    explicit Script(const char *body)
    {
        m_path = m_dir.filePath(QStringLiteral("host.sh"));
        QFile f(m_path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\n") + body + '\n');
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

struct StartCase {
    const char *name;
    const char *script; // none: a program that does not exist
    int startMs;
    const char *message;
};

class HostThatDoesNotAttach : public testing::TestWithParam<StartCase> {};

TEST_P(HostThatDoesNotAttach, IsAnErrorOfTheRunSayingWhy)
{
    const StartCase &c = GetParam();
    const QString file = QStringLiteral(QUORVANE_SOURCE_SCENARIOS "/cell-edit.json");
    std::optional<Script> script;
    HostChildProcess::Options o = childHost(file);
    o.startMs = c.startMs;
    if (c.script) {
        script.emplace(c.script);
        o.program = script->path();
    } else {
        o.program = QStringLiteral("/nonexistent/quorvane-scenario");
    }
    try {
        play(file, o);
        FAIL() << "the run started";
    } catch (const ScenarioError &e) {
        EXPECT_EQ(e.field(), "host");
        EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostThatDoesNotAttach,
    testing::Values(StartCase{"Missing", nullptr, 20000, "cannot start /nonexistent/quorvane-scenario"},
                    StartCase{"ExitsAtOnce", "exit 3", 20000, "the host process ended before it attached (exit code 3)"},
                    StartCase{"NeverAttaches", "exec sleep 30", 300, "the host process did not attach within 300 ms"}),
    [](const testing::TestParamInfo<StartCase> &info) { return std::string(info.param.name); });

// The child of this process that serves as the run's host, or 0.
pid_t hostChild()
{
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!stat.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ...: comm may hold spaces, so count from its closing parenthesis.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == getpid() && cmdline.readAll().contains("serve-host"))
            return pid_t(entry.toLongLong());
    }
    return 0;
}

TEST(HostChildProcess, AHostThatDiesMidMeasurementEndsTheRunWithoutAHang)
{
    // The host never completes the first block and nobody presses Finish, a wait without a
    // limit; the run's time limit is out of reach: only the host's death can end the run.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("waits.json"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"command": "CIRCLE", "timeLimitMs": 86400000,
        "registry": ["Windows Registry Editor Version 5.00", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Users\\Operator]"],
        "host": [{"command": "CB INTERNAL | MN", "answer": {"complete": "never"}}]})");
    f.close();
    pid_t killed = 0;
    QTimer killer;
    // The run's clock moves only while the started wizard waits: the host dies mid-measurement.
    killer.callOnTimeout([&] {
        if (killed == 0 && TickSource::current().now() >= 1000 && (killed = hostChild()) != 0)
            ::kill(killed, SIGKILL);
    });
    killer.start(10);
    const ScenarioResult r = play(file, childHost(file));
    ASSERT_NE(killed, 0);
    EXPECT_FALSE(r.hung);
    ASSERT_FALSE(r.transcript.lines().isEmpty());
    EXPECT_TRUE(r.transcript.lines().back().startsWith(QLatin1String(R"({"end": )"))) << r.transcript.text().toStdString();
}

} // namespace
} // namespace quorvane

// The agent program started by its host as a child: on either transport it serves and is
// reached, and a child that cannot start, ends early or never serves is reported as such,
// without the host waiting longer than it allowed.
#include "AutomationTesting.h"
#include "bus/AgentChildProcess.h"
#include "bus/BusError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvane::test {
namespace {

struct ChildCase {
    const char *name;
    QString program;
    QStringList arguments;  // the transport's own arguments follow these
    const char *error;      // what start() reports; empty: the child serves
    int startMs = 20000;
};

void PrintTo(const ChildCase &c, std::ostream *os) { *os << c.name; }

class AgentChild : public ::testing::TestWithParam<std::tuple<ChildCase, const char *>> {
protected:
    AgentChildProcess::Options options() const
    {
        const auto &[c, bus] = GetParam();
        AgentChildProcess::Options o;
        o.program = c.program;
        o.arguments = c.arguments;
        o.environment << QStringLiteral("XDG_CONFIG_HOME=") + config.path()
                      << QStringLiteral("QT_QPA_PLATFORM=offscreen");
        o.bus = QString::fromLatin1(bus);
        o.startMs = c.startMs;
        return o;
    }
    QTemporaryDir config;
};

TEST_P(AgentChild, ServesOrSaysWhyNot)
{
    const ChildCase &c = std::get<0>(GetParam());
    AgentChildProcess child(options());
    QString error;
    const bool started = child.start(&error);
    if (!*c.error) {
        ASSERT_TRUE(started) << error.toStdString();
        EXPECT_TRUE(child.connected());
        const DispatchPtr measure = child.create(u"Quorvane.Measure");
        ASSERT_TRUE(measure);
        EXPECT_EQ(measure->get(u"Name").toString(), QStringLiteral("Quorvane"));
        child.kill();
        EXPECT_FALSE(child.connected());
        return;
    }
    EXPECT_FALSE(started);
    EXPECT_FALSE(child.connected());
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.error))) << error.toStdString();
    EXPECT_EQ(errorOf([&] { child.create(u"Quorvane.Measure"); }), BusError::ServerUnavailable);
    child.kill();
}

const ChildCase Cases[] = {
    {"agent", QStringLiteral(QUORVANE_AGENT_PROGRAM), {}, ""},
    {"missing_program", QStringLiteral("/nonexistent/quorvane-agent"), {}, "cannot start /nonexistent/quorvane-agent"},
    {"ends_at_once", QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}, "ended before it served (exit code 3)"},
    {"never_serves", QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec sleep 30")}, "did not serve within 1500 ms", 1500},
};

INSTANTIATE_TEST_SUITE_P(Transports, AgentChild, ::testing::Combine(::testing::ValuesIn(Cases), ::testing::Values("", "session")),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + (*std::get<1>(info.param) ? "_on_the_session_bus" : "_peer_to_peer");
                         });

} // namespace
} // namespace quorvane::test

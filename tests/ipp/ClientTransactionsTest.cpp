/*
 * Drives ClientTransactions with scripted exchanges and checks what it reports back. Play parses
 * each "C: " line into a Command and passes it to sent() only once maySend() allows it. It parses
 * each "S: " line into a Response and keeps the Delivery that received() returns; its helpers then
 * filter those deliveries by violation text, by completed transaction name or by kind. The tests
 * cover pipelined commands, queues aborted by an error, AbortE, daemon reports, events inside
 * moves, server rule breaks reported as violations, client rule breaks that throw
 * std::logic_error, and tag allocation with wraparound.
 */
#include "ExchangeFile.h"
#include "IppPrinters.h"

#include "ipp/ClientTransactions.h"
#include "ipp/LineParser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace quorvane::ipp {
namespace {

using Delivery = ClientTransactions::Delivery;

// Plays "C: " lines as sent and "S: " lines as received, keeping what each server line gave.
struct Play
{
    // One session carries its state across every run() call, so a test can play a scripted prefix
    // and then a reference file that continues the same conversation.
    ClientTransactions session;
    // Every Delivery returned by received(), in arrival order; client lines add nothing here.
    std::vector<Delivery> deliveries;

    void run(const std::vector<std::string> &lines)
    {
        for (const std::string &entry : lines) {
            SCOPED_TRACE(entry);
            // Drops the three-character prefix; any entry that does not start with "C: " is taken
            // as a server line.
            const std::string line = entry.substr(3);
            if (entry.starts_with("C: ")) {
                const auto command = LineParser::parseCommand(line);
                // An ASSERT_ failure returns from run(), so a line the parser refuses, or a send
                // that maySend() forbids, stops the rest of the script.
                ASSERT_TRUE(std::holds_alternative<Command>(command));
                ASSERT_TRUE(session.maySend());
                session.sent(std::get<Command>(command));
            } else {
                const auto response = LineParser::parseResponse(line);
                ASSERT_TRUE(std::holds_alternative<Response>(response));
                // Kept even when it carries a violation, so the tests can inspect both the
                // violation and the kind of the same delivery.
                deliveries.push_back(session.received(std::get<Response>(response)));
            }
        }
    }

    // Tests compare the result with an empty vector, so any server rule break shows its text in
    // the failure message.
    std::vector<std::string> violations() const
    {
        std::vector<std::string> found;
        for (const Delivery &delivery : deliveries) {
            if (!delivery.violation.empty())
                found.push_back(delivery.violation);
        }
        return found;
    }

    std::vector<ClientTransactions::Transaction> completed(std::string_view name) const
    {
        std::vector<ClientTransactions::Transaction> found;
        for (const Delivery &delivery : deliveries) {
            // The && checks the kind first, so the transaction is read only for Completed
            // deliveries; other kinds are never dereferenced here.
            if (delivery.kind == Delivery::Kind::Completed && delivery.transaction->name == name)
                found.push_back(*delivery.transaction);
        }
        return found;
    }

    std::size_t count(Delivery::Kind kind) const
    {
        return std::count_if(deliveries.begin(), deliveries.end(), [kind](const Delivery &d) { return d.kind == kind; });
    }
};

TEST(IppClientTransactions, FourPipelinedPointsComeBackInOrder)
{
    Play play;
    play.run(readExchange("dcc-four-points"));
    EXPECT_EQ(play.violations(), std::vector<std::string>{});
    const auto points = play.completed("PtMeas");
    ASSERT_EQ(points.size(), 4u);
    for (const auto &point : points) {
        EXPECT_EQ(point.data.size(), 1u);
        EXPECT_FALSE(point.failed());
    }
    // Completions come back in send order, so the third PtMeas is the one sent under command tag
    // 15.
    EXPECT_EQ(points[2].tag, Tag::command(15));
    // By the end of the file no transaction is left open and the session is closed.
    EXPECT_EQ(play.session.openTransactions(), 0u);
    EXPECT_FALSE(play.session.inSession());
    EXPECT_EQ(play.count(Delivery::Kind::Completed), 19u) << "18 commands and one event command";
}

TEST(IppClientTransactions, AFailedPointAbortsTheQueueUntilClearAllErrors)
{
    Play play;
    // Two PtMeas are sent without waiting for their "%", so both are still queued when the server
    // reports the first failure.
    play.run({"C: 00001 StartSession()", "S: 00001 &", "S: 00001 %", "C: 00015 PtMeas(X(-10), Y(0), Z(-5), IJK(1, 0, 0))",
              "S: 00015 &", "C: 00016 PtMeas(X(0), Y(-10), Z(-5), IJK(0, 1, 0))", "S: 00016 &"});
    const auto lines = readExchange("dcc-surface-not-found");
    // Only the file's first four lines are played here, which leave the session in its error
    // state; the rest follow after the checks.
    play.run({lines.begin(), lines.begin() + 4});
    EXPECT_TRUE(play.session.inErrorState());
    const auto points = play.completed("PtMeas");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].errors.at(0).code, 1006);
    // The queued second PtMeas is reported with the abort code and counts as failed, although only
    // the first one hit the surface error.
    EXPECT_EQ(points[1].errors.at(0).code, error_code::transactionAborted);
    EXPECT_TRUE(points[1].failed());
    // The remaining lines clear the error state; a Get that follows returns one data item.
    play.run({lines.begin() + 4, lines.end()});
    EXPECT_FALSE(play.session.inErrorState());
    EXPECT_EQ(play.violations(), std::vector<std::string>{});
    EXPECT_EQ(play.completed("Get").at(0).data.size(), 1u);
}

TEST(IppClientTransactions, AbortEHoldsTheLineAndDemandsClearAllErrors)
{
    Play play;
    const auto lines = readExchange("abort"); // GoTo, AbortE, 0006 for GoTo, both "%", ClearAllErrors
    play.run({lines.begin(), lines.begin() + 3});
    EXPECT_FALSE(play.session.maySend()) << "nothing goes out before AbortE's \"%\"";
    // These lines bring the "%" replies, yet sending stays blocked until one more server line
    // arrives.
    play.run({lines.begin() + 3, lines.begin() + 6});
    EXPECT_FALSE(play.session.maySend()) << "the aborted GoTo is reported, AbortE not yet";
    play.run({lines.begin() + 6, lines.begin() + 7});
    // Once sending is released, only ClearAllErrors is accepted; any other command, Home here,
    // throws.
    EXPECT_TRUE(play.session.maySend());
    EXPECT_TRUE(play.session.clearAllErrorsRequired());
    EXPECT_THROW(play.session.sent({Tag::command(53), "Home", {}}), std::logic_error);
    // The remaining lines end with ClearAllErrors, which lifts both the requirement and the error
    // state.
    play.run({lines.begin() + 7, lines.end()});
    EXPECT_FALSE(play.session.clearAllErrorsRequired());
    EXPECT_FALSE(play.session.inErrorState());
    EXPECT_TRUE(play.completed("GoTo").at(0).failed());
    EXPECT_EQ(play.violations(), std::vector<std::string>{});
}

TEST(IppClientTransactions, ManualHitsAndDaemonReportsAreToldApart)
{
    Play play;
    play.run({"C: 00001 StartSession()", "S: 00001 &", "S: 00001 %"});
    const auto lines = readExchange("manual-hits");
    // The first three lines start the daemon under event tag 2.
    play.run({lines.begin(), lines.begin() + 3});
    EXPECT_EQ(play.session.daemons(), std::set<int>{2});
    // Consecutive event tags skip the one a running daemon holds.
    EXPECT_EQ(play.session.takeTag("GetErrStatusE"), Tag::event(1));
    EXPECT_EQ(play.session.takeTag("GetErrStatusE"), Tag::event(3)) << "E0002 belongs to the daemon";
    play.run({lines.begin() + 3, lines.end()});
    EXPECT_EQ(play.violations(), std::vector<std::string>{});
    EXPECT_EQ(play.count(Delivery::Kind::DaemonReport), 3u) << "one between StopDaemon's Ack and its \"%\"";
    // Unsolicited deliveries, such as manual hits, are counted apart from daemon reports.
    EXPECT_EQ(play.count(Delivery::Kind::Unsolicited), 7u);
    // After StopDaemon completes, the session no longer lists the daemon.
    EXPECT_TRUE(play.session.daemons().empty());
    EXPECT_FALSE(play.session.inSession());
}

TEST(IppClientTransactions, AnEventCommandMayAnswerInsideALongMove)
{
    Play play;
    play.run(readExchange("event-during-goto"));
    EXPECT_EQ(play.violations(), std::vector<std::string>{});
    // The event command completes once, inside the move, and the GoTo still completes once without
    // a violation.
    EXPECT_EQ(play.completed("GetErrStatusE").size(), 1u);
    EXPECT_EQ(play.completed("GoTo").size(), 1u);
}

// A server that breaks a rule: the client is told which, and uses the line where it can.
struct ServerFault
{
    std::vector<std::string> lines;
    std::string violation; // expected to start the last delivery's violation
    Delivery::Kind kind;   // of the last delivery
};

// gtest uses this to name each case: the offending last line and the violation expected from it.
void PrintTo(const ServerFault &fault, std::ostream *out)
{
    *out << fault.lines.back() << " -> " << fault.violation;
}

class IppServerFault : public testing::TestWithParam<ServerFault>
{};

// Only the last delivery is checked, and exactly one violation must occur, so every line before
// the fault has to be clean.
TEST_P(IppServerFault, IsReportedWithTheLine)
{
    Play play;
    play.run(GetParam().lines);
    ASSERT_FALSE(play.deliveries.empty());
    EXPECT_EQ(play.deliveries.back().violation.substr(0, GetParam().violation.size()), GetParam().violation)
        << play.deliveries.back().violation;
    // The kind shows that the line is still used despite the violation: a late reply still counts
    // as Progress or Completed, while a line with no open transaction is Unattributed.
    EXPECT_EQ(play.deliveries.back().kind, GetParam().kind);
    EXPECT_EQ(play.violations().size(), 1u);
}

// The last two cases show that a daemon's tag closes both after StopDaemon and after a start
// refused with an error, so later reports under E0002 are unattributed.
INSTANTIATE_TEST_SUITE_P(
    Rules, IppServerFault,
    testing::Values(
        ServerFault{{"C: 00001 GoTo(X(1))", "S: 00001 &", "C: 00002 Get(X())", "S: 00002 &", "S: 00002 # X(1)"},
                    "a reply of 00002 came before the \"%\" of 00001", Delivery::Kind::Progress},
        ServerFault{{"C: 00001 GoTo(X(1))", "S: 00001 &", "C: 00002 Get(X())", "S: 00002 &", "S: 00002 %"},
                    "a reply of 00002 came before the \"%\" of 00001", Delivery::Kind::Completed},
        ServerFault{{"C: 00001 Home()", "S: 00001 &", "S: 00001 &"}, "a second Ack", Delivery::Kind::Progress},
        ServerFault{{"C: 00001 Home()", "S: 00001 %"}, "a reply of 00001 before its Ack", Delivery::Kind::Completed},
        ServerFault{{"C: 00001 Home()", "S: 00001 &", "S: 00001 %", "S: 00001 %"}, "no open transaction under 00001",
                    Delivery::Kind::Unattributed},
        ServerFault{{"S: E0000 &"}, "E0000 carries no transaction", Delivery::Kind::Unattributed},
        ServerFault{{"C: E0002 OnMoveReportE(X())", "S: E0002 &", "S: E0002 %", "C: 00003 StopDaemon(E0002)",
                     "S: 00003 &", "S: 00003 %", "S: E0002 # X(1)"},
                    "no open transaction under E0002", Delivery::Kind::Unattributed},
        ServerFault{{"C: E0002 OnMoveReportE(X())", "S: E0002 &", "S: E0002 ! Error(2, 0515, \"OnMoveReportE\", "
                     "\"Daemon already exists\")", "S: E0002 %", "S: E0002 # X(1)"},
                    "no open transaction under E0002", Delivery::Kind::Unattributed}));

// Rules the client keeps: breaking one is the caller's fault and throws.
TEST(IppClientTransactions, RefusesToSendAgainstTheRules)
{
    const std::vector<std::vector<std::string>> before = {
        {"C: 00001 Home()"},                                           // no Ack yet
        {"C: 00001 StartSession()", "S: 00001 &"},                     // StartSession before its "%"
        {"C: 00001 Home()", "S: 00001 &"},                             // tag 00001 still open
        {"C: E0001 AbortE()", "S: E0001 &", "S: E0001 %"},             // after AbortE only ClearAllErrors
    };
    // Each prefix leaves the session where any further command must be refused; IsHomed under tag
    // 00001 fails on the open tag in some cases and on ordering in others.
    for (const auto &lines : before) {
        SCOPED_TRACE(lines.back());
        Play play;
        play.run(lines);
        EXPECT_THROW(play.session.sent({Tag::command(1), "IsHomed", {}}), std::logic_error);
    }
    ClientTransactions session;
    // A fresh session refuses a command under the unsolicited tag.
    EXPECT_THROW(session.sent({Tag::unsolicited(), "AbortE", {}}), std::logic_error);
}

TEST(IppClientTransactions, TagsWrapAndSkipThoseStillOpen)
{
    ClientTransactions session;
    // takeTag hands out 1 although nothing is sent under it; the test then sends under tag 2 by
    // hand.
    EXPECT_EQ(session.takeTag("Home"), Tag::command(1));
    session.sent({Tag::command(2), "Home", {}});
    session.received(Response::ack(Tag::command(2)));
    EXPECT_EQ(session.takeTag("GoTo"), Tag::command(3)) << "00002 is open";
    // Event commands draw from their own sequence, starting at E0001.
    EXPECT_EQ(session.takeTag("AbortE"), Tag::event(1));
    // The "%" closes 00002, so a later wrap may hand it out again.
    session.received(Response::done(Tag::command(2)));
    // Draws tags 4 up to maxCommand - 1, so the next call returns maxCommand itself and the one
    // after wraps to 1.
    for (int i = 4; i < Tag::maxCommand; ++i)
        session.takeTag("Home");
    EXPECT_EQ(session.takeTag("Home"), Tag::command(Tag::maxCommand));
    EXPECT_EQ(session.takeTag("Home"), Tag::command(1));
    EXPECT_EQ(session.takeTag("Home"), Tag::command(2)) << "00002 is done and may be reused";
}

} // namespace
} // namespace quorvane::ipp

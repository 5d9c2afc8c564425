/*
 * Checks that LineWriter turns commands and responses into text lines that LineParser reads back
 * as equal values, and that it throws std::invalid_argument for anything the line grammar cannot
 * carry. Each round trip writes a value and parses the line with parseCommand or parseResponse,
 * which give either the value or a LineError. It then compares the result with the original. The
 * static checks isValidString and isValidName are also tested directly.
 */
#include "IppPrinters.h"

#include "ipp/LineParser.h"
#include "ipp/LineWriter.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace quorvane::ipp {
namespace {

TEST(IppLineWriter, CommandsReadBackAsWritten)
{
    // The table covers an empty argument list, properties with zero, one and three numbers, quoted
    // strings with blanks and brackets, bare words, a dotted property path, an event-tag argument,
    // an event-tagged command and numbers as small as 1e-6 or with six decimals.
    const Command commands[] = {
        {Tag::command(1), "StartSession", {}},
        {Tag::command(13), "PtMeas", {Value::property("X", {10}), Value::property("IJK", {-0.6, 0.8, 0})}},
        {Tag::command(99999), "ChangeTool", {Value::string("Probe 1 (A0B0)")}},
        {Tag::command(8), "SetCsyTransformation", {Value::word("PartCsy"), Value::numberValue(-300.125),
                                                   Value::numberValue(1e-6), Value::numberValue(400), Value::numberValue(180),
                                                   Value::numberValue(0), Value::numberValue(359.999999)}},
        {Tag::command(22), "StopDaemon", {Value::eventTag("E0002")}},
        {Tag::command(6), "GetProp", {Value::property("Tool.GoToPar.Speed.Max", {})}},
        {Tag::event(9999), "OnMoveReportE", {Value::property("Time", {0.1}), Value::property("X", {})}},
    };
    const LineWriter writer;
    for (const Command &command : commands) {
        const std::string line = writer.command(command);
        SCOPED_TRACE(line);
        const auto parsed = LineParser::parseCommand(line);
        // ASSERT ends this iteration on a parse failure, because std::get<Command> on the
        // LineError alternative would throw.
        ASSERT_TRUE(std::holds_alternative<Command>(parsed)) << testing::PrintToString(std::get<LineError>(parsed));
        EXPECT_EQ(std::get<Command>(parsed), command);
    }
}

TEST(IppLineWriter, ResponsesReadBackAsWritten)
{
    const Response responses[] = {
        Response::ack(Tag::command(31)),
        Response::done(Tag::event(52)),
        Response::dataLine(Tag::command(2), {Value::item("DMEVersion", {Value::string("1.4.3")})}),
        Response::dataLine(Tag::event(0), {Value::item("PtMeas", {Value::property("X", {8.4979}),
                                                                  Value::property("IJK", {-1, -0.0012, 0.0001})})}),
        Response::dataLine(Tag::command(3), {Value::string("Speed"), Value::string("Property")}),
        Response::dataLine(Tag::command(4), {Value::item("ChangeToolAction", {Value::word("MoveAuto"),
                                                                              Value::property("X", {250.5})})}),
        Response::errorLine(Tag::command(51), ErrorReport::standard(6, "GoTo")),
        Response::errorLine(Tag::event(0), ErrorReport{9, 8123, "Servo", "Amplifier fault"}),
    };
    const LineWriter writer(4);
    for (const Response &response : responses) {
        const std::string line = writer.response(response);
        SCOPED_TRACE(line);
        const auto parsed = LineParser::parseResponse(line);
        ASSERT_TRUE(std::holds_alternative<Response>(parsed)) << testing::PrintToString(std::get<LineError>(parsed));
        EXPECT_EQ(std::get<Response>(parsed), response);
    }
    // The exact text of one error line: tag 7 is written as 00007 and the second field is padded
    // to 0002. The method and the text are quoted, and the text is filled in by
    // ErrorReport::standard itself, not given by the caller.
    EXPECT_EQ(writer.response(Response::errorLine(Tag::command(7), ErrorReport::standard(2, "Parser"))),
              "00007 ! Error(2, 0002, \"Parser\", \"No space at pos. 6\")");
}

// What the grammar cannot carry is refused, never sent half-right.
TEST(IppLineWriter, RefusesWhatNoLineMayCarry)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each entry breaks one rule. Strings: a quote, an empty string, a tab or a DEL byte. Words: a
    // blank or a dot. Property names: a leading digit or a trailing dot. Numbers: a NaN. Event
    // tags: the wrong width or no E. Command names: a blank or an empty name. Tags: AbortE under a
    // command tag, Home under an event tag, and E0000 as a client tag. Length: a string that alone
    // fills LineParser::maxLineLength.
    const Command commands[] = {
        {Tag::command(1), "ChangeTool", {Value::string("Say \"hi\"")}},
        {Tag::command(1), "ChangeTool", {Value::string("")}},
        {Tag::command(1), "ChangeTool", {Value::string("tab\there")}},
        {Tag::command(1), "ChangeTool", {Value::string("\x7f")}},
        {Tag::command(1), "SetCoordSystem", {Value::word("Part Csy")}},
        {Tag::command(1), "SetCoordSystem", {Value::word("Tool.Name")}},
        {Tag::command(1), "GoTo", {Value::property("1X", {1})}},
        {Tag::command(1), "GoTo", {Value::property("X.", {1})}},
        {Tag::command(1), "GoTo", {Value::property("X", {nan})}},
        {Tag::command(1), "StopDaemon", {Value::eventTag("E12")}},
        {Tag::command(1), "StopDaemon", {Value::eventTag("00012")}},
        {Tag::command(1), "Go To", {}},
        {Tag::command(1), "", {}},
        {Tag::command(1), "AbortE", {}},
        {Tag::event(1), "Home", {}},
        {Tag::event(0), "AbortE", {}},
        {Tag::command(1), "ChangeTool", {Value::string(std::string(LineParser::maxLineLength, 'x'))}},
    };
    const LineWriter writer;
    for (const Command &command : commands) {
        SCOPED_TRACE(command.name);
        EXPECT_THROW(writer.command(command), std::invalid_argument);
    }
    // An empty data line, a first field of 10, a second field of 10000, an empty method name and a
    // quote in the text.
    const Response responses[] = {
        Response::dataLine(Tag::command(1), {}),
        Response::errorLine(Tag::command(1), ErrorReport{10, 6, "GoTo", "x"}),
        Response::errorLine(Tag::command(1), ErrorReport{2, 10000, "GoTo", "x"}),
        Response::errorLine(Tag::command(1), ErrorReport{2, 6, "", "x"}),
        Response::errorLine(Tag::command(1), ErrorReport{2, 6, "GoTo", "a \"quoted\" text"}),
    };
    for (const Response &response : responses)
        EXPECT_THROW(writer.response(response), std::invalid_argument);
}

TEST(IppLineWriter, ChecksStringsAndNames)
{
    EXPECT_TRUE(LineWriter::isValidString("Probe1 ~ (A0B0)"));
    EXPECT_FALSE(LineWriter::isValidString(""));
    EXPECT_FALSE(LineWriter::isValidString("a\"b"));
    // Bytes above 0x7F are refused even when they form valid UTF-8.
    EXPECT_FALSE(LineWriter::isValidString("\xc3\xb8"));
    EXPECT_TRUE(LineWriter::isValidName("Tool.GoToPar.Speed.Max", true));
    // The second argument allows dotted paths; without it even a well-formed path is refused, and
    // with it each dot-separated part must be non-empty and must not start with a digit.
    EXPECT_FALSE(LineWriter::isValidName("Tool.GoToPar", false));
    EXPECT_FALSE(LineWriter::isValidName("Tool..Name", true));
    EXPECT_FALSE(LineWriter::isValidName(".Name", true));
    EXPECT_FALSE(LineWriter::isValidName("Tool.1", true));
    EXPECT_FALSE(LineWriter::isValidName("", false));
}

} // namespace
} // namespace quorvane::ipp

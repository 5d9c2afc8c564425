/*
 * Table tests for LineParser's command and response lines. Each accepted line is parsed and
 * written back by LineWriter, so the expected text shows how the parser normalised spacing,
 * numbers and quoting. Each refused line must give the expected error code and the tag, if any,
 * that the error is reported under. Further tests check the Value kind of each argument, the error
 * source, the fields of Error replies and the limit of LineParser::maxLineLength characters per
 * line.
 */
#include "IppPrinters.h"

#include "ipp/LineParser.h"
#include "ipp/LineWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane::ipp {
namespace {

// A line and the one conventional form the writer gives for what was read: the table shows what
// the parser understood without spelling out every value.
struct Canonical
{
    // Input exactly as it would arrive, without CR LF.
    std::string line;
    // The writer's output for what was parsed, which may differ from the input in spacing and
    // number form.
    std::string written;
};

// Names each case by its input line in gtest output.
void PrintTo(const Canonical &canonical, std::ostream *out)
{
    *out << canonical.line;
}

class IppCommandLine : public testing::TestWithParam<Canonical>
{};

TEST_P(IppCommandLine, IsReadAsWritten)
{
    const auto parsed = LineParser::parseCommand(GetParam().line);
    ASSERT_TRUE(std::holds_alternative<Command>(parsed)) << testing::PrintToString(std::get<LineError>(parsed));
    // A default LineWriter must reproduce the expected text exactly.
    EXPECT_EQ(LineWriter().command(std::get<Command>(parsed)), GetParam().written);
}

// Numbers come back in short form: "5." as 5, ".5" as 0.5, "0005.25" as 5.25, "1.5E2" as 150,
// "-2.6e-01" as -0.26, "+1" as 1 and "-0" as 0, while a sixteen-digit value keeps all its digits;
// 99999 is accepted as a command tag.
INSTANTIATE_TEST_SUITE_P(
    Forms, IppCommandLine,
    testing::Values(
        Canonical{"00001 StartSession()", "00001 StartSession()"},
        Canonical{"00031 GoTo(X(0), Y(0), Z(50))", "00031 GoTo(X(0), Y(0), Z(50))"},
        Canonical{"00013 PtMeas(X(10), Y(0), Z(-5), IJK(-1, 0, 0))", "00013 PtMeas(X(10), Y(0), Z(-5), IJK(-1, 0, 0))"},
        // Optional spaces around commas, around "(" and before ")".
        Canonical{"00002 PtMeas (X(1) , Y(2) )", "00002 PtMeas(X(1), Y(2))"},
        Canonical{"00003 GoTo( X( 1 ) ,Y(2),Z (3))", "00003 GoTo(X(1), Y(2), Z(3))"},
        Canonical{"00004 Get(X(), Y( ), Tool.A())", "00004 Get(X(), Y(), Tool.A())"},
        Canonical{"00005 ChangeTool(\"Probe1\")", "00005 ChangeTool(\"Probe1\")"},
        Canonical{"00006 GetProp(Tool.PtMeasPar.Speed(), Tool.GoToPar.Speed.Max())",
                  "00006 GetProp(Tool.PtMeasPar.Speed(), Tool.GoToPar.Speed.Max())"},
        Canonical{"00007 SetProp(Tool.PtMeasPar.Speed(5), Tool.GoToPar.Speed(150))",
                  "00007 SetProp(Tool.PtMeasPar.Speed(5), Tool.GoToPar.Speed(150))"},
        Canonical{"00008 SetCsyTransformation(PartCsy, -300, -200, 400, 0, 0, 0)",
                  "00008 SetCsyTransformation(PartCsy, -300, -200, 400, 0, 0, 0)"},
        Canonical{"00009 SetCoordSystem(PartCsy)", "00009 SetCoordSystem(PartCsy)"},
        Canonical{"00022 StopDaemon(E0002)", "00022 StopDaemon(E0002)"},
        Canonical{"00023 GetErrorInfo(1006)", "00023 GetErrorInfo(1006)"},
        Canonical{"00024 GoTo(X(5.), Y(.5), Z(0005.25))", "00024 GoTo(X(5), Y(0.5), Z(5.25))"},
        Canonical{"00025 GoTo(X(1.5E2), Y(-2.6e-01), Z(3E002))", "00025 GoTo(X(150), Y(-0.26), Z(300))"},
        Canonical{"00026 GoTo(X(+1), Y(-0), Z(1234567890.123456))", "00026 GoTo(X(1), Y(0), Z(1234567890.123456))"},
        Canonical{"99999 EndSession()", "99999 EndSession()"},
        Canonical{"E0052 AbortE()", "E0052 AbortE()"},
        Canonical{"E0001 GetErrStatusE()", "E0001 GetErrStatusE()"},
        Canonical{"E0003 GetPropE(Tool.Name())", "E0003 GetPropE(Tool.Name())"},
        Canonical{"E0002 OnMoveReportE(Time(0.5), Dis(2), X(), Y(), Z())",
                  "E0002 OnMoveReportE(Time(0.5), Dis(2), X(), Y(), Z())"}));

// One line with every argument kind: a number, a quoted string, a bare word, an event tag, a
// property with a list of numbers and a property with none; the name "Do" itself is accepted.
TEST(IppCommandLine, ReadsEveryArgumentKind)
{
    const auto parsed = LineParser::parseCommand("00010 Do(12.5, \"Probe1\", PartCsy, E0012, IJK(0, 0, 1), X())");
    ASSERT_TRUE(std::holds_alternative<Command>(parsed));
    const Command &command = std::get<Command>(parsed);
    EXPECT_EQ(command.tag, Tag::command(10));
    EXPECT_EQ(command.name, "Do");
    const std::vector<Value> expected{Value::numberValue(12.5), Value::string("Probe1"),   Value::word("PartCsy"),
                                      Value::eventTag("E0012"), Value::property("IJK", {0, 0, 1}), Value::property("X", {})};
    EXPECT_EQ(command.args, expected);
}

TEST(IppCommandLine, AcceptsAnEmptyStringItNeverWrites)
{
    // Empty quotes are read as an empty Value::string rather than refused.
    const auto parsed = LineParser::parseCommand("00011 FindTool(\"\")");
    ASSERT_TRUE(std::holds_alternative<Command>(parsed));
    EXPECT_EQ(std::get<Command>(parsed).args, std::vector<Value>{Value::string("")});
}

struct Refused
{
    std::string line;
    // Error code the parser must give.
    int code;
    std::string tag; // empty: the line is no transaction and is answered under E0000 alone
};

// Cut to 80 characters so the parameter printout in gtest stays short.
void PrintTo(const Refused &refused, std::ostream *out)
{
    *out << refused.line.substr(0, 80) << " -> " << refused.code;
}

class IppCommandLineRefused : public testing::TestWithParam<Refused>
{};

TEST_P(IppCommandLineRefused, GivesTheCodeUnderTheRightTag)
{
    const auto parsed = LineParser::parseCommand(GetParam().line);
    ASSERT_TRUE(std::holds_alternative<LineError>(parsed));
    const LineError &error = std::get<LineError>(parsed);
    EXPECT_EQ(error.error.code, GetParam().code) << testing::PrintToString(error);
    // A missing tag is compared as an empty string, which matches the empty form in Refused.tag.
    EXPECT_EQ(error.tag ? error.tag->text() : "", GetParam().tag);
    // The whole report must equal the standard report for the code; only its source is taken from
    // the parser's error.
    EXPECT_EQ(error.error, ErrorReport::standard(GetParam().code, error.error.source));
    EXPECT_FALSE(error.error.source.empty());
}

// Faults in the tag or in the characters give no tag; from the column-6 check on, the
// five-character tag is known and the error is reported under it. An unbalanced or misplaced list
// gives 502, but an extra closing parenthesis gives 8, as text outside the parentheses. Among
// numbers, "1.2E0010" is refused while "3E002" above is read, seventeen digits are refused while
// sixteen are read, and "1E999" is refused even as an error-code argument.
INSTANTIATE_TEST_SUITE_P(
    Forms, IppCommandLineRefused,
    testing::Values(
        // Tags: never a transaction.
        Refused{"", 1, ""}, Refused{"20 Home()", 1, ""}, Refused{"A4711 Home()", 1, ""}, Refused{"E20 Home()", 1, ""},
        Refused{"00000 Home()", 1, ""}, Refused{"E0000 AbortE()", 1, ""}, Refused{"0001 Home()", 1, ""},
        // Characters outside 32..126, a stray CR or LF: never a transaction either.
        Refused{"00001 Home()\r", 7, ""}, Refused{"00001 Ho\tme()", 7, ""}, Refused{"00001 Home()\n", 7, ""},
        Refused{"00001 ChangeTool(\"Pr\xc3\xb8" "be\")", 7, ""}, Refused{std::string("00001 Home(\0)", 13), 7, ""},
        // Column 6.
        Refused{"00001Home()", 2, "00001"}, Refused{"00001", 2, "00001"}, Refused{"00001\x7e", 2, "00001"},
        // Outside the parentheses.
        Refused{"00001  Home()", 8, "00001"}, Refused{"00001 Home", 8, "00001"}, Refused{"00001 Home() ", 8, "00001"},
        Refused{"00001 Home()x", 8, "00001"}, Refused{"00001 1Home()", 8, "00001"}, Refused{"00001 Tool.Home()", 8, "00001"},
        Refused{"00001 ", 8, "00001"},
        // Tag kind against the queue.
        Refused{"00001 AbortE()", 8, "00001"}, Refused{"E0001 Home()", 8, "E0001"},
        Refused{"E0001 GetErrStatus()", 8, "E0001"},
        // Argument lists.
        Refused{"00001 GoTo(X(1.2 E3))", 502, "00001"}, Refused{"00001 GoTo(X(1),)", 502, "00001"},
        Refused{"00001 GoTo(,X(1))", 502, "00001"}, Refused{"00001 GoTo(X(1)", 502, "00001"},
        Refused{"00001 GoTo(X(1) Y(2))", 502, "00001"}, Refused{"00001 ChangeTool(\"Probe1)", 502, "00001"},
        Refused{"00001 ChangeTool(\"Pro\"be1\")", 502, "00001"}, Refused{"00001 GetProp(Tool.Name)", 502, "00001"},
        Refused{"00001 GoTo(X(\"1\"))", 502, "00001"}, Refused{"00001 GoTo(X(Y(1)))", 502, "00001"},
        Refused{"00001 GoTo(X(NaN))", 502, "00001"}, Refused{"00001 GoTo(X(PartCsy))", 502, "00001"},
        Refused{"00001 SetCoordSystem(Part Csy)", 502, "00001"}, Refused{"00001 GoTo(X(1)))", 8, "00001"},
        Refused{"00001 GoTo(_X(1))", 502, "00001"},
        // Numbers.
        Refused{"00001 GoTo(X(1.2E0010))", 509, "00001"}, Refused{"00001 GoTo(X(-.))", 509, "00001"},
        Refused{"00001 GoTo(X(+))", 509, "00001"}, Refused{"00001 GoTo(X(0.3.4))", 509, "00001"},
        Refused{"00001 GoTo(X(1.2E))", 509, "00001"}, Refused{"00001 GoTo(X(12345678901234567))", 509, "00001"},
        Refused{"00001 GetErrorInfo(1E999)", 509, "00001"}));

TEST(IppCommandLineRefused, NamesTheCommandAsSourceOnceItIsKnown)
{
    // Once the name GoTo has been read, it becomes the error source.
    const auto late = std::get<LineError>(LineParser::parseCommand("00001 GoTo(X(0.3.4))"));
    EXPECT_EQ(late.error.source, "GoTo");
    EXPECT_EQ(late.column, 13u);
    // The space is missing at column 6, before any name is read, so the generic line source is
    // used.
    const auto early = std::get<LineError>(LineParser::parseCommand("00001Home()"));
    EXPECT_EQ(early.error.source, LineParser::lineSource);
}

TEST(IppLineLimit, SixtyFiveThousandFiveHundredThirtySixCharactersAndNoMore)
{
    const std::string head = "00001 ChangeTool(\"";
    const std::string tail = "\")";
    // The head has 18 characters and the tail 2, so 65516 x's make exactly 65536, the longest
    // accepted line.
    const std::string longest = head + std::string(LineParser::maxLineLength - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(longest.size(), 65536u);
    EXPECT_TRUE(std::holds_alternative<Command>(LineParser::parseCommand(longest)));

    // One more x inside the string makes 65537 characters.
    const std::string over = head + 'x' + longest.substr(head.size());
    // One character over and about 100000 over get the same answer, with no tag even though the
    // tag is readable.
    for (const auto &parsed : {LineParser::parseCommand(over), LineParser::parseCommand(over + std::string(100000, 'y'))}) {
        ASSERT_TRUE(std::holds_alternative<LineError>(parsed));
        const LineError &error = std::get<LineError>(parsed);
        EXPECT_EQ(error.error.code, error_code::protocolError);
        EXPECT_EQ(error.error.severity, ErrorReport::operatorNeeded);
        EXPECT_FALSE(error.tag.has_value()) << "a discarded line is answered under E0000";
    }
    // Nine characters of head, 65526 x's and the closing quote make 65536; one trailing space,
    // otherwise allowed in replies, pushes the line over the limit.
    const std::string reply = "00001 # \"" + std::string(LineParser::maxLineLength - 10, 'x') + "\"";
    ASSERT_EQ(reply.size(), 65536u);
    EXPECT_TRUE(std::holds_alternative<Response>(LineParser::parseResponse(reply)));
    EXPECT_TRUE(std::holds_alternative<LineError>(LineParser::parseResponse(reply + " ")));
}

// ----- responses

class IppResponseLine : public testing::TestWithParam<Canonical>
{};

TEST_P(IppResponseLine, IsReadAsWritten)
{
    const auto parsed = LineParser::parseResponse(GetParam().line);
    ASSERT_TRUE(std::holds_alternative<Response>(parsed)) << testing::PrintToString(std::get<LineError>(parsed));
    // Unlike the command table, replies are written by LineWriter(4); its output is the expected
    // text.
    EXPECT_EQ(LineWriter(4).response(std::get<Response>(parsed)), GetParam().written);
}

// Trailing zeros such as "-6.5000" are dropped, "& " reads as a plain Ack, the error code is
// written with four digits and the source is always quoted.
INSTANTIATE_TEST_SUITE_P(
    Forms, IppResponseLine,
    testing::Values(
        Canonical{"00001 &", "00001 &"}, Canonical{"00001 %", "00001 %"}, Canonical{"E0052 %", "E0052 %"},
        Canonical{"00001 & ", "00001 &"}, Canonical{"E0001 # ErrStatus(0)", "E0001 # ErrStatus(0)"},
        Canonical{"00013 # X(8.5062), Y(0.0003), Z(-5.0001), IJK(-1, 0, 0), ER(1.4997)",
                  "00013 # X(8.5062), Y(0.0003), Z(-5.0001), IJK(-1, 0, 0), ER(1.4997)"},
        Canonical{"00018 # X(-6.5000), Y(0.0000), Z(-5.0000)", "00018 # X(-6.5), Y(0), Z(-5)"},
        Canonical{"00002 # DMEVersion(\"1.4.3\")", "00002 # DMEVersion(\"1.4.3\")"},
        Canonical{"00003 # GetMachineClass(CartCMM)", "00003 # GetMachineClass(CartCMM)"},
        Canonical{"00003 # GetMachineClass(\"CartCMMWithRotaryTable\")",
                  "00003 # GetMachineClass(\"CartCMMWithRotaryTable\")"},
        Canonical{"00004 # IsHomed(1)", "00004 # IsHomed(1)"},
        Canonical{"00005 # \"Probe1\"", "00005 # \"Probe1\""},
        Canonical{"00006 # \"Speed.Max\", \"Number\"", "00006 # \"Speed.Max\", \"Number\""},
        Canonical{"00007 # Tool.PtMeasPar.Speed(5), Tool.GoToPar.Speed.Max(400)",
                  "00007 # Tool.PtMeasPar.Speed(5), Tool.GoToPar.Speed.Max(400)"},
        Canonical{"00008 # Tool.Name(\"Probe1\")", "00008 # Tool.Name(\"Probe1\")"},
        Canonical{"00009 # ChangeToolAction(Switch, X(0), Y(0), Z(0))",
                  "00009 # ChangeToolAction(Switch, X(0), Y(0), Z(0))"},
        Canonical{"00010 # GetCsyTransformation(-300, -200, 400, 0, 0, 0)",
                  "00010 # GetCsyTransformation(-300, -200, 400, 0, 0, 0)"},
        Canonical{"00011 # CoordSystem(PartCsy)", "00011 # CoordSystem(PartCsy)"},
        Canonical{"00012 # Error(3, 1009, \"Air\", \"Air pressure out of range\")",
                  "00012 # Error(3, 1009, \"Air\", \"Air pressure out of range\")"},
        Canonical{"E0002 # X(0.1200), Y(0.0400), Z(25.3000)", "E0002 # X(0.12), Y(0.04), Z(25.3)"},
        Canonical{"E0000 # PtMeas(X(8.4979), Y(0.0102), Z(-5.0013), IJK(-1, -0.0012, 0.0001), ER(1.4997))",
                  "E0000 # PtMeas(X(8.4979), Y(0.0102), Z(-5.0013), IJK(-1, -0.0012, 0.0001), ER(1.4997))"},
        Canonical{"E0000 # GoTo(X(1), Y(2), Z(3), IJK(0,0,0))", "E0000 # GoTo(X(1), Y(2), Z(3), IJK(0, 0, 0))"},
        Canonical{"E0000 # KeyPress(\"Done\")", "E0000 # KeyPress(\"Done\")"},
        Canonical{"E0000 # ChangeTool(\"Probe2\")", "E0000 # ChangeTool(\"Probe2\")"},
        Canonical{"E0000 # SetProp(Tool.PtMeasPar.Speed(3))", "E0000 # SetProp(Tool.PtMeasPar.Speed(3))"},
        // Liberal spacing: any number of spaces between items, none after "#", a trailing space.
        Canonical{"00014 #  X( 1 ) ,Y(2) , Z (3) ", "00014 # X(1), Y(2), Z(3)"},
        Canonical{"00015 #X(1)", "00015 # X(1)"},
        Canonical{"00051 ! Error(2, 0006, \"GoTo\", \"Transaction aborted (Use ClearAllErrors To Continue)\")",
                  "00051 ! Error(2, 0006, \"GoTo\", \"Transaction aborted (Use ClearAllErrors To Continue)\")"},
        // The error source may come unquoted, the code without its leading zeros.
        Canonical{"E0000 ! Error(3, 0500, Monitor, \"Emergency stop\")",
                  "E0000 ! Error(3, 0500, \"Monitor\", \"Emergency stop\")"},
        Canonical{"00016 ! Error(1,504,\"SetProp\",\"Argument out of range\") ",
                  "00016 ! Error(1, 0504, \"SetProp\", \"Argument out of range\")"},
        Canonical{"E0000 ! Error(2, 0001, \"Parser\", \"Illegal tag\")",
                  "E0000 ! Error(2, 0001, \"Parser\", \"Illegal tag\")"}));

TEST(IppResponseLine, ReadsTheFieldsOfAnError)
{
    const auto parsed = LineParser::parseResponse("00015 ! Error(2, 1006, \"PtMeas\", \"Surface not found\")");
    ASSERT_TRUE(std::holds_alternative<Response>(parsed));
    const Response &response = std::get<Response>(parsed);
    EXPECT_EQ(response.kind, Response::Kind::Error);
    EXPECT_EQ(response.tag, Tag::command(15));
    EXPECT_EQ(response.error, (ErrorReport{2, 1006, "PtMeas", "Surface not found"}));
    // Here the severity-2 report needs ClearAllErrors and the severity-1 report does not.
    EXPECT_TRUE(response.error.needsClearAllErrors());
    EXPECT_FALSE((ErrorReport{1, 504, "SetProp", "x"}).needsClearAllErrors());
}

TEST(IppResponseLine, ReadsAnEmptyStringAndNestedItems)
{
    const auto parsed = LineParser::parseResponse("E0000 # PtMeas(X(1), IJK(0, 0, 1)), \"\"");
    ASSERT_TRUE(std::holds_alternative<Response>(parsed));
    const std::vector<Value> expected{
        Value::item("PtMeas", {Value::property("X", {1}), Value::property("IJK", {0, 0, 1})}), Value::string("")};
    EXPECT_EQ(std::get<Response>(parsed).data, expected);
    // E0000 marks the reply as unsolicited.
    EXPECT_TRUE(std::get<Response>(parsed).tag.isUnsolicited());
}

class IppResponseLineRefused : public testing::TestWithParam<Refused>
{};

TEST_P(IppResponseLineRefused, GivesTheCode)
{
    const auto parsed = LineParser::parseResponse(GetParam().line);
    ASSERT_TRUE(std::holds_alternative<LineError>(parsed));
    const LineError &error = std::get<LineError>(parsed);
    EXPECT_EQ(error.error.code, GetParam().code) << testing::PrintToString(error);
    EXPECT_EQ(error.tag ? error.tag->text() : "", GetParam().tag);
}

// Empty data after "#" or "!" gives 502, but two items without a comma give 8. Nine levels of
// nesting are refused with 8, and so is an Error with three fields, a severity of 10, -1 or 2.5, a
// code of 10000, an unquoted text, a trailing item or another name.
INSTANTIATE_TEST_SUITE_P(
    Forms, IppResponseLineRefused,
    testing::Values(
        Refused{"0001 &", 1, ""}, Refused{"", 1, ""}, Refused{"00000 %", 1, ""}, Refused{"00001 &\r", 7, ""},
        Refused{"00001&", 2, "00001"}, Refused{"00001 ", 2, "00001"}, Refused{"00001 ?", 8, "00001"},
        Refused{"00001 & x", 8, "00001"}, Refused{"00001 %%", 8, "00001"}, Refused{"00001 #", 502, "00001"},
        Refused{"00001 # ", 502, "00001"}, Refused{"00001 # X(1", 502, "00001"},
        Refused{"00001 # X(1) Y(2)", 8, "00001"}, Refused{"00001 # X(1),", 502, "00001"},
        Refused{"00001 # X(1.2.3)", 509, "00001"}, Refused{"00001 # \"open", 502, "00001"},
        Refused{"00001 # A(A(A(A(A(A(A(A(A(1)))))))))", 8, "00001"},
        Refused{"00001 ! Error(2, 0006, \"GoTo\")", 8, "00001"},
        Refused{"00001 ! Error(10, 0006, \"a\", \"b\")", 8, "00001"},
        Refused{"00001 ! Error(2, 10000, \"a\", \"b\")", 8, "00001"},
        Refused{"00001 ! Error(2.5, 0006, \"a\", \"b\")", 8, "00001"},
        Refused{"00001 ! Error(-1, 0006, \"a\", \"b\")", 8, "00001"},
        Refused{"00001 ! Error(2, 0006, \"a\", b)", 8, "00001"},
        Refused{"00001 ! Error(2, 0006, \"a\", \"b\"), X(1)", 8, "00001"},
        Refused{"00001 ! Oops(1)", 8, "00001"}, Refused{"00001 ! ", 502, "00001"}));

} // namespace
} // namespace quorvane::ipp

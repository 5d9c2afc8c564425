/*
 * Tests how HostTranscript writes values and host traffic as text lines. One parameterised test
 * passes each Variant through the static valueText and compares it with the expected text. A
 * second test drives one transcript through calls, reads, assignments, a failure and a note, then
 * compares lines() with the expected list.
 */
#include "QtPrinters.h"

#include "automation/VariantArray.h"
#include "host/HostTranscript.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Pairs a value with the exact text valueText must give it; PrintTo uses that text as the case's
// name in test output.
struct ValueCase {
    Variant value;
    const char *text;
};
void PrintTo(const ValueCase &c, std::ostream *os) { *os << c.text; }
class TranscriptValues : public ::testing::TestWithParam<ValueCase> {};
TEST_P(TranscriptValues, AreWrittenAsTheAutomationLayerCarriesThem)
{
    EXPECT_EQ(HostTranscript::valueText(GetParam().value), QString::fromUtf8(GetParam().text));
}
// The indices used are rows 1..2 and columns 0..1; cell (2, 1) is never set and comes out as Empty
// in the expected text.
VariantArray grid()
{
    VariantArray a = VariantArray::twoDimensional(2, 2, 1, 0);
    a.at(1, 0) = 1;
    a.at(1, 1) = "a";
    a.at(2, 0) = true;
    return a;
}
// Strings are quoted with inner quotes doubled, doubles and floats print in short form with an
// E-07 style exponent, and arrays nest in brackets.
INSTANTIATE_TEST_SUITE_P(Cases, TranscriptValues, ::testing::Values(
    ValueCase{Variant(), "Empty"},
    ValueCase{Variant::null(), "Null"},
    ValueCase{Variant::missing(), "Missing"},
    ValueCase{Variant(true), "True"},
    ValueCase{Variant(int16_t(-1)), "-1"},
    ValueCase{Variant(int32_t(41025)), "41025"},
    ValueCase{Variant(0.1), "0.1"},
    ValueCase{Variant(0.1f), "0.1"},
    ValueCase{Variant(-2.5e-7), "-2.5E-07"},
    ValueCase{Variant("say \"R\""), R"("say ""R""")"},
    ValueCase{Variant(""), R"("")"},
    ValueCase{Variant::nothing(), "Nothing"},
    ValueCase{Variant(VariantArray{"3", "MeasureCIR1", VariantArray{1, 2}}), R"(["3", "MeasureCIR1", [1, 2]])"},
    ValueCase{Variant(grid()), R"([[1, "a"], [True, Empty]])"}));

TEST(HostTranscript, WritesCallsReadsAssignmentsFailuresAndNotes)
{
    HostTranscript t;
    t.call("CommandAbort", {7});
    // A result given after the arguments is written after " -> ".
    t.call("CommandPost", {"QP", true, false}, 3);
    t.read("XOB.S6A", int16_t(3), {int16_t(1)});
    t.read("Language", 1031);
    t.assignment("XOB.s", 2.5, {int16_t(2), int16_t(1)});
    t.assignment("XOB.S0D", "ext");
    // A failure is written as " !! " followed by number, source and description.
    t.failure("Language", {}, AutomationError(70, "Host", "Permission denied"));
    t.note("phase two");
    // With the transcript disabled, the AgentComplete call below leaves no line, so the expected
    // list ends at the note.
    t.setEnabled(false);
    t.call("AgentComplete", {false});
    EXPECT_EQ(t.lines(), (QStringList{"CommandAbort 7", R"(CommandPost "QP", True, False -> 3)", "XOB.S6A(1) -> 3",
                                      "Language -> 1031", "XOB.s(2, 1) = 2.5", R"(XOB.S0D = "ext")",
                                      "Language !! 70 Host: Permission denied", "# phase two"}));
}

} // namespace
} // namespace quorvane

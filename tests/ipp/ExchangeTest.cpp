/*
 * Runs each reference exchange through the parser and the writer. Client lines must parse and be
 * written back byte for byte by a default LineWriter. Server lines must parse, be written by
 * LineWriter(4) and parse again to an equal Response, so only their meaning, not their text, has
 * to survive.
 */
#include "ExchangeFile.h"
#include "IppPrinters.h"

#include "ipp/LineParser.h"
#include "ipp/LineWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane::ipp {
namespace {

class IppExchange : public testing::TestWithParam<const char *>
{};

// Every client line is exactly what our writer sends for it, so we send the reference form; every
// server line is read and survives a round trip through the writer.
TEST_P(IppExchange, EveryLineIsReadAndClientLinesAreWrittenTheSame)
{
    const std::vector<std::string> lines = readExchange(GetParam());
    ASSERT_FALSE(lines.empty());
    // Server lines are compared after a round trip rather than as text, since the writer's form
    // may differ from the file's spacing and number format.
    const LineWriter writer(4);
    for (const std::string &entry : lines) {
        SCOPED_TRACE(entry);
        // Guarantees that the text after the prefix is non-empty, so substr(3) has something to
        // parse.
        ASSERT_GT(entry.size(), 3u);
        const std::string line = entry.substr(3);
        if (entry.starts_with("C: ")) {
            const auto parsed = LineParser::parseCommand(line);
            ASSERT_TRUE(std::holds_alternative<Command>(parsed)) << testing::PrintToString(std::get<LineError>(parsed));
            EXPECT_EQ(LineWriter().command(std::get<Command>(parsed)), line);
        } else {
            ASSERT_TRUE(entry.starts_with("S: "));
            const auto parsed = LineParser::parseResponse(line);
            ASSERT_TRUE(std::holds_alternative<Response>(parsed)) << testing::PrintToString(std::get<LineError>(parsed));
            const auto again = LineParser::parseResponse(writer.response(std::get<Response>(parsed)));
            ASSERT_TRUE(std::holds_alternative<Response>(again));
            EXPECT_EQ(std::get<Response>(again), std::get<Response>(parsed));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Reference, IppExchange,
                         testing::Values("event-during-goto", "abort", "dcc-four-points", "dcc-surface-not-found",
                                         "manual-hits"));

} // namespace
} // namespace quorvane::ipp

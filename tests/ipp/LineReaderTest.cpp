/*
 * Checks LineReader, which cuts a byte stream into lines at CR LF however the bytes are split
 * across feed() calls, with pending() counting the bytes that still wait for a line end. A stray
 * CR or LF stays in its line for the parser to refuse. A line over maxLineLength is never buffered
 * whole, yet it still comes out as one line that the parser refuses without a tag, and the line
 * after it is read normally.
 */
#include "IppPrinters.h"

#include "ipp/LineParser.h"
#include "ipp/LineReader.h"

#include <gtest/gtest.h>

namespace quorvane::ipp {
namespace {

// Feeds the bytes in chunks of the given size, the last one possibly shorter, and expects no bytes
// to be left over at the end.
std::vector<std::string> feedInPieces(std::string_view bytes, std::size_t piece)
{
    LineReader reader;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        for (std::string &line : reader.feed(bytes.substr(at, piece)))
            lines.push_back(std::move(line));
    }
    EXPECT_EQ(reader.pending(), 0u);
    return lines;
}

TEST(IppLineReader, CutsAtCrLfHoweverTheBytesArrive)
{
    const std::string stream = "00001 &\r\n00001 %\r\n\r\nE0000 # KeyPress(\"Done\")\r\n";
    // Two CR LF pairs in a row deliver an empty line.
    const std::vector<std::string> expected{"00001 &", "00001 %", "", "E0000 # KeyPress(\"Done\")"};
    for (const std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(7), stream.size()}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(feedInPieces(stream, piece), expected);
    }
    LineReader reader;
    // Without CR LF nothing is returned, and all 8 bytes wait.
    EXPECT_TRUE(reader.feed("00001 Ho").empty());
    EXPECT_EQ(reader.pending(), 8u);
}

TEST(IppLineReader, StrayCrAndLfReachTheParserAsIllegalCharacters)
{
    // A bare LF does not end a line, so the first line holds both 00001 and 00002, and the third
    // keeps its extra CR; this gives three lines.
    const auto lines = feedInPieces("00001 Home()\n00002 Ho\rme()\r\n00003 Home()\r\r\n", 3);
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string &line : lines) {
        const auto parsed = LineParser::parseCommand(line);
        ASSERT_TRUE(std::holds_alternative<LineError>(parsed)) << line;
        EXPECT_EQ(std::get<LineError>(parsed).error.code, error_code::illegalCharacter);
    }
}

TEST(IppLineReader, ALineOverTheLimitIsRefusedAndTheNextOneServed)
{
    // 18 characters of head, 65516 x's and 2 of tail make exactly the limit.
    const std::string longest = "00001 ChangeTool(\"" + std::string(LineParser::maxLineLength - 20, 'x') + "\")";
    ASSERT_EQ(longest.size(), LineParser::maxLineLength);
    const std::string over = longest + "y";
    // A megabyte after the tag, fed in 4096-byte pieces, tests that memory stays bounded.
    const std::string huge = "00003 " + std::string(1 << 20, 'z');

    LineReader reader;
    std::vector<std::string> lines;
    for (const std::string *line : {&longest, &over, &huge}) {
        for (std::size_t at = 0; at < line->size(); at += 4096) {
            for (std::string &done : reader.feed(std::string_view(*line).substr(at, 4096)))
                lines.push_back(std::move(done));
            // The bound allows at most the limit plus the two bytes of a line end.
            EXPECT_LE(reader.pending(), LineParser::maxLineLength + 2) << "a long line must not be buffered whole";
        }
        for (std::string &done : reader.feed("\r\n"))
            lines.push_back(std::move(done));
    }
    for (std::string &done : reader.feed("00004 Home()\r\n"))
        lines.push_back(std::move(done));

    // Each overlong line still yields one line, so the fourth line is not merged with the rest of
    // a discarded one.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<Command>(LineParser::parseCommand(lines[0])));
    for (const std::string &refused : {lines[1], lines[2]}) {
        const auto parsed = LineParser::parseCommand(refused);
        ASSERT_TRUE(std::holds_alternative<LineError>(parsed));
        EXPECT_EQ(std::get<LineError>(parsed).error.code, error_code::protocolError);
        EXPECT_FALSE(std::get<LineError>(parsed).tag.has_value());
    }
    EXPECT_TRUE(std::holds_alternative<Command>(LineParser::parseCommand(lines[3])));
}

} // namespace
} // namespace quorvane::ipp

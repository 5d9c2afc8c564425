#pragma once

#include "ipp/Command.h"
#include "ipp/LineError.h"
#include "ipp/Response.h"

#include <cstddef>
#include <string_view>
#include <variant>

namespace quorvane::ipp {

// Reads one line, without its CR LF, into a Command or a Response.
//
// Commands are read strictly, as a server must: spaces only around commas, around "(" and before
// ")", properties carry numbers only, nothing after the closing parenthesis. Responses are read
// liberally, as a client should: spaces anywhere between items, a trailing space, any number of
// spaces after "#" or "!", nested items in data, an unquoted error source, dotted words.
class LineParser
{
public:
    // Characters in a line, not counting its CR LF.
    static constexpr std::size_t maxLineLength = 65536;
    // How deeply items may nest in a reply (`PtMeas(X(1))` is 2). Replies need 2; the bound only
    // keeps hostile input from exhausting the stack.
    static constexpr int maxNesting = 8;

    static std::variant<Command, LineError> parseCommand(std::string_view line);
    static std::variant<Response, LineError> parseResponse(std::string_view line);

    // The source named in errors found before a command's name could be read.
    static constexpr std::string_view lineSource = "Parser";
};

} // namespace quorvane::ipp

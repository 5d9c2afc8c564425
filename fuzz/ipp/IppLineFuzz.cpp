// Any bytes, cut into lines by LineReader, read as a command and as a reply: no input may crash,
// hang or trip a sanitizer, and what was read and can be written must read back alike.
#include "ipp/LineParser.h"
#include "ipp/LineReader.h"
#include "ipp/LineWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace {

using namespace quorvane::ipp;

// The parser takes two things the writer refuses: the empty string and (in replies) a dotted
// word. Anything else it read must be writable.
bool writable(const std::vector<Value> &values)
{
    for (const Value &value : values) {
        if (value.kind == Value::Kind::String && value.text.empty())
            return false;
        if (value.kind == Value::Kind::Word && value.text.find('.') != std::string::npos)
            return false;
        if (!writable(value.args))
            return false;
    }
    return true;
}

// Equal up to the writer's rounding of numbers to six decimals or fifteen significant digits.
bool alike(const std::vector<Value> &a, const std::vector<Value> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].text != b[i].text || !alike(a[i].args, b[i].args))
            return false;
        if (std::fabs(a[i].number - b[i].number) > 1e-6 + std::fabs(a[i].number) * 1e-14)
            return false;
    }
    return true;
}

// Normalising spaces and numbers can lengthen a line; past the limit the writer refuses it.
bool mayGrowPastLimit(std::string_view line)
{
    return line.size() * 5 > LineParser::maxLineLength;
}

void checkCommand(std::string_view line)
{
    const auto parsed = LineParser::parseCommand(line);
    const Command *command = std::get_if<Command>(&parsed);
    if (!command)
        return;
    std::string written;
    try {
        written = LineWriter().command(*command);
    } catch (const std::invalid_argument &) {
        if (writable(command->args) && !mayGrowPastLimit(line))
            std::abort();
        return;
    }
    const auto again = LineParser::parseCommand(written);
    const Command *back = std::get_if<Command>(&again);
    if (!back || back->tag != command->tag || back->name != command->name || !alike(back->args, command->args))
        std::abort();
}

void checkResponse(std::string_view line)
{
    const auto parsed = LineParser::parseResponse(line);
    const Response *response = std::get_if<Response>(&parsed);
    if (!response)
        return;
    std::string written;
    try {
        written = LineWriter().response(*response);
    } catch (const std::invalid_argument &) {
        const bool emptyErrorText = response->kind == Response::Kind::Error
            && (response->error.source.empty() || response->error.text.empty());
        if (writable(response->data) && !emptyErrorText && !mayGrowPastLimit(line))
            std::abort();
        return;
    }
    const auto again = LineParser::parseResponse(written);
    const Response *back = std::get_if<Response>(&again);
    if (!back || back->tag != response->tag || back->kind != response->kind || back->error != response->error
        || !alike(back->data, response->data))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // The whole input as one line, then the input as a stream fed in uneven pieces.
    checkCommand(bytes);
    checkResponse(bytes);
    LineReader reader;
    const std::size_t piece = size > 0 ? std::size_t(data[0] % 13) + 1 : 1;
    for (std::size_t at = 0; at < size; at += piece) {
        for (const std::string &line : reader.feed(bytes.substr(at, piece))) {
            checkCommand(line);
            checkResponse(line);
        }
    }
    if (reader.pending() > LineParser::maxLineLength + 2)
        std::abort();
    return 0;
}

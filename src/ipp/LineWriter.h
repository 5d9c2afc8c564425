#pragma once

#include "ipp/Command.h"
#include "ipp/Number.h"
#include "ipp/Response.h"
#include "ipp/Value.h"

#include <string>
#include <string_view>

namespace quorvane::ipp {

// Writes lines, without their CR LF, in the one conventional form: ", " between items, no other
// optional space, numbers in fixed point. It writes only what the grammar allows and throws
// std::invalid_argument for anything else (a string with a quote, an empty string, a bad name, a
// number that is not finite, a fast-queue command without an event tag, E0000 on a command, a
// line over the length limit), so a caller with outside input checks it first with isValidString.
class LineWriter
{
public:
    explicit LineWriter(int decimals = Number::defaultDecimals) : m_decimals(decimals) {}

    std::string command(const Command &command) const;
    std::string response(const Response &response) const;
    std::string value(const Value &value) const;

    // One or more characters from 32 to 126 other than the double quote.
    static bool isValidString(std::string_view text);
    // A letter followed by letters or digits; with dotted, several such parts joined by ".".
    static bool isValidName(std::string_view text, bool dotted);

    // What ends every line on the wire.
    static constexpr std::string_view lineEnd = "\r\n";

private:
    void append(std::string &out, const Value &value) const;
    void appendList(std::string &out, const std::vector<Value> &values) const;

    int m_decimals;
};

} // namespace quorvane::ipp

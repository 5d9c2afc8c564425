/*
 * Turns Command, Response and Value structures into protocol lines, checking every piece as it is
 * written and throwing std::invalid_argument through require at the first part the grammar
 * refuses. command and response write the tag and line kind, then pass arguments to append, which
 * recurses through appendList for nested items, so a bad value deep inside an item aborts the
 * whole line. Both finish with checkedLine, which refuses text longer than
 * LineParser::maxLineLength.
 */
#include "ipp/LineWriter.h"

#include "ipp/LineParser.h"

#include <algorithm>
#include <stdexcept>

namespace quorvane::ipp {

namespace {

void require(bool condition, const char *what)
{
    if (!condition)
        throw std::invalid_argument(what);
}

std::string checkedLine(std::string line)
{
    require(line.size() <= LineParser::maxLineLength, "the line would pass 65536 characters");
    return line;
}

std::string fixedDigits(int value, int width)
{
    std::string digits = std::to_string(value);
    // Pads with leading zeros up to width; the min keeps the pad count from going negative when
    // the number is already wider, e.g. 42 at width 4 gives "0042" and 12345 at width 4 stays
    // "12345".
    digits.insert(0, width - std::min<std::size_t>(width, digits.size()), '0');
    return digits;
}

} // namespace

bool LineWriter::isValidString(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        // Bytes of 128 and above are refused whatever the signedness of char: they are negative
        // when char is signed and above 126 when it is not.
        if (c < 32 || c > 126 || c == '"')
            return false;
    }
    return true;
}

bool LineWriter::isValidName(std::string_view text, bool dotted)
{
    bool partStart = true;
    for (char c : text) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        // A dot is taken as a separator only when dots are allowed and the current part already
        // has a character, so "A.B" passes while ".A", "A..B" and "A." fail, the last because it
        // ends with partStart still set.
        if (c == '.' && dotted && !partStart) {
            partStart = true;
            continue;
        }
        if (partStart ? !letter : !(letter || digit))
            return false;
        partStart = false;
    }
    return !partStart;
}

void LineWriter::append(std::string &out, const Value &value) const
{
    switch (value.kind) {
    case Value::Kind::Number:
        out += Number::format(value.number, m_decimals);
        break;
    case Value::Kind::String:
        require(isValidString(value.text), "a string needs 1+ characters from 32-126 and no quote");
        out += '"';
        out += value.text;
        out += '"';
        break;
    case Value::Kind::Word:
        require(isValidName(value.text, false), "an enumerator is a plain name");
        out += value.text;
        break;
    case Value::Kind::EventTag: {
        const auto tag = Tag::parse(value.text);
        // Tag::parse also accepts E0000, so any "E" followed by four digits passes here.
        require(tag && tag->isEvent(), "an event tag is E and four digits");
        out += value.text;
        break;
    }
    case Value::Kind::Item:
        require(isValidName(value.text, true), "an item needs a (dotted) name");
        out += value.text;
        // An item is always followed by parentheses, so an item with no arguments is written
        // "Name()".
        appendList(out, value.args);
        break;
    }
}

void LineWriter::appendList(std::string &out, const std::vector<Value> &values) const
{
    out += '(';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ", ";
        append(out, values[i]);
    }
    out += ')';
}

std::string LineWriter::value(const Value &value) const
{
    std::string out;
    append(out, value);
    return out;
}

std::string LineWriter::command(const Command &command) const
{
    require(!command.tag.isUnsolicited(), "E0000 belongs to the server");
    require(isValidName(command.name, false), "a command name is a plain name");
    require(command.tag.isEvent() == Command::isFastQueue(command.name),
            "event tags go with the fast-queue commands and only with them");
    std::string out = command.tag.text() + ' ' + command.name;
    appendList(out, command.args);
    return checkedLine(std::move(out));
}

std::string LineWriter::response(const Response &response) const
{
    std::string out = response.tag.text() + ' ';
    switch (response.kind) {
    case Response::Kind::Ack:
        out += '&';
        break;
    case Response::Kind::Done:
        out += '%';
        break;
    case Response::Kind::Data:
        require(!response.data.empty(), "a data line carries at least one item");
        // Data items are joined here directly rather than through appendList, so the list has no
        // surrounding parentheses.
        out += "# ";
        for (std::size_t i = 0; i < response.data.size(); ++i) {
            if (i > 0)
                out += ", ";
            append(out, response.data[i]);
        }
        break;
    case Response::Kind::Error: {
        const ErrorReport &error = response.error;
        require(error.severity >= 0 && error.severity <= 9, "an error class is one digit");
        require(error.code >= 0 && error.code <= 9999, "an error code is four digits");
        require(isValidString(error.source) && isValidString(error.text), "error source and text are strings");
        // Example: severity 2, code 13, source "Probe" and text "Lost" give `! Error(2, 0013,
        // "Probe", "Lost")` after the tag.
        out += "! Error(" + fixedDigits(error.severity, 1) + ", " + fixedDigits(error.code, 4) + ", \"" + error.source
            + "\", \"" + error.text + "\")";
        break;
    }
    }
    return checkedLine(std::move(out));
}

} // namespace quorvane::ipp

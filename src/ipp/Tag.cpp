/*
 * Builds, parses and prints five-character line tags. The factories range-check their numbers and
 * throw, while parse reports bad text as nullopt.
 */
#include "ipp/Tag.h"

#include <stdexcept>

namespace quorvane::ipp {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of text made of digits only, or -1.
int digitsValue(std::string_view text)
{
    int value = 0;
    for (char c : text) {
        if (!isDigit(c))
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

Tag Tag::command(int number)
{
    if (number < 1 || number > maxCommand)
        throw std::out_of_range("command tag number out of 1..99999");
    return Tag(Kind::Command, number);
}

Tag Tag::event(int number)
{
    if (number < 0 || number > maxEvent)
        throw std::out_of_range("event tag number out of 0..9999");
    return Tag(Kind::Event, number);
}

std::optional<Tag> Tag::parse(std::string_view text)
{
    if (text.size() != 5)
        return std::nullopt;
    if (text[0] == 'E') {
        // digitsValue gives -1 for any non-digit, so a sign or a letter among the four characters
        // fails; E0000 is accepted here as the unsolicited tag.
        const int number = digitsValue(text.substr(1));
        if (number < 0)
            return std::nullopt;
        return Tag(Kind::Event, number);
    }
    const int number = digitsValue(text);
    // This check also refuses "00000", which is not a command tag.
    if (number < 1)
        return std::nullopt;
    return Tag(Kind::Command, number);
}

std::string Tag::text() const
{
    std::string digits = std::to_string(m_number);
    const std::size_t width = m_kind == Kind::Event ? 4 : 5;
    digits.insert(0, width - digits.size(), '0');
    return m_kind == Kind::Event ? "E" + digits : digits;
}

Tag Tag::next() const
{
    const int last = m_kind == Kind::Event ? maxEvent : maxCommand;
    // Events wrap from E9999 to E0001 and commands from 99999 to 00001; stepping from E0000 also
    // gives E0001.
    return Tag(m_kind, m_number >= last ? 1 : m_number + 1);
}

} // namespace quorvane::ipp

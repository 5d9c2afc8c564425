#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane::ipp {

// The five characters that open every line. Command tags 00001-99999 queue in order; event tags
// E0001-E9999 go to the fast queue; E0000 belongs to the server's unsolicited lines alone.
class Tag
{
public:
    enum class Kind { Command, Event };

    static constexpr int maxCommand = 99999;
    static constexpr int maxEvent = 9999;

    // Throws std::out_of_range for a number outside its kind's range (1..99999, 0..9999).
    static Tag command(int number);
    static Tag event(int number);
    static Tag unsolicited() { return event(0); }

    // Exactly five characters: five digits, not all zero, or "E" and four digits.
    static std::optional<Tag> parse(std::string_view text);

    Kind kind() const { return m_kind; }
    int number() const { return m_number; }
    bool isEvent() const { return m_kind == Kind::Event; }
    bool isUnsolicited() const { return m_kind == Kind::Event && m_number == 0; }

    // The five characters, with leading zeros.
    std::string text() const;

    // The tag after this one of the same kind, wrapping from the last to the first; E0000 is
    // never handed out because only the server may use it.
    Tag next() const;

    friend bool operator==(const Tag &, const Tag &) = default;

private:
    Tag(Kind kind, int number) : m_kind(kind), m_number(number) {}

    Kind m_kind;
    int m_number;
};

} // namespace quorvane::ipp

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::ipp {

// Cuts a byte stream into lines at CR LF, holding at most one line's worth of bytes whatever the
// peer sends. Lines that break the framing are still handed on, marked so that LineParser
// refuses them: a line ended by a bare LF keeps that LF (an illegal character), and a line over
// the length limit comes out as its first 65537 characters (too long), its tail dropped unread.
class LineReader
{
public:
    // Appends bytes and returns the lines they complete, without their CR LF.
    std::vector<std::string> feed(std::string_view bytes);

    // Bytes of an unfinished line held so far.
    std::size_t pending() const { return m_line.size(); }

private:
    std::string m_line;
    bool m_overflow = false;
};

} // namespace quorvane::ipp

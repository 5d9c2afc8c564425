#include "ipp/LineReader.h"

#include "ipp/LineParser.h"

namespace quorvane::ipp {

std::vector<std::string> LineReader::feed(std::string_view bytes)
{
    // One character over the limit marks a line too long; one more may be the CR of CR LF.
    constexpr std::size_t tooLong = LineParser::maxLineLength + 1;
    std::vector<std::string> lines;
    for (char c : bytes) {
        if (c == '\n') {
            if (!m_line.empty() && m_line.back() == '\r' && !m_overflow)
                m_line.pop_back();
            else if (!m_overflow)
                m_line += '\n';
            if (m_line.size() > tooLong)
                m_line.resize(tooLong);
            lines.push_back(std::move(m_line));
            m_line.clear();
            m_overflow = false;
            continue;
        }
        if (m_overflow)
            continue;
        if (m_line.size() == tooLong + 1) {
            m_overflow = true;
            continue;
        }
        m_line += c;
    }
    return lines;
}

} // namespace quorvane::ipp

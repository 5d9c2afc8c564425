/*
 * Keeps the command records in a vector with a read cursor, a key counter and a finished flag.
 * append and insertBefore take keys from the counter, next reads at the cursor, and clear resets
 * all four.
 */
#include "featurelib/CommandList.h"

#include <algorithm>
#include <limits>

namespace quorvane {

void CommandList::clear()
{
    m_records.clear();
    m_cursor = 0;
    m_nextKey = 1;
    m_finished = false;
}

int32_t CommandList::append(int32_t flags, QString text)
{
    // Key 0 is the failure answer, so keys start at 1, and the counter stops at the int32 maximum
    // instead of handing out a key that could repeat.
    if (m_finished || m_nextKey == std::numeric_limits<int32_t>::max())
        return 0;
    const int32_t key = m_nextKey++;
    m_records.push_back({flags, std::move(text), key});
    return key;
}

int32_t CommandList::insertBefore(int32_t key, int32_t flags, QString text)
{
    if (key == 0)
        return append(flags, std::move(text));
    if (m_finished || m_nextKey == std::numeric_limits<int32_t>::max())
        return 0;
    const auto at = std::find_if(m_records.begin(), m_records.end(),
                                 [key](const CommandRecord &r) { return r.key == key; });
    if (at == m_records.end())
        return 0;
    const std::size_t index = std::size_t(at - m_records.begin());
    const int32_t newKey = m_nextKey++;
    m_records.insert(at, {flags, std::move(text), newKey});
    // Example: with the cursor at 2, inserting before index 1 shifts that record to 2, so the
    // cursor moves to 3. Inserting before the cursor's own index leaves it alone, so the new
    // record is read next.
    if (index < m_cursor)
        ++m_cursor;
    return newKey;
}

bool CommandList::next(CommandRecord &record)
{
    if (m_cursor >= m_records.size())
        return false;
    record = m_records[m_cursor++];
    return true;
}

} // namespace quorvane

/*
 * Keeps one interface's members in declaration order, numbers them, and finds them by name without
 * regard to case. The constructor fills a multimap from folded-name hash to dispatch id. idOfName
 * resolves a name through that map, and checkCall validates a call by id before dispatch, raising
 * automation errors instead of returning a failure.
 */
#include "automation/MemberTable.h"

#include "automation/AutomationError.h"

#include <algorithm>

namespace quorvane {

// Case is folded before each code unit is mixed in, so names that compare equal under
// Qt::CaseInsensitive hash alike. ASCII letters take a shortcut: adding 32 turns 'A' into 'a'.
std::size_t MemberTable::foldedHash(QStringView name) noexcept
{
    std::size_t h = 1469598103934665603ull;
    for (QChar c : name) {
        char16_t u = c.unicode();
        if (u < 0x80) {
            if (u >= u'A' && u <= u'Z')
                u = char16_t(u + 32);
        } else {
            u = c.toCaseFolded().unicode();
        }
        h = (h ^ u) * 1099511628211ull;
    }
    return h;
}

MemberTable::MemberTable(QString typeName, std::vector<MemberDescription> members)
    : m_typeName(std::move(typeName)), m_members(std::move(members))
{
    // Ids are positions counted from 1, and they overwrite any dispId the caller supplied. This
    // keeps 0 free to mean "not found" in idOfName.
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        m_members[i].dispId = int32_t(i + 1);
        m_index.emplace(foldedHash(m_members[i].name), int32_t(i + 1));
    }
}

int32_t MemberTable::idOfName(QStringView name, InvokeFlags kinds) const
{
    int32_t best = 0;
    const auto [first, last] = m_index.equal_range(foldedHash(name));
    // One hash can hold several members, either different names that collide or one name under
    // several kinds, so each entry is checked by kind and by full text. The equal range comes in
    // no fixed order.
    for (auto it = first; it != last; ++it) {
        const MemberDescription &m = m_members[std::size_t(it->second - 1)];
        if ((flag(m.kind) & kinds) && name.compare(m.name, Qt::CaseInsensitive) == 0
            && (best == 0 || it->second < best))
            best = it->second; // the first in interface order wins
    }
    return best;
}

const MemberDescription &MemberTable::checkCall(int32_t dispId, InvokeKind kind,
                                                std::size_t argCount, const QString &source) const
{
    if (dispId < 1 || std::size_t(dispId) > m_members.size())
        AutomationError::raise(errors::MemberNotFound, source);
    const MemberDescription &m = m_members[std::size_t(dispId - 1)];
    if (m.kind != kind)
        AutomationError::raise(errors::MemberNotFound, source);
    // With parameters (v, vError optional), one argument is required, so 1 or 2 arguments pass
    // while 0 or 3 raise WrongArgumentCount.
    const auto required = std::size_t(std::count_if(m.params.begin(), m.params.end(),
                                                    [](const auto &p) { return !p.optional; }));
    if (argCount < required || argCount > m.params.size())
        AutomationError::raise(errors::WrongArgumentCount, source);
    return m;
}

} // namespace quorvane

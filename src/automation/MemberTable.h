#pragma once

#include "automation/Dispatch.h"

#include <unordered_map>
#include <vector>

namespace quorvane {

// The member list of one automation interface with a case-insensitive name index. Lookups hash
// the name as given, without copying it, so a call by name stays cheap on a hot path.
class MemberTable {
public:
    MemberTable(QString typeName, std::vector<MemberDescription> members);

    const QString &typeName() const { return m_typeName; }
    std::span<const MemberDescription> members() const { return m_members; }
    int32_t idOfName(QStringView name, InvokeFlags kinds) const;

    // Checks the argument count of a call against the member (450 when it does not fit).
    const MemberDescription &checkCall(int32_t dispId, InvokeKind kind, std::size_t argCount,
                                       const QString &source) const;

    static std::size_t foldedHash(QStringView name) noexcept;

private:
    QString m_typeName;
    std::vector<MemberDescription> m_members;
    std::unordered_multimap<std::size_t, int32_t> m_index;
};

} // namespace quorvane

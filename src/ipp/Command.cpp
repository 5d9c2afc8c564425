/*
 * Decides fast-queue membership by exact, case-sensitive comparison against a fixed list of four
 * command names.
 */
#include "ipp/Command.h"

#include <algorithm>
#include <array>

namespace quorvane::ipp {

bool Command::isFastQueue(std::string_view name)
{
    static constexpr std::array<std::string_view, 4> fast{"AbortE", "GetErrStatusE", "GetPropE", "OnMoveReportE"};
    return std::find(fast.begin(), fast.end(), name) != fast.end();
}

} // namespace quorvane::ipp

/*
 * Checks the operator's points-needed text against the feature's defaultPoints and Most, and shows
 * a critical message built from three resource strings when the check fails.
 */
#include "wizard/PointsNeededEntry.h"

#include "automation/Variant.h"
#include "platform/MessageBoxService.h"
#include "platform/ResStrings.h"
#include "wizard/Agent.h"

namespace quorvane {

namespace {

constexpr int16_t CriticalOk = 16;
constexpr int32_t RangeBefore = 41062; // the text before the default points
constexpr int32_t RangeTitle = 41063;
constexpr int32_t RangeAfter = 41064;

} // namespace

std::optional<int32_t> PointsNeededEntry::accept(const Agent &agent, const QString &text)
{
    bool ok = true;
    // Empty text is 0 and passes only when defaultPoints is 0 or less. With a default of 3, "2",
    // "26" and "3x" are refused, and "3" to "25" are accepted.
    const qlonglong value = text.isEmpty() ? 0 : text.toLongLong(&ok);
    const int32_t defaults = agent.state().feature.defaultPoints;
    if (ok && value >= defaults && value <= Most)
        return int32_t(value);
    ShowMessageBox(GetResString(RangeBefore) + u' ' + QString::number(defaults) + u' ' + GetResString(RangeAfter),
                   Variant(CriticalOk), Variant(GetResString(RangeTitle)));
    return std::nullopt;
}

} // namespace quorvane

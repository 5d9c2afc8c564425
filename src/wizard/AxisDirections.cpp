/*
 * Maps probe-compensation tokens to axis-page buttons and chooses the one selected on load,
 * starting from indexOf and stepping through offered.
 */
#include "wizard/AxisDirections.h"

#include <utility>

namespace quorvane {

int16_t AxisDirections::indexOf(const QString &probeCompType)
{
    const QString t = probeCompType.toUpper();
    static const std::pair<const char *, int16_t> indexes[] = {
        {"+X", 0}, {"NPR,0,0", 0}, {"-X", 1}, {"PR,0,0", 1}, {"+Y", 2}, {"0,NPR,0", 2}, {"-Y", 3}, {"0,PR,0", 3},
        {"+Z", 4}, {"0,0,NPR", 4}, {"-Z", 5}, {"0,0,PR", 5}, {"INT", 0}, {"RPR", 0}, {"EXT", 1}, {"RNPR", 1}};
    for (const auto &[token, index] : indexes)
        if (t == QLatin1String(token))
            return index;
    return 0;
}

bool AxisDirections::offered(int16_t index, bool line, const QString &activePlane)
{
    if (!line)
        return true;
    // "XY" gives 4, withholding +Z and -Z (4 and 5); the comparison is exact, so "xy" falls to 0
    // and withholds +X and -X.
    const int16_t along = activePlane == u"XY" ? 4 : activePlane == u"ZX" ? 2 : 0;
    return index != along && index != along + 1;
}

int16_t AxisDirections::selectedOnLoad(bool insideOutside, bool line, const QString &activePlane,
                                       const QString &probeCompType)
{
    int16_t index = indexOf(probeCompType);
    if (insideOutside)
        return index;
    // A line withholds two of the six, so the search always ends within one turn.
    for (int step = 0; step < 6 && !offered(index, line, activePlane); ++step)
        index = int16_t((index + 1) % 6);
    return index;
}

} // namespace quorvane

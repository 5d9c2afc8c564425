/*
 * Keeps one process-wide metrics source; current() calls it, or yields the default screen when
 * none is installed.
 */
#include "platform/ScreenMetrics.h"

namespace quorvane {

ScreenMetrics::Source &ScreenMetrics::source()
{
    static ScreenMetrics::Source s;
    return s;
}

ScreenMetrics ScreenMetrics::current() { return source() ? source()() : ScreenMetrics{}; }

void ScreenMetrics::setSource(Source s) { source() = std::move(s); }



} // namespace quorvane

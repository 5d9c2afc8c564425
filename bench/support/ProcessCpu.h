#pragma once

#include <ctime>

namespace quorvane::bench {

// Processor time the whole process has used, in seconds: what an idle wait must not burn.
inline double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

} // namespace quorvane::bench

#include "platform/StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quorvane {

int StandardOutput::finish(const char *program, int status, int failureStatus)
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int reason = errno;
    if (flushed && !std::ferror(stdout))
        return status;
    // An earlier write that failed leaves the error flag but not always its errno.
    if (reason != 0)
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program, std::strerror(reason));
    else
        std::fprintf(stderr, "%s: cannot write to standard output\n", program);
    return status == 0 ? failureStatus : status;
}

} // namespace quorvane

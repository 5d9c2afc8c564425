#pragma once

namespace quorvane {

// The end of a command-line program's main: what it wrote to standard output arrived, or the
// program says so on standard error and fails. The C library remembers a failed write (a full
// disk, a closed descriptor, /dev/full) until the stream is closed, so one check after the final
// flush covers every printf, fputs, fwrite, std::cout and QTextStream(stdout) before it; a
// program's exit status must not claim output that never left it.
class StandardOutput {
public:
    // `status` when every write to standard output and its final flush succeeded; otherwise a
    // line naming `program` and the reason on standard error, and `failureStatus` when `status`
    // was a success (a failure the program already reports keeps its own status).
    static int finish(const char *program, int status, int failureStatus);
};

} // namespace quorvane

#pragma once

#include "ipp/LineError.h"

#include <ostream>

namespace quorvane::ipp {

// Readable failures: which code, where, and what was expected there.
inline void PrintTo(const LineError &error, std::ostream *out)
{
    *out << "LineError(" << (error.tag ? error.tag->text() : std::string("no tag")) << ", " << error.error.code
         << ", column " << error.column << ", expected " << error.detail << ")";
}

} // namespace quorvane::ipp

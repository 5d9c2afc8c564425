#pragma once

#include "ipp/ErrorReport.h"
#include "ipp/Tag.h"

#include <cstddef>
#include <optional>
#include <string>

namespace quorvane::ipp {

// Why a line was refused. A server answers a command line's LineError with
// `T &`, `T ! Error(...)`, `T %` when the tag is known, and with the error line alone under E0000
// when it is not (an illegal tag, an illegal character or a line that is too long: such a line
// never becomes a transaction).
struct LineError
{
    std::optional<Tag> tag;
    ErrorReport error;
    std::size_t column = 0; // 0-based position in the line where reading stopped
    std::string detail;     // what was expected there, for logs

    friend bool operator==(const LineError &, const LineError &) = default;
};

} // namespace quorvane::ipp

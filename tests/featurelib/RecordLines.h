#pragma once

// Command records as "flags|text" lines, so that a whole list compares in one assertion with
// readable output.

#include "featurelib/CommandList.h"

#include <string>
#include <vector>

namespace quorvane::test {

inline std::vector<std::string> recordLines(const std::vector<CommandRecord> &records)
{
    std::vector<std::string> lines;
    for (const CommandRecord &r : records)
        lines.push_back(std::to_string(r.flags) + "|" + r.text.toStdString());
    return lines;
}

} // namespace quorvane::test

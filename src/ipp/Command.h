#pragma once

#include "ipp/Tag.h"
#include "ipp/Value.h"

#include <string>
#include <vector>

namespace quorvane::ipp {

// `TTTTT Name(arg, ...)`: one command line without its CR LF.
struct Command
{
    Tag tag = Tag::command(1);
    std::string name;
    std::vector<Value> args;

    // The four commands of the fast queue, which alone take event tags.
    static bool isFastQueue(std::string_view name);

    friend bool operator==(const Command &, const Command &) = default;
};

} // namespace quorvane::ipp

#pragma once

#include "automation/AutomationError.h"

#include <functional>

namespace quorvane::test {

// The number of the automation error `f` raises, or 0 when it raises none: for one-line
// assertion rows such as EXPECT_EQ(errorOf([&] { a.at(9); }), 9).
inline int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AutomationError &e) {
        return e.number();
    }
    return 0;
}

} // namespace quorvane::test

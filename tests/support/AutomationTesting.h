#pragma once

#include "automation/AutomationError.h"

#include <QString>

#include <gtest/gtest.h>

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

// Whether `f` raises exactly this automation error, number, source and description, for
// one-line assertions: EXPECT_TRUE(raises([&] { send("QP"); }, 440, "Host", "refused")).
// The failure message shows what was raised instead.
inline ::testing::AssertionResult raises(const std::function<void()> &f, int number, const QString &source,
                                         const QString &description)
{
    try {
        f();
    } catch (const AutomationError &e) {
        if (e.number() == number && e.source() == source && e.description() == description)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "raised " << e.number() << " from \"" << e.source().toStdString() << "\": \""
               << e.description().toStdString() << "\"";
    }
    return ::testing::AssertionFailure() << "raised nothing";
}

} // namespace quorvane::test

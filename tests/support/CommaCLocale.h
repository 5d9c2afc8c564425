#pragma once

#include <clocale>
#include <string>

namespace quorvane::testing {

// The C library's locale set to `name` for the lifetime of the object, as a Qt application sets
// it from the environment at start-up; the locale before is restored. Where the machine lacks
// the locale nothing changes and `active()` says so.
class ScopedCLocale {
public:
    explicit ScopedCLocale(const char *name)
    {
        if (const char *before = std::setlocale(LC_ALL, nullptr))
            m_before = before;
        m_active = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedCLocale() { std::setlocale(LC_ALL, m_before.c_str()); }
    ScopedCLocale(const ScopedCLocale &) = delete;
    ScopedCLocale &operator=(const ScopedCLocale &) = delete;

    bool active() const { return m_active; }

private:
    std::string m_before = "C";
    bool m_active = false;
};

// German: a comma as decimal separator and "." between thousands, the locale of a German
// desktop (scripts/setup.sh generates it).
class CommaCLocale : public ScopedCLocale {
public:
    CommaCLocale() : ScopedCLocale("de_DE.UTF-8") {}
};

} // namespace quorvane::testing

// Skips the test where the machine has no comma locale to run it under.
#define QUORVANE_REQUIRE_COMMA_LOCALE(guard)                                                           \
    if (!(guard).active())                                                                            \
    GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed (scripts/setup.sh generates it)"

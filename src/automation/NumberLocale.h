#pragma once

#include "automation/ScopedOverride.h"

#include <QChar>
#include <QLocale>

namespace quorvane {

// The decimal and group separators that text-to-number and number-to-display conversions use.
// Process-wide, taken from the user's locale (LC_ALL / LC_NUMERIC / LANG) on first use; tests and
// hosts that pass their own locale override it with a Scope.
class NumberLocale {
public:
    NumberLocale(QChar decimal, QChar group) : m_decimal(decimal), m_group(group) {}
    explicit NumberLocale(const QLocale &locale);

    QChar decimalSeparator() const { return m_decimal; }
    QChar groupSeparator() const { return m_group; }

    static const NumberLocale &current();
    // The installed locale (the user's, taken on first use).
    static NumberLocale &installed();

    struct Scope;

private:
    QChar m_decimal;
    QChar m_group;
};


// Installs a locale for the lifetime of the scope.
struct NumberLocale::Scope : ScopedOverride<NumberLocale> {
    explicit Scope(NumberLocale locale) : ScopedOverride(installed(), locale) {}
};

} // namespace quorvane

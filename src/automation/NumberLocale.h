#pragma once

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

    class Scope;

private:
    QChar m_decimal;
    QChar m_group;
};

// Installs a locale for the lifetime of the scope and restores the previous one after.
class NumberLocale::Scope {
public:
    explicit Scope(NumberLocale locale);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    NumberLocale m_previous;
};

} // namespace quorvane

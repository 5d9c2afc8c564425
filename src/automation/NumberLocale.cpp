/*
 * Holds the process's decimal and group separators. They are read once from the system locale into
 * a static slot that a Scope may swap, and current() reads that slot.
 */
#include "automation/NumberLocale.h"

namespace quorvane {

NumberLocale &NumberLocale::installed()
{
    static NumberLocale locale{QLocale::system()};
    return locale;
}

// An empty separator falls back to '.' or ','; a longer one keeps only its first character.
NumberLocale::NumberLocale(const QLocale &locale)
    : m_decimal(locale.decimalPoint().isEmpty() ? QChar('.') : locale.decimalPoint().at(0)),
      m_group(locale.groupSeparator().isEmpty() ? QChar(',') : locale.groupSeparator().at(0))
{
}

const NumberLocale &NumberLocale::current() { return installed(); }



} // namespace quorvane

#include "automation/NumberLocale.h"

namespace quorvane {

namespace {
NumberLocale &slot()
{
    static NumberLocale locale{QLocale::system()};
    return locale;
}
} // namespace

NumberLocale::NumberLocale(const QLocale &locale)
    : m_decimal(locale.decimalPoint().isEmpty() ? QChar('.') : locale.decimalPoint().at(0)),
      m_group(locale.groupSeparator().isEmpty() ? QChar(',') : locale.groupSeparator().at(0))
{
}

const NumberLocale &NumberLocale::current() { return slot(); }

NumberLocale::Scope::Scope(NumberLocale locale) : m_previous(slot()) { slot() = locale; }

NumberLocale::Scope::~Scope() { slot() = m_previous; }

} // namespace quorvane

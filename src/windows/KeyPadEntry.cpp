#include "windows/KeyPadEntry.h"

#include "automation/AutomationError.h"
#include "automation/Variant.h"

#include <cmath>
#include <limits>

namespace quorvane {

void KeyPadEntry::start(bool integerOnly, bool unsignedOnly, const QString &initial, QChar decimalSeparator)
{
    m_integerOnly = integerOnly;
    m_unsigned = unsignedOnly;
    m_initial = initial.isEmpty() ? QStringLiteral("0") : initial;
    m_separator = decimalSeparator;
    // Each request starts with an empty field.
    m_text.clear();
}

void KeyPadEntry::digit(int d)
{
    m_text += QChar(u'0' + d);
    // A second leading zero is dropped, so "0" followed by 0 stays "0".
    if (m_text == u"00")
        m_text = QStringLiteral("0");
}

bool KeyPadEntry::decimalPoint()
{
    if (m_integerOnly || m_text.contains(m_separator))
        return false;
    m_text += m_separator;
    return true;
}

void KeyPadEntry::sign()
{
    if (m_unsigned)
        return;
    // The minus is only ever put at the front, so removing the first character removes it.
    if (!m_text.contains(u'-'))
        m_text.prepend(u'-');
    else
        m_text.remove(0, 1);
}

void KeyPadEntry::del()
{
    if (!m_text.isEmpty())
        m_text.chop(1);
}

void KeyPadEntry::clear() { m_text.clear(); }

void KeyPadEntry::enter()
{
    // An empty entry is entered as 0.
    if (m_text.isEmpty())
        m_text = QStringLiteral("0");
}

void KeyPadEntry::cancel() { m_text = m_initial; }

QString KeyPadEntry::shown(bool secure) const { return secure ? QString(m_text.size(), u'*') : m_text; }

double KeyPadEntry::toDouble() const
{
    try {
        return Variant(m_text).toDouble();
    } catch (const AutomationError &) {
        // Text the Variant conversion rejects gives 0.
        return 0;
    }
}

int32_t KeyPadEntry::toLong() const
{
    const double d = toDouble();
    // The result is rounded in the current rounding mode, which by default sends halves to even:
    // 2.5 gives 2, 3.5 gives 4.
    const double r = std::nearbyint(d);
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
        return 0;
    return int32_t(r);
}

} // namespace quorvane

// Text to number in both separator conventions, Val and the round trip through the general
// decimal form: no input may crash, hang or trip a sanitizer.
#include "automation/AutomationError.h"
#include "automation/BasicConversions.h"
#include "automation/NumberLocale.h"
#include "automation/Variant.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace quorvane;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const NumberLocale &locale : {NumberLocale(QChar('.'), QChar(',')), NumberLocale(QChar(','), QChar('.'))}) {
        NumberLocale::Scope scope(locale);
        if (const auto number = basic::parseNumber(text)) {
            // What the invariant form prints must read back within its 15 significant digits.
            NumberLocale::Scope point(NumberLocale(QChar('.'), QChar(',')));
            const auto again = basic::parseNumber(basic::generalDecimal(*number));
            if (std::isfinite(*number) && (!again || std::fabs(*again - *number) > std::fabs(*number) * 1e-14))
                std::abort();
        }
        try {
            Variant(text).toInt16();
        } catch (const AutomationError &) {
        }
        try {
            basic::val(text);
        } catch (const AutomationError &) {
        }
    }
    return 0;
}

/*
 * Maps a Windows language identifier to the three-letter code of its per-language files. It
 * searches a fixed table in order and falls back to "ENU" when no entry matches.
 */
#include "platform/LanguageCode.h"

#include <array>
#include <utility>

namespace quorvane {

QString LanguageCode(int32_t lcid)
{
    static constexpr std::array<std::pair<int32_t, const char16_t *>, 32> table{{
        {1028, u"CHT"}, {1030, u"DAN"}, {1031, u"DEU"}, {1034, u"ESP"}, {1036, u"FRA"},
        {1040, u"ITA"}, {1041, u"JPN"}, {1042, u"KOR"}, {1043, u"NLD"}, {1044, u"NOR"},
        {1046, u"PTB"}, {1053, u"SVE"}, {2052, u"CHS"}, {2055, u"DES"}, {2057, u"ENG"},
        {2058, u"ESM"}, {2060, u"FRB"}, {2064, u"ITS"}, {2067, u"NLB"}, {2068, u"NON"},
        {2070, u"PTG"}, {3079, u"DEA"}, {3081, u"ENA"}, {3082, u"ESN"}, {3084, u"FRC"},
        {4105, u"ENC"}, {4108, u"FRS"}, {5129, u"ENZ"}, {6153, u"ENI"}, {-1, u"PIG"},
        {1033, u"ENU"}, {0, u"ENU"},
    }};
    // The first entry with an equal identifier wins. The entries for 1033 and 0 give the same
    // "ENU" that the fallback below returns.
    for (const auto &[id, code] : table) {
        if (id == lcid)
            return QString::fromUtf16(code);
    }
    return QStringLiteral("ENU");
}

} // namespace quorvane

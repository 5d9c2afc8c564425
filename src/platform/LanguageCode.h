#pragma once

#include <QString>

#include <cstdint>

namespace quorvane {

// The three-letter code that names per-language files (string tables, help files) for a Windows
// language identifier: 1031 "DEU", 3082 "ESN", -1 "PIG" (the pseudo-localized test language);
// 1033 and every identifier not in the table give "ENU".
QString LanguageCode(int32_t lcid);

} // namespace quorvane

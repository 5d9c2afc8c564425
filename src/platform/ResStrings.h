#pragma once

#include "automation/Variant.h"
#include "platform/StringTable.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace quorvane {

// Localized texts by numeric identifier. Identifiers are grouped in blocks of 1000 (40000,
// 41000, 112000); each block of each language is one string table file, <code><block>.strings
// (see StringTable), searched in the program's directory and then in the "Bin" folder below the
// "InstallDirectory" of HKEY_LOCAL_MACHINE\SOFTWARE\Kestrane\Common. Tables stay cached, by file
// name, until the language changes. The block's base text (40000, 41000, 112000) is the
// template for a missing text, with the missing identifier as %0%.
//
// Module state is process-wide and belongs to the agent's user-interface thread.

inline const QString ResourceFileNotFound = QStringLiteral("Error: Resource File Not Found");

// Enables lookups and starts with an empty cache.
void InitResStrings();
// Selects the language of LanguageCode(locale) (0 counts as 1033); a change of language frees
// the cached tables. Always true.
bool SetResLanguage(int32_t locale);

// The text of `id` in the current language, or in the language of `locale` when given. Empty
// before InitResStrings; "Error: Resource File Not Found" when the block's table is missing
// (or when a block's base text itself is missing); at most 1023 characters, cut at a NUL.
// Raises what the registry raises while looking for the installation directory.
QString GetResString(int32_t id, std::optional<int32_t> locale = std::nullopt);

// GetResString(id) with %0% ... %9% replaced by the arguments given (the first fills %0%);
// missing arguments, and arguments that do not convert to text, leave their placeholder alone.
QString FormatResString(int32_t id, const Variant &arg0 = Variant::missing(),
                        const Variant &arg1 = Variant::missing(), const Variant &arg2 = Variant::missing(),
                        const Variant &arg3 = Variant::missing(), const Variant &arg4 = Variant::missing(),
                        const Variant &arg5 = Variant::missing(), const Variant &arg6 = Variant::missing(),
                        const Variant &arg7 = Variant::missing(), const Variant &arg8 = Variant::missing(),
                        const Variant &arg9 = Variant::missing());

// The table of the identifier's block (cached or loaded now); nullptr when not enabled or found.
std::shared_ptr<const StringTable> GetResLibrary(int32_t id, std::optional<int32_t> locale = std::nullopt);
// Frees every cached table (only while enabled).
void FreeResLibraries();
// id \ 1000 * 1000.
int32_t ResBlockId(int32_t id);

// Introspection for tests and diagnostics: the current code and the cached file names in load
// order; ShutdownResStrings returns to the state at process start (disabled, no language).
QString ResLanguageCode();
QStringList ResLibraryCache();
void ShutdownResStrings();

} // namespace quorvane

/*
 * Looks up localized texts by identifier in per-block string table files, and keeps the loaded
 * tables in one process-wide state. GetResString asks GetResLibrary for the block's table.
 * GetResLibrary finds it in the cache by file name, or loads it from the program directory and
 * then from the installation directory the registry gives. A missing text falls back to its
 * block's base text through FormatResString, which fills %0% to %9% from its arguments.
 * InitResStrings or SetResLanguage must run first; until then every lookup returns empty or
 * nullptr.
 */
#include "platform/ResStrings.h"

#include "automation/AutomationError.h"
#include "platform/LanguageCode.h"
#include "platform/Paths.h"
#include "platform/RegEntry.h"

#include <vector>

namespace quorvane {

namespace {

constexpr qsizetype LookupBufferChars = 1024;

struct CachedTable {
    std::shared_ptr<const StringTable> table;
    QString name; // "/ENU41000.strings"
};

struct ResState {
    bool enabled = false;
    QString languageCode;
    // Tables are kept in load order, and entries leave only when the whole cache is cleared. A
    // table that failed to load is never added, so it is searched for again on each lookup.
    std::vector<CachedTable> cache;
};

ResState &state()
{
    static ResState s;
    return s;
}

// For id 41026 and code ENU, the block 41000 gives "/ENU41000.strings"; the leading slash joins it
// to a directory.
QString relativeName(int32_t id, const QString &code)
{
    return u'/' + StringTable::fileName(code, ResBlockId(id));
}

} // namespace

// Integer division truncates toward zero: 41026 gives 41000 and -1500 gives -1000.
int32_t ResBlockId(int32_t id) { return id / 1000 * 1000; }

void InitResStrings()
{
    ResState &s = state();
    s.enabled = true;
    s.cache.clear();
}

bool SetResLanguage(int32_t locale)
{
    if (locale == 0)
        locale = 1033;
    const QString code = LanguageCode(locale);
    ResState &s = state();
    if (code != s.languageCode) {
        FreeResLibraries();
        s.languageCode = code;
        s.enabled = true;
    }
    return true;
}

void FreeResLibraries()
{
    ResState &s = state();
    if (s.enabled)
        s.cache.clear();
}

std::shared_ptr<const StringTable> GetResLibrary(int32_t id, std::optional<int32_t> locale)
{
    ResState &s = state();
    if (!s.enabled)
        return nullptr;
    // Unlike SetResLanguage, a given locale of 0 goes to LanguageCode unchanged.
    const QString name = relativeName(id, locale ? LanguageCode(*locale) : s.languageCode);
    for (const CachedTable &entry : s.cache) {
        if (entry.name == name)
            return entry.table;
    }
    const int32_t block = ResBlockId(id);
    auto table = StringTable::load(ProgramDirectory() + name, block);
    if (!table) {
        // Registry errors propagate to the caller with their number, source and description.
        RegEntry common;
        common.CreateKey(QStringLiteral("Common"));
        const QString installDirectory = common.GetString(QStringLiteral("InstallDirectory"));
        table = StringTable::load(installDirectory + QStringLiteral("/Bin") + name, block);
    }
    if (!table)
        return nullptr;
    s.cache.push_back({table, name});
    return table;
}

QString GetResString(int32_t id, std::optional<int32_t> locale)
{
    if (!state().enabled)
        return {};
    const auto table = GetResLibrary(id, locale);
    if (!table)
        return ResourceFileNotFound;
    if (const QString *text = table->find(id)) {
        QStringView read = QStringView(*text).left(LookupBufferChars - 1);
        const qsizetype nul = read.indexOf(QChar(0));
        if (nul >= 0)
            read = read.left(nul);
        // An empty entry counts as missing; any other entry is its text up to the first NUL,
        // which may be nothing at all.
        if (!text->isEmpty())
            return read.toString();
    }
    // A missing 41099 becomes FormatResString(41000, "41099"), the base text of 41000 with %0% set
    // to 41099. That base text is looked up in the current language even when `locale` is given.
    // Its own identifier is a multiple of 1000, so this recursion ends there.
    if (id % 1000 != 0)
        return FormatResString(ResBlockId(id), QString::number(id));
    return ResourceFileNotFound;
}

QString FormatResString(int32_t id, const Variant &arg0, const Variant &arg1, const Variant &arg2,
                        const Variant &arg3, const Variant &arg4, const Variant &arg5, const Variant &arg6,
                        const Variant &arg7, const Variant &arg8, const Variant &arg9)
{
    if (!state().enabled)
        return {};
    QString text = GetResString(id);
    const Variant *args[] = {&arg0, &arg1, &arg2, &arg3, &arg4, &arg5, &arg6, &arg7, &arg8, &arg9};
    // Placeholders are replaced in order 0 to 9 on the text as it grows, so a placeholder brought
    // in by an earlier argument's text can be filled by a later argument.
    for (int i = 0; i < 10; ++i) {
        if (args[i]->isMissing())
            continue;
        QString value;
        try {
            value = args[i]->toString();
        } catch (const AutomationError &) {
            continue; // an argument without a text form is skipped
        }
        const QChar placeholder[3] = {u'%', QChar(u'0' + i), u'%'};
        text.replace(placeholder, 3, value.constData(), value.size(), Qt::CaseSensitive);
    }
    return text;
}

QString ResLanguageCode() { return state().languageCode; }

QStringList ResLibraryCache()
{
    QStringList names;
    for (const CachedTable &entry : state().cache)
        names.append(entry.name);
    return names;
}

void ShutdownResStrings()
{
    ResState &s = state();
    s.cache.clear();
    s.enabled = false;
    s.languageCode.clear();
}

} // namespace quorvane

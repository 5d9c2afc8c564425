// Costs of the lookups the agent makes all the time: a cached localized text, a registry value
// from a warm store, and a key of a 500-line program information file. Every store and file is
// temporary; the user's own are never touched.
#include "automation/ScopedOverride.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/RegEntry.h"
#include "platform/ResStrings.h"
#include "platform/RegistryStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace quorvane;

namespace {

// A temporary registry store for the whole benchmark program.
class Environment {
public:
    // Members are built before this body runs: m_dir first, then m_registry, which points the
    // registry store at a file inside m_dir, so every RegEntry below writes into the temporary
    // store.
    Environment()
    {
        // Gives BM_RegEntryOpenGetString an existing key and value to read.
        RegEntry common;
        common.CreateKey(QStringLiteral("Common"));
        common.SetString(QStringLiteral("InstallDirectory"), QStringLiteral("/opt/quorvane"));
        SetProgramDirectory(QStringLiteral(QUORVANE_SOURCE_DIR "/resources/strings"));
        InitResStrings();
        SetResLanguage(1033);

        // Ten sections, each a comment line, a header and 48 keys: 10 × 50 = 500 lines.
        m_ini = m_dir.filePath(QStringLiteral("program.ini"));
        QFile f(m_ini);
        f.open(QIODevice::WriteOnly);
        for (int section = 0; section < 10; ++section) {
            f.write("; settings of part " + QByteArray::number(section) + "\r\n[Section" + QByteArray::number(section) + "]\r\n");
            for (int key = 0; key < 48; ++key)
                f.write("Key" + QByteArray::number(key) + " = value " + QByteArray::number(section * 100 + key) + "\r\n");
        }
    }
    const QString &ini() const { return m_ini; }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    // Must stay declared after m_dir, since its initializer takes m_dir's path.
    ScopedOverride<QString> m_registry{RegistryStore::installedPath(), m_dir.filePath(QStringLiteral("registry.sqlite"))};
    QString m_ini;
};

// A function-local static is built once, on the first call, so every benchmark shares one store
// and one file.
Environment &environment()
{
    static Environment env;
    return env;
}

void BM_GetResStringCached(benchmark::State &state)
{
    environment();
    // The first call loads the table, so the loop below times only the cached lookup.
    GetResString(41025); // loads and caches the table
    for (auto _ : state)
        benchmark::DoNotOptimize(GetResString(41025));
}
BENCHMARK(BM_GetResStringCached);

void BM_FormatResStringCached(benchmark::State &state)
{
    environment();
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatResString(41026, QStringLiteral("5001: \"Unable to open key\""), 3));
}
BENCHMARK(BM_FormatResStringCached);

void BM_RegEntryOpenGetString(benchmark::State &state)
{
    environment();
    // A fresh entry each pass, so the timed cost includes opening the key as well as reading it.
    for (auto _ : state) {
        RegEntry entry;
        entry.OpenKey(QStringLiteral("Common"));
        benchmark::DoNotOptimize(entry.GetString(QStringLiteral("InstallDirectory")));
    }
}
BENCHMARK(BM_RegEntryOpenGetString);

void BM_RegEntrySetString(benchmark::State &state)
{
    environment();
    RegEntry entry;
    entry.CreateKey(QStringLiteral("Users\\Bench"));
    int i = 0;
    // The counter gives every write a new value, so no write repeats the stored one.
    for (auto _ : state)
        entry.SetString(QStringLiteral("Counter"), QString::number(++i));
}
BENCHMARK(BM_RegEntrySetString);

void BM_ReadIniString500Lines(benchmark::State &state)
{
    // The path is copied once, outside the timed loop.
    const QString file = environment().ini();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadIniString(file, QStringLiteral("section9"), QStringLiteral("key47")));
}
BENCHMARK(BM_ReadIniString500Lines);

void BM_WriteIniString500Lines(benchmark::State &state)
{
    const QString file = environment().ini();
    int i = 0;
    // Writes the shared file in place; only Key20 of Section5 changes, so the other keys keep
    // their values.
    for (auto _ : state)
        WriteIniString(file, QStringLiteral("Section5"), QStringLiteral("Key20"), QString::number(++i));
}
BENCHMARK(BM_WriteIniString500Lines);

} // namespace

BENCHMARK_MAIN();

// The .reg importer on arbitrary files: no input may crash or hang; a file that imports must
// export and import again to the same text; a file that fails leaves the store as it was.
#include "platform/RegFile.h"
#include "platform/RegistryStore.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace quorvane;
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));

    RegistryStore store(QStringLiteral(":memory:"));
    RegFile::Error error;
    if (!RegFile::import(store, "REGEDIT4\n[HKLM\\Seed]\n\"v\"=\"1\"\n", &error))
        std::abort();
    const auto seeded = RegFile::exportKey(store, RegistryStore::LocalMachine, QString());

    if (!RegFile::import(store, text, &error)) {
        if (RegFile::exportKey(store, RegistryStore::LocalMachine, QString()) != seeded)
            std::abort(); // a failed import must change nothing
        return 0;
    }
    for (const auto hive : {RegistryStore::LocalMachine, RegistryStore::ClassesRoot}) {
        for (const bool regedit4 : {false, true}) {
            const auto first = RegFile::exportKey(store, hive, QString(), regedit4);
            if (!first)
                std::abort();
            RegistryStore copy(QStringLiteral(":memory:"));
            if (!RegFile::import(copy, *first, &error))
                std::abort();
            if (RegFile::exportKey(copy, hive, QString(), regedit4) != first)
                std::abort();
        }
    }
    return 0;
}

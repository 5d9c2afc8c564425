#pragma once

#include "platform/RegistryStore.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace quorvane {

// The .reg text format that people configuring a machine read and write:
//
//   Windows Registry Editor Version 5.00        (or REGEDIT4)
//   ; a comment
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Kestrane\Common]    creates the key (and every level above)
//   "InstallDirectory"="/opt/quorvane"               a string value; \\ and \" are the escapes
//   @="default value"                                the key's default value
//   "Count"=dword:0000001a                            a 32-bit number in hexadecimal
//   "Raw"=hex:01,02,ff                                binary; hex(N): gives another type
//   "Old"=-                                           deletes the value
//   [-HKEY_LOCAL_MACHINE\SOFTWARE\Kestrane\Old]       deletes the key with everything below it
//
// Hex lists may continue on the next line after a trailing "\". Files are UTF-8 (with or
// without a byte-order mark) or UTF-16LE with its byte-order mark; a file that is neither is
// refused as a whole, naming the first bad line and byte, because decoding it some other way
// would change its valid text. Only the hives HKEY_LOCAL_MACHINE (HKLM) and HKEY_CLASSES_ROOT
// (HKCR) exist in the store, and a key lies at most RegistryStore::MaxDepth levels below its hive.
//
// A file is at most MaxFileBytes long: parsing holds it several times over (the text, its lines,
// the operations), and a file that large is no settings file.
class RegFile {
public:
    static constexpr qsizetype MaxFileBytes = qsizetype(16) << 20;

    struct Operation {
        enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
        Kind kind;
        RegistryStore::Hive hive;
        QString path;  // below the hive, "\" separated; may be empty for the hive itself
        RegValue value;
        int line;
    };
    struct Error {
        int line;      // 1-based; 0 for the file as a whole
        QString message;
    };

    // Parses a whole file; nullopt with `error` set on the first problem.
    static std::optional<std::vector<Operation>> parse(const QByteArray &data, Error *error);

    // Applies parsed operations as one transaction; throws RegistryStoreError and then changes
    // nothing.
    static void apply(RegistryStore &store, const std::vector<Operation> &operations);

    // Parses and applies; false with `error` set when the file has a problem or the store could
    // not be written, and then the store is unchanged.
    static bool import(RegistryStore &store, const QByteArray &data, Error *error);

    // The key and everything below it in the version 5 format (REGEDIT4 when `regedit4`), UTF-8,
    // keys depth first in enumeration order. nullopt when the key does not exist; throws
    // RegistryStoreError for keys below it deeper than RegistryStore::MaxDepth.
    static std::optional<QByteArray> exportKey(RegistryStore &store, RegistryStore::Hive hive, const QString &path,
                                               bool regedit4 = false);

    // "HKEY_LOCAL_MACHINE\a\b" or "HKLM\a\b" into hive and path.
    static std::optional<std::pair<RegistryStore::Hive, QString>> splitKeyName(const QString &name);
};

} // namespace quorvane

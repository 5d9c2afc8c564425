#pragma once

#include "automation/Variant.h"
#include "platform/RegistryStore.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace quorvane {

// The agent's access to its settings below HKEY_LOCAL_MACHINE\SOFTWARE\Kestrane: one open key at
// a time, string values, booleans stored as text. Also key copying, recursive deletion and the
// two helpers for automation-class registrations under HKEY_CLASSES_ROOT.
//
// Errors raised (AutomationError):
//   5000 "RegEntry.CreateInternal"  "Unable to open key: <last level>" / "Unable to create key: <level>"
//   5001 "RegEntry.OpenInternal"    "Unable to open key: SOFTWARE\Kestrane\<key>"
//   5002 "RegEntry.SetValue"        "Unable to set: <name>"
//   5001/5000 "RegEntry.CopyInternal" for subkeys that cannot be opened or created during Copy
//   5001 "RegEntry.DeleteInternal"  "Unable to open key: <key>" when DeleteKey's key is missing
// Reading never raises.
class RegEntry {
public:
    RegEntry();
    ~RegEntry();
    RegEntry(const RegEntry &) = delete;
    RegEntry &operator=(const RegEntry &) = delete;

    static constexpr int32_t ErrCreate = 5000;
    static constexpr int32_t ErrOpen = 5001;
    static constexpr int32_t ErrSet = 5002;

    // The open key (0 when none) and the root every key path is relative to.
    int64_t KeyHandle() const { return m_key; }
    const QString &RootPath() const { return m_rootPath; }

    // Empty levels in the path ("A\\\\B") are skipped: the key opened is the one without them.
    void CreateKey(const QString &key);
    void OpenKey(const QString &key);
    bool TestKey(const QString &key);

    QString GetString(const QString &name);
    bool GetBoolean(const QString &name);
    Variant GetStringInternational(const QString &name, int32_t locale);
    void SetString(const QString &name, const QString &value);
    void SetBoolean(const QString &name, bool value);
    void DeleteValue(const QString &name);
    void DeleteKey(const QString &key);

    // Appends the held key's subkey names (case-folded alphabetical order) and returns the
    // collection's count.
    int16_t Query(QStringList &keys);
    // `results` becomes a (0..2, 0..n-1) array of strings: (0, i) value name, (1, i) its whole
    // data as text with one trailing NUL dropped (WholeValueText: unlike GetString, without the
    // 255-byte read limit, since the value is listed, not read into a buffer), (2, i) "";
    // values in the order they were first written. A key without values gives one column of "".
    int16_t QueryValues(Variant &results);
    void Copy(const QString &newKey);

    QString GetServer(const QString &className);
    void RemoveProgID(const QString &className);

    // The text GetString makes of stored bytes: at most 255 bytes, one trailing NUL dropped.
    static QString ValueText(const QByteArray &data, bool *fits = nullptr);
    // The stored bytes as text, one trailing NUL dropped, whatever their length.
    static QString WholeValueText(const QByteArray &data);

private:
    void CloseKey();
    QString FullPath(const QString &key) const;
    // Windows-style lookups under HKEY_CLASSES_ROOT used by GetServer and RemoveProgID.
    QString ReadDefault(RegistryStore::Hive hive, const QString &path);
    void DeleteTree(RegistryStore::Hive hive, const QString &parent, const QString &key);

    std::shared_ptr<RegistryStore> m_store;
    int64_t m_key = 0;
    QString m_rootPath;
};

} // namespace quorvane

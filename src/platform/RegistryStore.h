#pragma once

#include "automation/ScopedOverride.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quorvane {

// Value types as the .reg text format and the registry number them.
namespace regtype {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t String = 1;       // REG_SZ
inline constexpr uint32_t ExpandString = 2; // REG_EXPAND_SZ
inline constexpr uint32_t Binary = 3;       // REG_BINARY
inline constexpr uint32_t Dword = 4;        // REG_DWORD (little endian)
inline constexpr uint32_t MultiString = 7;  // REG_MULTI_SZ
inline constexpr uint32_t Qword = 11;       // REG_QWORD
} // namespace regtype

struct RegValue {
    QString name;        // "" is the key's default value
    uint32_t type = regtype::String;
    QByteArray data;     // raw bytes; strings are UTF-8 with their terminating NUL
    bool operator==(const RegValue &) const = default;
};

// A failed write (store not creatable, locked for too long, key vanished, disk full...).
class RegistryStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The registry the agent and the host share: one SQLite database per user holding the hives
// HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT.
//
// Which store a process uses is installed, not looked up: a program's main installs the default
// one (`const auto registry = RegistryStore::installDefault();`), a test installs a temporary one
// with ScopedOverride on installedPath(). Libraries reach it through current() and never choose
// a file themselves.
//
// Key and value names compare without case (Unicode case folding) and keep the spelling they
// were created with. Subkeys enumerate in case-folded alphabetical order, values in the order
// they were first written. The database runs in WAL mode with a busy timeout, and every write
// is one IMMEDIATE transaction, so that the host and the agent writing at the same time
// serialise instead of failing or losing a write. A key lies at most MaxDepth levels below its
// hive, the Windows registry's limit; deeper paths would make every exported key line as long
// as the path and the export quadratic in the depth.
//
// A path beginning with ":memory:" is a store in memory, private to its connection and gone
// with it: ":memory:" alone, or followed by any text that tells one such store from another
// (current() keeps its store while the installed path stays the same, so a run that must start
// empty installs a name of its own). Only one process can see it.
//
// A store file that does not exist reads as empty; the first write creates it. Reading never
// throws (problem() says why a store reads as empty); writing throws RegistryStoreError. Keys are
// referred to by id; 0 means none.
class RegistryStore {
public:
    enum Hive : int64_t { LocalMachine = 1, ClassesRoot = 2 };
    static constexpr int MaxDepth = 512;

    explicit RegistryStore(QString path);
    ~RegistryStore();
    RegistryStore(const RegistryStore &) = delete;
    RegistryStore &operator=(const RegistryStore &) = delete;

    // The file of the installed store; empty when none is installed.
    static QString &installedPath();
    // The program default: $QUORVANE_REGISTRY when set, else defaultPath().
    static QString defaultLocation();
    // Installs defaultLocation() for the lifetime of the returned scope; one line in a main.
    [[nodiscard]] static ScopedOverride<QString> installDefault();
    // The installed store, one connection per thread (SQLite connections are not shared between
    // threads); reused while the same file stays installed. Throws RegistryStoreError when no
    // store is installed: silently picking a file would read or change the user's settings from
    // a test or a tool that forgot to choose.
    static std::shared_ptr<RegistryStore> current();
    // $XDG_CONFIG_HOME/quorvane/registry.sqlite (~/.config/quorvane/registry.sqlite).
    static QString defaultPath();

    static std::optional<Hive> hiveByName(QStringView name); // "HKEY_LOCAL_MACHINE", "HKLM", ...
    static QString hiveName(Hive hive);

    const QString &path() const { return m_path; }

    // Why this store cannot be read, naming the file (not a database, damaged, a directory, not
    // readable), or "" when it can be read or does not exist yet. Checks every page: meant for
    // explaining a failed read, not for every read.
    QString problem();

    // A key path relative to a parent, components separated by "\"; a trailing "\" is ignored,
    // an empty path is the parent itself. Empty or over-long components make a path invalid.
    static std::optional<QStringList> splitPath(QStringView path);

    // Reads.
    std::optional<int64_t> findKey(int64_t parent, QStringView path);
    bool keyExists(int64_t key);
    std::optional<RegValue> value(int64_t key, const QString &name);
    QStringList subkeyNames(int64_t key);
    std::vector<RegValue> values(int64_t key);
    QString keyName(int64_t key); // as spelled when created

    // Throws RegistryStoreError for a key `depth` levels below its hive when that is more than
    // MaxDepth. Only a store written before the limit holds such a key; a walk that names every
    // level (an export, a recursive listing) would grow with the square of the depth, so it stops
    // there instead. `below` names the key the walk started from.
    static void requireWithinDepth(int depth, const QString &below);

    // Writes (each its own transaction unless inside transaction()).
    // Creates every missing level (at most MaxDepth below the hive); `failedComponent` receives the index of the component that
    // could not be opened or created when this throws.
    int64_t createKey(int64_t parent, const QStringList &components, int *failedComponent = nullptr);
    void setValue(int64_t key, const RegValue &value);
    bool deleteValue(int64_t key, const QString &name);
    // Deletes the key and everything below it, however deep. Hive roots cannot be deleted.
    void deleteKey(int64_t key);

    // Runs `body` as one transaction: every write inside it lands, or (when it throws) none does.
    void transaction(const std::function<void()> &body);

private:
    class Statement;
    bool openForReading();
    void openForWriting();
    void openConnection(bool create);
    void initializeSchema();
    int depth(int64_t key); // levels below its hive
    sqlite3_stmt *prepare(int slot, const char *sql);
    [[noreturn]] void fail(const char *what);
    void begin();
    void commit();
    void rollback();

    QString m_path;
    sqlite3 *m_db = nullptr;
    bool m_writable = false;
    QString m_openError;
    bool m_schemaReady = false;
    int m_depth = 0;
    std::vector<sqlite3_stmt *> m_statements;
};

} // namespace quorvane

/*
 * Keeps the registry hives in a SQLite database. Keys form a tree in reg_keys, linked by parent
 * id, and values belong to a key in reg_values; names are matched through a stored case-folded
 * copy. Connections open lazily. A read calls openForReading, which leaves a missing file unopened
 * so that it reads as empty. A write goes through transaction() and begin(), which open or create
 * the file, set up the schema once per connection and start an IMMEDIATE transaction; nested calls
 * only count the depth. Each SQL text is prepared once into a slot of m_statements, and each use
 * wraps it in Statement, which resets it when the scope ends.
 */
#include "platform/RegistryStore.h"

#include "platform/Utf8Text.h"

#include <QDir>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

namespace quorvane {

namespace {

// Used twice: as SQLite's busy timeout on each opened connection, and as the deadline for retrying
// the switch to WAL mode.
constexpr int BusyTimeoutMs = 10000;
// Counted in UTF-16 code units (QString::size); splitPath and createKey both refuse a component
// longer than this.
constexpr int MaxKeyNameLength = 255;
constexpr int SchemaVersion = 1;

// Index into m_statements. prepare() uses the SQL text only when the slot is still empty, so every
// caller of one slot must pass the same text (FindChild is shared by findKey and createKey with
// identical SQL). SlotCount sizes the vector.
enum Slot {
    FindChild,
    KeyExists,
    GetValue,
    ListChildren,
    ListValues,
    KeyName,
    InsertKey,
    UpsertValue,
    DeleteValueSlot,
    DeleteKeySlot,
    BeginRead,
    EndRead,
    ListSubtree,
    KeyDepth,
    SlotCount
};

// Both the stored folded column and every lookup go through this, so "Software" and "SOFTWARE"
// land on one row under UNIQUE(parent, folded).
QString folded(const QString &name) { return name.toCaseFolded(); }

// ":memory:", or ":memory:" and a name that tells one such store from another.
bool inMemory(const QString &path) { return path.startsWith(u":memory:"); }

} // namespace

// Binds and steps a cached statement; resets it when the scope ends so that no read transaction
// stays open between calls (which would keep a WAL snapshot and hide other processes' writes).
class RegistryStore::Statement {
public:
    explicit Statement(sqlite3_stmt *stmt) : m_stmt(stmt) {}
    // Resetting ends the implicit read transaction a step began; clearing the bindings keeps
    // values from one use out of the next.
    ~Statement()
    {
        if (m_stmt) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    explicit operator bool() const { return m_stmt != nullptr; }
    void bind(int i, int64_t v) { sqlite3_bind_int64(m_stmt, i, v); }
    void bind(int i, const QString &s)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, which is needed because
        // utf8 is destroyed when bind returns.
        const QByteArray utf8 = s.toUtf8();
        sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bindBlob(int i, const QByteArray &b)
    {
        sqlite3_bind_blob(m_stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    int step() { return sqlite3_step(m_stmt); }
    int64_t int64(int col) const { return sqlite3_column_int64(m_stmt, col); }
    QString text(int col) const
    {
        // sqlite3_column_text must come before sqlite3_column_bytes so that the byte count is the
        // UTF-8 length of the same conversion.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
        return Utf8Text::decode(QByteArrayView(p, sqlite3_column_bytes(m_stmt, col)));
    }
    QByteArray blob(int col) const
    {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(m_stmt, col));
        return QByteArray(p, sqlite3_column_bytes(m_stmt, col));
    }

private:
    sqlite3_stmt *m_stmt;
};

// Nothing is opened here; the first read or write opens the file.
RegistryStore::RegistryStore(QString path) : m_path(std::move(path)), m_statements(SlotCount, nullptr) {}

RegistryStore::~RegistryStore()
{
    // Cached statements are finalized before the connection closes, because sqlite3_close refuses
    // to close while prepared statements remain. Empty slots pass a null pointer, which
    // sqlite3_finalize accepts as a no-op.
    for (sqlite3_stmt *stmt : m_statements)
        sqlite3_finalize(stmt);
    if (m_db)
        sqlite3_close(m_db);
}

QString &RegistryStore::installedPath()
{
    // One process-wide path for all threads; ScopedOverride writes it and current() reads it.
    static QString path;
    return path;
}

QString RegistryStore::defaultLocation()
{
    const QString path = qEnvironmentVariable("QUORVANE_REGISTRY");
    return path.isEmpty() ? defaultPath() : path;
}

ScopedOverride<QString> RegistryStore::installDefault()
{
    return ScopedOverride<QString>(installedPath(), defaultLocation());
}

std::shared_ptr<RegistryStore> RegistryStore::current()
{
    // Each thread keeps its own connection. When the installed path changes (say from a test's
    // file to another), the next call on that thread replaces it, and the old store closes once
    // its last shared_ptr is gone.
    thread_local std::shared_ptr<RegistryStore> store;
    const QString &path = installedPath();
    if (path.isEmpty())
        throw RegistryStoreError("no registry store is installed: a program installs one at start "
                                 "(RegistryStore::installDefault()), a test a temporary one");
    if (!store || store->path() != path)
        store = std::make_shared<RegistryStore>(path);
    return store;
}

QString RegistryStore::defaultPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored: "cfg" gives ~/.config/quorvane/registry.sqlite.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/quorvane/registry.sqlite");
}

std::optional<RegistryStore::Hive> RegistryStore::hiveByName(QStringView name)
{
    // Case-insensitive, so "hklm" and "Hkey_Local_Machine" are both accepted.
    if (name.compare(u"HKEY_LOCAL_MACHINE", Qt::CaseInsensitive) == 0 || name.compare(u"HKLM", Qt::CaseInsensitive) == 0)
        return LocalMachine;
    if (name.compare(u"HKEY_CLASSES_ROOT", Qt::CaseInsensitive) == 0 || name.compare(u"HKCR", Qt::CaseInsensitive) == 0)
        return ClassesRoot;
    return std::nullopt;
}

QString RegistryStore::hiveName(Hive hive)
{
    // Any value other than LocalMachine is named HKEY_CLASSES_ROOT.
    return hive == LocalMachine ? QStringLiteral("HKEY_LOCAL_MACHINE") : QStringLiteral("HKEY_CLASSES_ROOT");
}

void RegistryStore::requireWithinDepth(int depth, const QString &below)
{
    // A depth of exactly MaxDepth passes; 513 throws.
    if (depth > MaxDepth)
        throw RegistryStoreError("the store holds keys more than " + std::to_string(MaxDepth)
                                 + " levels below their hive, below " + below.toStdString()
                                 + "; they cannot be listed or exported (delete the key that holds them)");
}

std::optional<QStringList> RegistryStore::splitPath(QStringView path)
{
    QStringList parts;
    // An empty path yields an empty list, which callers treat as the parent itself.
    if (path.isEmpty())
        return parts;
    // Only one trailing backslash is dropped. "A\B\" gives [A, B], but "A\B\\" still ends in an
    // empty part and is refused, as is "A\\B".
    if (path.endsWith(u'\\'))
        path.chop(1);
    for (QStringView part : path.split(u'\\')) {
        if (part.isEmpty() || part.size() > MaxKeyNameLength)
            return std::nullopt;
        parts.append(part.toString());
    }
    return parts;
}

// ---- connection -------------------------------------------------------------------------

void RegistryStore::openConnection(bool create)
{
    // Every ":memory:…" name opens SQLite's plain ":memory:", so each connection gets its own
    // private database; the suffix only tells installed paths apart for current().
    const QByteArray file = inMemory(m_path) ? QByteArray(":memory:") : QFile::encodeName(m_path);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3 *db = nullptr;
    // Checked before SQLite sees the path, so that the error names the real cause.
    if (!inMemory(m_path) && QFileInfo(m_path).isDir()) {
        m_openError = QStringLiteral("it is a directory");
        return;
    }
    // In WAL mode even a reader needs the -shm file beside the store, which a folder this user
    // cannot write never gets: such a store is read as it lies on disk (immutable), unless a
    // write-ahead log beside it still holds writes, which only a reader through the log sees.
    if (!create && !inMemory(m_path) && !QFileInfo(QFileInfo(m_path).absolutePath()).isWritable()) {
        const QFileInfo log(m_path + QStringLiteral("-wal"));
        // The path is percent-encoded except for "/", so that '?', '#' or '%' in a file name are
        // not read as URI syntax. A non-empty log opens with mode=ro so that its writes are seen;
        // otherwise immutable=1 reads the file without locking or watching for changes.
        const QByteArray uri = "file:" + QUrl::toPercentEncoding(QFile::encodeName(QFileInfo(m_path).absoluteFilePath()), "/")
                               + (log.exists() && log.size() > 0 ? "?mode=ro" : "?mode=ro&immutable=1");
        if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK) {
            m_openError = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            return;
        }
        m_db = db;
        return;
    }
    if (sqlite3_open_v2(file.constData(), &db, flags, nullptr) != SQLITE_OK) {
        m_openError = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        db = nullptr;
        // A read-write failure falls back to read-only only when not creating; m_writable then
        // stays false, so a later write is refused as read-only. m_openError keeps the first
        // message unless the second attempt produced a handle to report from.
        if (create || sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            if (db)
                m_openError = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_close(db);
            return;
        }
    } else {
        m_writable = true;
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    // In WAL mode NORMAL loses no committed write on a crash of the program, only possibly the
    // last transactions on a power failure, and spares an fsync per write.
    sqlite3_exec(db, "PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    m_db = db;
}

bool RegistryStore::openForReading()
{
    if (m_db)
        return true;
    // A ":memory:" store is never opened by a read, so it reads as empty until the first write
    // opens it. A missing file sets no m_openError.
    if (inMemory(m_path) || !QFileInfo::exists(m_path))
        return false; // a store that does not exist yet reads as empty
    openConnection(false);
    return m_db != nullptr;
}

QString RegistryStore::problem()
{
    // Missing and in-memory stores have no problem to report.
    if (inMemory(m_path) || !QFileInfo::exists(m_path))
        return {};
    const auto because = [&](const QString &reason) {
        return QStringLiteral("cannot read the registry store %1: %2").arg(m_path, reason);
    };
    if (QFileInfo(m_path).isDir())
        return because(QStringLiteral("it is a directory"));
    if (!openForReading())
        return because(m_openError);
    // The header first, then every page: a store cut short still reads its first page fine.
    // Only a store that already failed a read is checked, so the full check costs nothing on
    // the normal path.
    const auto firstResult = [&](const char *sql, QString *result) -> QString {
        // Returns SQLite's error text unless the first step gives a row; on success `result` holds
        // the first column.
        sqlite3_stmt *stmt = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW)
            *result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        const QString error = rc == SQLITE_ROW ? QString() : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        return error;
    };
    QString result;
    // Reading sqlite_master touches the header and schema page, which catches a file that is not a
    // database at all.
    if (const QString error = firstResult("SELECT count(*) FROM sqlite_master", &result); !error.isEmpty())
        return because(error);
    // quick_check(1) stops at the first problem; it yields "ok" when none is found.
    if (const QString error = firstResult("PRAGMA quick_check(1)", &result); !error.isEmpty())
        return because(error);
    if (result != u"ok")
        return because(QStringLiteral("database disk image is malformed (%1)").arg(result));
    return {};
}

void RegistryStore::openForWriting()
{
    // A write needs the folder too (the write-ahead log and its index live beside the store).
    const QFileInfo folder(QFileInfo(m_path).absolutePath());
    // Checked on every write, even with a connection already open. A folder that does not exist
    // yet is created below.
    if (!inMemory(m_path) && folder.exists() && !folder.isWritable())
        throw RegistryStoreError("the registry store " + m_path.toStdString() + " is read-only: its folder "
                                 + folder.filePath().toStdString() + " cannot be written");
    // Either the read-only fallback or the URI branch opened this connection.
    if (m_db && !m_writable)
        throw RegistryStoreError("the registry store " + m_path.toStdString() + " is read-only");
    if (!m_db) {
        // ":memory:" is SQLite's private in-memory store, for tests, fuzzing and runs that
        // share their store with no other process.
        const QString dir = QFileInfo(m_path).absolutePath();
        // Creating the folder is skipped for memory stores, which have none.
        if (!inMemory(m_path) && !QDir().mkpath(dir))
            throw RegistryStoreError("cannot create the registry store " + m_path.toStdString()
                                     + ": cannot create the directory " + dir.toStdString());
        openConnection(true);
        if (!m_db)
            throw RegistryStoreError("cannot create the registry store " + m_path.toStdString() + ": "
                                     + m_openError.toStdString());
    }
    // The version is read once per connection; later writes skip it.
    if (m_schemaReady)
        return;
    int version = 0;
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            version = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    // Any version other than SchemaVersion, including 0 for a fresh file, runs the script. CREATE
    // IF NOT EXISTS and INSERT OR IGNORE keep existing data when it runs over a populated store.
    if (version != SchemaVersion)
        initializeSchema();
    m_schemaReady = true;
}

void RegistryStore::initializeSchema()
{
    // WAL lets readers go on while another process writes; it is a property of the file, so
    // setting it once is enough, but setting it again is harmless.
    // Another process setting up the same new file holds a lock that SQLite reports at once
    // (without its busy handler) while switching the journal mode, so wait here as the busy
    // timeout would.
    QDeadlineTimer deadline(BusyTimeoutMs);
    // Retries every 5 ms until the deadline on BUSY or LOCKED; any other error fails at once,
    // because fail() always throws.
    for (;;) {
        const int rc = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            break;
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || deadline.hasExpired())
            fail("cannot switch the registry store to WAL mode");
        QThread::msleep(5);
    }
    // The hive rows take fixed ids 1 and 2, equal to the Hive enum values, so a Hive can be used
    // directly as a key id.
    static const char *const schema = R"sql(
        BEGIN IMMEDIATE;
        CREATE TABLE IF NOT EXISTS reg_keys(
            id INTEGER PRIMARY KEY,
            parent INTEGER REFERENCES reg_keys(id) ON DELETE CASCADE,
            name TEXT NOT NULL,
            folded TEXT NOT NULL,
            UNIQUE(parent, folded));
        CREATE TABLE IF NOT EXISTS reg_values(
            id INTEGER PRIMARY KEY,
            key INTEGER NOT NULL REFERENCES reg_keys(id) ON DELETE CASCADE,
            name TEXT NOT NULL,
            folded TEXT NOT NULL,
            type INTEGER NOT NULL,
            data BLOB NOT NULL,
            UNIQUE(key, folded));
        INSERT OR IGNORE INTO reg_keys(id, parent, name, folded) VALUES
            (1, NULL, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine'),
            (2, NULL, 'HKEY_CLASSES_ROOT', 'hkey_classes_root');
        PRAGMA user_version = 1;
        COMMIT;
    )sql";
    // The script opens its own transaction, so a failure part way through is rolled back before
    // the error is thrown.
    if (sqlite3_exec(m_db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(m_db);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw RegistryStoreError("cannot create the registry schema: " + message);
    }
}

// A failed prepare leaves the slot empty and returns null, so the next call tries again. Readers
// treat null as an empty result; writers call fail().
sqlite3_stmt *RegistryStore::prepare(int slot, const char *sql)
{
    if (!m_statements[slot]) {
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_statements[slot], nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_statements[slot]);
            m_statements[slot] = nullptr; // e.g. the tables do not exist yet: reads as empty
        }
    }
    return m_statements[slot];
}

void RegistryStore::fail(const char *what)
{
    // The message is `what`, then SQLite's own message when a connection exists, then the store's
    // path in parentheses.
    std::string message = what;
    if (m_db)
        message += std::string(": ") + sqlite3_errmsg(m_db);
    throw RegistryStoreError(message + " (" + m_path.toStdString() + ")");
}

void RegistryStore::begin()
{
    // Nested calls only count the depth; the outermost call owns the SQL transaction.
    if (m_depth > 0) {
        ++m_depth;
        return;
    }
    openForWriting(); // may throw; the depth stays 0 so that the next write tries again
    // IMMEDIATE takes the write lock at once, so two writers queue on the busy timeout instead
    // of one of them failing later with a snapshot it can no longer upgrade.
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("cannot start a registry transaction");
    m_depth = 1;
}

void RegistryStore::commit()
{
    // Inner levels only count down. When the outermost COMMIT fails, it rolls back before
    // throwing, and m_depth is already 0.
    if (--m_depth > 0)
        return;
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        fail("cannot commit a registry transaction");
    }
}

void RegistryStore::rollback()
{
    // An inner rollback only counts down. The exception must then travel out to the outermost
    // transaction(), whose rollback undoes every level.
    if (--m_depth > 0)
        return;
    if (m_db)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void RegistryStore::transaction(const std::function<void()> &body)
{
    // begin() is outside the try: if it throws, m_depth did not grow, so there is nothing to roll
    // back. commit() below handles its own failure.
    begin();
    try {
        body();
    } catch (...) {
        // An inner failure spoils the whole transaction: the outermost level rolls back.
        rollback();
        throw;
    }
    commit();
}

// ---- reads ------------------------------------------------------------------------------

std::optional<int64_t> RegistryStore::findKey(int64_t parent, QStringView path)
{
    const auto parts = splitPath(path);
    // An invalid path, or a store that cannot be opened, finds nothing.
    if (!parts || !openForReading())
        return std::nullopt;
    if (parts->isEmpty())
        return keyExists(parent) ? std::optional<int64_t>(parent) : std::nullopt;
    // One read transaction for the whole walk: every statement outside one takes and drops the
    // WAL read lock on its own, which costs more than the lookups themselves.
    sqlite3_stmt *endRead = nullptr;
    // sqlite3_get_autocommit is true only when no transaction is open; inside a write transaction,
    // the walk runs within it. A single lookup gains nothing from an extra BEGIN.
    if (parts->size() > 1 && sqlite3_get_autocommit(m_db)) {
        sqlite3_stmt *begin = prepare(BeginRead, "BEGIN");
        endRead = prepare(EndRead, "COMMIT");
        // When BEGIN fails, endRead is cleared so that the guard does not commit a transaction
        // that was never started.
        if (begin && endRead && sqlite3_step(begin) == SQLITE_DONE)
            sqlite3_reset(begin);
        else
            endRead = nullptr;
    }
    // Ends the read transaction on every return, including the early nullopt returns inside the
    // loop.
    struct EndReadGuard {
        sqlite3_stmt *stmt;
        ~EndReadGuard()
        {
            if (stmt) {
                sqlite3_step(stmt);
                sqlite3_reset(stmt);
            }
        }
    } guard{endRead};
    // For "A\B" below hive 1: find the child folded "a" under id 1, then the child "b" under that
    // id; the first miss returns nullopt.
    int64_t id = parent;
    for (const QString &part : *parts) {
        Statement q(prepare(FindChild, "SELECT id FROM reg_keys WHERE parent=?1 AND folded=?2"));
        if (!q)
            return std::nullopt;
        q.bind(1, id);
        q.bind(2, folded(part));
        if (q.step() != SQLITE_ROW)
            return std::nullopt;
        id = q.int64(0);
    }
    return id;
}

bool RegistryStore::keyExists(int64_t key)
{
    // Id 0 means no key and is answered without touching the store.
    if (key == 0 || !openForReading())
        return false;
    Statement q(prepare(KeyExists, "SELECT 1 FROM reg_keys WHERE id=?1"));
    if (!q)
        return false;
    q.bind(1, key);
    return q.step() == SQLITE_ROW;
}

std::optional<RegValue> RegistryStore::value(int64_t key, const QString &name)
{
    if (key == 0 || !openForReading())
        return std::nullopt;
    Statement q(prepare(GetValue, "SELECT name, type, data FROM reg_values WHERE key=?1 AND folded=?2"));
    if (!q)
        return std::nullopt;
    q.bind(1, key);
    q.bind(2, folded(name));
    if (q.step() != SQLITE_ROW)
        return std::nullopt;
    // The type column is read as int64 and narrowed back to the uint32 it was written from.
    return RegValue{q.text(0), uint32_t(q.int64(1)), q.blob(2)};
}

QStringList RegistryStore::subkeyNames(int64_t key)
{
    QStringList names;
    if (key == 0 || !openForReading())
        return names;
    // Sorting by the folded name puts "beta" before "Gamma", although by raw name 'G' sorts before
    // 'b'.
    Statement q(prepare(ListChildren, "SELECT name FROM reg_keys WHERE parent=?1 ORDER BY folded, id"));
    if (!q)
        return names;
    q.bind(1, key);
    while (q.step() == SQLITE_ROW)
        names.append(q.text(0));
    return names;
}

std::vector<RegValue> RegistryStore::values(int64_t key)
{
    std::vector<RegValue> result;
    if (key == 0 || !openForReading())
        return result;
    // The upsert keeps the row id when it updates, so a rewritten value keeps its first position.
    Statement q(prepare(ListValues, "SELECT name, type, data FROM reg_values WHERE key=?1 ORDER BY id"));
    if (!q)
        return result;
    q.bind(1, key);
    while (q.step() == SQLITE_ROW)
        result.push_back(RegValue{q.text(0), uint32_t(q.int64(1)), q.blob(2)});
    return result;
}

QString RegistryStore::keyName(int64_t key)
{
    if (key == 0 || !openForReading())
        return {};
    Statement q(prepare(KeyName, "SELECT name FROM reg_keys WHERE id=?1"));
    if (!q)
        return {};
    q.bind(1, key);
    return q.step() == SQLITE_ROW ? q.text(0) : QString();
}

// ---- writes -----------------------------------------------------------------------------

int64_t RegistryStore::createKey(int64_t parent, const QStringList &components, int *failedComponent)
{
    // Declared outside the lambda so that the catch can report how far the loop got.
    int index = 0;
    int64_t id = parent;
    try {
        transaction([&] {
            // Checked inside the transaction, so the parent cannot vanish between the check and
            // the inserts.
            if (!keyExists(parent))
                fail("the parent key no longer exists");
            // Checked before anything is created: a parent at depth 510 with 3 components gives
            // 513 and throws.
            if (depth(parent) + components.size() > MaxDepth)
                throw RegistryStoreError("a key path is limited to " + std::to_string(MaxDepth) + " levels below its hive");
            for (; index < components.size(); ++index) {
                const QString &part = components[index];
                if (part.isEmpty() || part.size() > MaxKeyNameLength || part.contains(u'\\'))
                    throw RegistryStoreError("invalid key name");
                {
                    // The inner braces end this statement's scope, resetting it, before the insert
                    // runs; an existing level is reused rather than created.
                    Statement q(prepare(FindChild, "SELECT id FROM reg_keys WHERE parent=?1 AND folded=?2"));
                    q.bind(1, id);
                    q.bind(2, folded(part));
                    if (q.step() == SQLITE_ROW) {
                        id = q.int64(0);
                        continue;
                    }
                }
                Statement ins(prepare(InsertKey, "INSERT INTO reg_keys(parent, name, folded) VALUES(?1, ?2, ?3)"));
                if (!ins)
                    fail("cannot prepare a key insert");
                ins.bind(1, id);
                ins.bind(2, part);
                ins.bind(3, folded(part));
                if (ins.step() != SQLITE_DONE)
                    fail("cannot create a key");
                // The new row's id becomes the parent for the next component.
                id = sqlite3_last_insert_rowid(m_db);
            }
        });
    } catch (...) {
        if (failedComponent)
            *failedComponent = std::min<int>(index, int(components.size()) - 1);
        throw;
    }
    return id;
}

void RegistryStore::setValue(int64_t key, const RegValue &v)
{
    // Counted in UTF-16 code units.
    if (v.name.size() > 16383)
        throw RegistryStoreError("value name too long");
    transaction([&] {
        Statement q(prepare(UpsertValue,
                            "INSERT INTO reg_values(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
                            "ON CONFLICT(key, folded) DO UPDATE SET type=excluded.type, data=excluded.data"));
        if (!q)
            fail("cannot prepare a value write");
        q.bind(1, key);
        q.bind(2, v.name);
        q.bind(3, folded(v.name));
        q.bind(4, int64_t(v.type));
        // A null QByteArray would bind SQL NULL and break the NOT NULL column, so it is bound as a
        // zero-length blob instead.
        q.bindBlob(5, v.data.isNull() ? QByteArray("", 0) : v.data);
        if (q.step() != SQLITE_DONE)
            fail("cannot write a value"); // also when the key was deleted meanwhile
    });
}

bool RegistryStore::deleteValue(int64_t key, const QString &name)
{
    bool deleted = false;
    transaction([&] {
        Statement q(prepare(DeleteValueSlot, "DELETE FROM reg_values WHERE key=?1 AND folded=?2"));
        if (!q)
            fail("cannot prepare a value delete");
        q.bind(1, key);
        q.bind(2, folded(name));
        if (q.step() != SQLITE_DONE)
            fail("cannot delete a value");
        // Deleting a value that does not exist is not an error: no rows change, so the result is
        // false.
        deleted = sqlite3_changes(m_db) > 0;
    });
    return deleted;
}

void RegistryStore::deleteKey(int64_t key)
{
    // Works because the hive ids equal their rows in reg_keys.
    if (key == LocalMachine || key == ClassesRoot)
        throw RegistryStoreError("a hive cannot be deleted");
    transaction([&] {
        // Deepest keys first, one at a time, so that no delete has anything left to cascade to:
        // a cascade is one level of trigger recursion per level of keys, which SQLite stops at
        // 1000 levels.
        std::vector<int64_t> subtree;
        {
            // Lists the key at depth 0, its children at 1, and so on. Sorting by depth descending
            // deletes grandchildren before children and the key last.
            Statement q(prepare(ListSubtree,
                                "WITH RECURSIVE tree(id, depth) AS (SELECT id, 0 FROM reg_keys WHERE id=?1 "
                                "UNION ALL SELECT k.id, t.depth+1 FROM reg_keys k JOIN tree t ON k.parent=t.id) "
                                "SELECT id FROM tree ORDER BY depth DESC"));
            if (!q)
                fail("cannot prepare a key delete");
            q.bind(1, key);
            int rc;
            while ((rc = q.step()) == SQLITE_ROW)
                subtree.push_back(q.int64(0));
            if (rc != SQLITE_DONE)
                fail("cannot delete a key");
        }
        // An empty list means the id matched no row.
        if (subtree.empty())
            throw RegistryStoreError("the key no longer exists");
        for (const int64_t id : subtree) {
            Statement q(prepare(DeleteKeySlot, "DELETE FROM reg_keys WHERE id=?1"));
            if (!q)
                fail("cannot prepare a key delete");
            q.bind(1, id);
            if (q.step() != SQLITE_DONE)
                fail("cannot delete a key");
        }
    });
}

int RegistryStore::depth(int64_t key)
{
    // Walks up the parent links from the key. For HKLM\A\B the rows are (B,0), (A,1) and (1,2),
    // stopping at the hive whose parent is NULL, so max gives 2. A missing key yields only its
    // seed row, so 0.
    Statement q(prepare(KeyDepth,
                        "WITH RECURSIVE up(id, depth) AS (SELECT ?1, 0 "
                        "UNION ALL SELECT k.parent, u.depth+1 FROM reg_keys k JOIN up u ON k.id=u.id "
                        "WHERE k.parent IS NOT NULL) SELECT max(depth) FROM up"));
    if (!q)
        fail("cannot prepare a key depth query");
    q.bind(1, key);
    if (q.step() != SQLITE_ROW)
        fail("cannot read a key's depth");
    return int(q.int64(0));
}

} // namespace quorvane

#include "automation/ScopedOverride.h"
#include "platform/RegEntry.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>


namespace quorvane {
namespace {

class RegistryStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("registry.sqlite"));

    // Rows counted behind the store's back.
    int64_t count(const char *table)
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *stmt = nullptr;
        const QByteArray sql = QByteArray("SELECT count(*) FROM ") + table;
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        const int64_t n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return n;
    }
};

QStringList levels(int n, const QString &name = QStringLiteral("k"))
{
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts.append(name);
    return parts;
}

TEST_F(RegistryStoreTest, KeysAreAtMost512LevelsBelowTheirHive)
{
    RegistryStore store(path);
    const int64_t deepest = store.createKey(RegistryStore::LocalMachine, levels(512));
    EXPECT_THROW(store.createKey(RegistryStore::LocalMachine, levels(513)), RegistryStoreError);
    EXPECT_THROW(store.createKey(deepest, levels(1)), RegistryStoreError);
    const int64_t middle = *store.findKey(RegistryStore::LocalMachine, levels(500).join(u'\\'));
    EXPECT_NO_THROW(store.createKey(middle, levels(12, QStringLiteral("other"))));
    EXPECT_THROW(store.createKey(middle, levels(13, QStringLiteral("other"))), RegistryStoreError);
}

// Stores written before the depth limit may hold deeper keys; they must still go away whole.
TEST_F(RegistryStoreTest, DeletesKeysDeeperThanAnyRecursionLimit)
{
    RegistryStore store(path);
    const int64_t top = store.createKey(RegistryStore::LocalMachine, {QStringLiteral("Top")});
    store.createKey(RegistryStore::LocalMachine, {QStringLiteral("Keep")});
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 3000) "
                               "INSERT INTO reg_keys(id, parent, name, folded) "
                               "SELECT 1000+i, CASE i WHEN 1 THEN (SELECT id FROM reg_keys WHERE folded='top') "
                               "ELSE 999+i END, 'k', 'k' FROM n;"
                               "INSERT INTO reg_values(key, name, folded, type, data) VALUES(4000, 'v', 'v', 1, x'00');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    ASSERT_EQ(count("reg_keys"), 2 + 2 + 3000);
    ASSERT_NO_THROW(store.deleteKey(top));
    EXPECT_EQ(count("reg_keys"), 3);
    EXPECT_EQ(count("reg_values"), 0);
    EXPECT_TRUE(store.findKey(RegistryStore::LocalMachine, u"Keep").has_value());
}

// The store's creation meets another process that is setting the same new file up: it waits
// for it under the busy timeout instead of failing.
TEST_F(RegistryStoreTest, CreationWaitsForAnotherConnectionSettingTheFileUp)
{
    int round = 0;
    for (const char *hold : {"BEGIN IMMEDIATE", "BEGIN; SELECT count(*) FROM sqlite_master", "BEGIN EXCLUSIVE"}) {
        const QString path = dir.filePath(QStringLiteral("new%1.sqlite").arg(++round));
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "PRAGMA user_version=0", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, hold, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
        RegistryStore store(path);
        EXPECT_NO_THROW(store.createKey(RegistryStore::LocalMachine, {QStringLiteral("k")})) << hold;
        release.join();
        sqlite3_close(other);
    }
}

// A library never picks a store itself: with none installed it fails and says so, even when
// QUORVANE_REGISTRY is set; the program default is what a main installs.
TEST_F(RegistryStoreTest, OnlyTheInstalledStoreIsUsed)
{
    qputenv("QUORVANE_REGISTRY", path.toUtf8());
    {
        const ScopedOverride<QString> none(RegistryStore::installedPath(), QString());
        try {
            RegEntry entry;
            ADD_FAILURE() << "a store was used although none is installed";
        } catch (const RegistryStoreError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"no registry store is installed")) << e.what();
        }
        EXPECT_FALSE(QFile::exists(path));

        const auto installed = RegistryStore::installDefault();
        EXPECT_EQ(RegistryStore::installedPath(), path);
        RegEntry entry;
        entry.CreateKey(QStringLiteral("Installed"));
        EXPECT_EQ(RegistryStore::current()->path(), path);
    }
    qunsetenv("QUORVANE_REGISTRY");
    EXPECT_EQ(RegistryStore::defaultLocation(), RegistryStore::defaultPath());
    EXPECT_TRUE(QFile::exists(path));
}

// Stores named ":memory:..." live in memory, one per name: a run that installs a name of its
// own starts empty whatever an earlier run left under another name, and no file appears.
TEST_F(RegistryStoreTest, EachMemoryNameIsAStoreOfItsOwn)
{
    const QString first = QStringLiteral(":memory:") + dir.filePath(QStringLiteral("first"));
    const QString second = QStringLiteral(":memory:") + dir.filePath(QStringLiteral("second"));
    {
        const ScopedOverride<QString> installed(RegistryStore::installedPath(), first);
        const auto store = RegistryStore::current();
        EXPECT_EQ(store->problem(), QString());
        EXPECT_FALSE(store->findKey(RegistryStore::LocalMachine, u"Run"));
        const int64_t key = store->createKey(RegistryStore::LocalMachine, {QStringLiteral("Run")});
        store->setValue(key, {QStringLiteral("Count"), regtype::String, QByteArray("1", 2)});
        EXPECT_TRUE(RegistryStore::current()->findKey(RegistryStore::LocalMachine, u"Run"));
    }
    {
        const ScopedOverride<QString> installed(RegistryStore::installedPath(), second);
        EXPECT_FALSE(RegistryStore::current()->findKey(RegistryStore::LocalMachine, u"Run"));
        EXPECT_TRUE(RegistryStore::current()->subkeyNames(RegistryStore::LocalMachine).isEmpty());
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // Relative to the working directory, where a store taken for a file would have been made
    // (Qt's file classes would read a leading ":" as a resource).
    EXPECT_FALSE(std::filesystem::exists(QFile::encodeName(first).toStdString()))
        << "a file was created for a store in memory";
}

} // namespace
} // namespace quorvane

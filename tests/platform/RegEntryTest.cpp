/*
 * Tests RegEntry, which holds one key at a time in a hierarchical store (RegistryStore) of named,
 * typed values reached by backslash paths. A RegEntry opens or creates a key, reads and writes its
 * values, lists subkeys and values, and copies or deletes subtrees. Failures raise AutomationError
 * with a number, source and description. The fixture pairs a fresh TempRegistry with one RegEntry.
 * Other tests swap the store location with ScopedOverride, fill ClassesRoot directly for the
 * class-registration helpers, or start two writer processes on one store to check that no writes
 * are lost.
 */
#include "ChildProcess.h"
#include "TempRegistry.h"

#include "automation/AutomationError.h"
#include "automation/VariantArray.h"
#include "platform/RegEntry.h"
#include "platform/RegistryStore.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::TempRegistry;

// Runs `body` and checks that it raises exactly this automation error.
template <typename F>
void expectError(F &&body, int32_t number, const QString &source, const QString &description)
{
    // A normal return is itself a failure. An exception of any other type is not caught here and
    // escapes to the test framework.
    try {
        body();
        ADD_FAILURE() << "no error raised";
    } catch (const AutomationError &e) {
        EXPECT_EQ(e.number(), number);
        EXPECT_EQ(e.source(), source);
        EXPECT_EQ(e.description(), description);
    }
}

// Members are built in declaration order, so the temporary store exists before the entry is
// created. In reverse order, the entry goes before the store.
class RegEntryTest : public ::testing::Test {
protected:
    TempRegistry registry;
    RegEntry entry;
};

// ---- reading and writing values ---------------------------------------------------------

struct BooleanCase {
    const char *stored;
    bool expected;
};

class RegEntryBoolean : public RegEntryTest, public ::testing::WithParamInterface<BooleanCase> {};

TEST_P(RegEntryBoolean, ReadsStoredTextAsBoolean)
{
    entry.CreateKey(QStringLiteral("Flags"));
    entry.SetString(QStringLiteral("Flag"), QString::fromUtf8(GetParam().stored));
    EXPECT_EQ(entry.GetBoolean(QStringLiteral("Flag")), GetParam().expected) << GetParam().stored;
}

// Empty text, "0", and "no" or "false" in any case read as false. Any other non-empty text,
// including "-1" and "x", reads as true.
INSTANTIATE_TEST_SUITE_P(Texts, RegEntryBoolean,
                         ::testing::Values(BooleanCase{"Yes", true}, BooleanCase{"1", true},
                                           BooleanCase{"true", true}, BooleanCase{"x", true},
                                           BooleanCase{"-1", true}, BooleanCase{"", false},
                                           BooleanCase{"0", false}, BooleanCase{"no", false},
                                           BooleanCase{"No", false}, BooleanCase{"FALSE", false},
                                           BooleanCase{"fAlSe", false}));

// SetBoolean stores the words "true" and "false", which GetBoolean reads back through the same
// text rules.
TEST_F(RegEntryTest, SetBooleanStoresTrueAndFalseAsText)
{
    entry.CreateKey(QStringLiteral("Flags"));
    entry.SetBoolean(QStringLiteral("On"), true);
    entry.SetBoolean(QStringLiteral("Off"), false);
    EXPECT_EQ(entry.GetString(QStringLiteral("On")), u"true");
    EXPECT_EQ(entry.GetString(QStringLiteral("Off")), u"false");
    EXPECT_TRUE(entry.GetBoolean(QStringLiteral("On")));
    EXPECT_FALSE(entry.GetBoolean(QStringLiteral("Off")));
}

TEST_F(RegEntryTest, EmptyValueDeletesTheValue)
{
    entry.CreateKey(QStringLiteral("User"));
    entry.SetString(QStringLiteral("TouchMode"), QStringLiteral("1"));
    // Writing an empty string removes the value instead of storing "": QueryValues then finds
    // none.
    entry.SetString(QStringLiteral("TouchMode"), QString());
    EXPECT_EQ(entry.GetString(QStringLiteral("TouchMode")), u"");
    Variant values;
    EXPECT_EQ(entry.QueryValues(values), 0);
}

TEST_F(RegEntryTest, ReadLimitIs255BytesIncludingTheTerminator)
{
    entry.CreateKey(QStringLiteral("Long"));
    const QString fits(254, u'a');     // 254 characters + NUL = 255 bytes
    const QString tooLong(255, u'b');  // 256 bytes
    entry.SetString(QStringLiteral("Fits"), fits);
    entry.SetString(QStringLiteral("TooLong"), tooLong);
    entry.SetString(QStringLiteral("Long300"), QString(300, u'c'));
    EXPECT_EQ(entry.GetString(QStringLiteral("Fits")), fits);
    // A value past the limit reads as "" instead of being cut to 254 characters.
    EXPECT_EQ(entry.GetString(QStringLiteral("TooLong")), u"");
    EXPECT_EQ(entry.GetString(QStringLiteral("Long300")), u"");
    // The value is stored whole; only the read is limited.
    Variant values;
    ASSERT_EQ(entry.QueryValues(values), 3);
    // Index (1, 2) is the data row of the third value in writing order, which is "Long300".
    EXPECT_EQ(values.array().at(1, 2).toString(), QString(300, u'c'));
}

TEST_F(RegEntryTest, NamesCompareWithoutCaseAndKeepTheirSpelling)
{
    entry.CreateKey(QStringLiteral("Orlenda\\Settings"));
    entry.SetString(QStringLiteral("InstallDirectory"), QStringLiteral("/opt/q"));
    // The second write differs from the first only in case, so it overwrites the same value. The
    // first spelling stays, as the QueryValues check below shows.
    entry.SetString(QStringLiteral("INSTALLDIRECTORY"), QStringLiteral("/opt/r")); // same value
    EXPECT_EQ(entry.GetString(QStringLiteral("installdirectory")), u"/opt/r");
    EXPECT_TRUE(entry.TestKey(QStringLiteral("ORLENDA\\settings")));

    RegEntry parent;
    parent.OpenKey(QStringLiteral("orlenda"));
    QStringList keys;
    EXPECT_EQ(parent.Query(keys), 1);
    // The subkey is listed with the spelling used when it was created, not the spelling used to
    // open its parent.
    EXPECT_EQ(keys, QStringList{QStringLiteral("Settings")});
    Variant values;
    ASSERT_EQ(entry.QueryValues(values), 1);
    EXPECT_EQ(values.array().at(0, 0).toString(), u"InstallDirectory");
}

TEST_F(RegEntryTest, NonAsciiNamesFoldToo)
{
    entry.CreateKey(QStringLiteral("Größe"));
    entry.SetString(QStringLiteral("Ärger"), QStringLiteral("ü"));
    // Case folding covers "Ö" and "Ä"; "ß" appears unchanged in both spellings.
    EXPECT_TRUE(entry.TestKey(QStringLiteral("GRÖßE")));
    EXPECT_EQ(entry.GetString(QStringLiteral("ärger")), u"ü");
}

// The lookup tries the LanguageCode prefix plus the name first ("DEU" + "Caption" for 1031) and
// then the plain name. 1033 maps to "ENU", and with no "ENUCaption" stored it falls back to
// "Tolerance".
TEST_F(RegEntryTest, GetStringInternationalPrefersTheLanguageValue)
{
    entry.CreateKey(QStringLiteral("Tol"));
    entry.SetString(QStringLiteral("Caption"), QStringLiteral("Tolerance"));
    EXPECT_EQ(entry.GetStringInternational(QStringLiteral("Caption"), 1031).toString(), u"Tolerance");
    entry.SetString(QStringLiteral("DEUCaption"), QStringLiteral("Toleranz"));
    EXPECT_EQ(entry.GetStringInternational(QStringLiteral("Caption"), 1031).toString(), u"Toleranz");
    EXPECT_EQ(entry.GetStringInternational(QStringLiteral("Caption"), 1033).toString(), u"Tolerance");
    EXPECT_TRUE(entry.GetStringInternational(QStringLiteral("Caption"), 1031).isString());
}

// With no key held, reads give "" or false, writes and deletes do nothing, and nothing raises.
// Query leaves the caller's list as it was and returns 0, and QueryValues leaves the Variant empty
// instead of making an array.
TEST_F(RegEntryTest, WithoutAKeyEveryMemberDoesNothing)
{
    EXPECT_EQ(entry.KeyHandle(), 0);
    EXPECT_EQ(entry.GetString(QStringLiteral("x")), u"");
    EXPECT_FALSE(entry.GetBoolean(QStringLiteral("x")));
    entry.SetString(QStringLiteral("x"), QStringLiteral("y"));
    entry.DeleteValue(QStringLiteral("x"));
    entry.DeleteKey(QStringLiteral("x"));
    entry.Copy(QStringLiteral("x"));
    QStringList keys{QStringLiteral("kept")};
    EXPECT_EQ(entry.Query(keys), 0);
    EXPECT_EQ(keys.size(), 1);
    Variant values;
    EXPECT_EQ(entry.QueryValues(values), 0);
    EXPECT_TRUE(values.isEmpty());
    // Nothing was written, so the store was never created.
    EXPECT_FALSE(QFileInfo::exists(registry.path()));
}

// ---- keys -------------------------------------------------------------------------------

TEST_F(RegEntryTest, CreateKeyCreatesEveryLevelAndHoldsTheLast)
{
    EXPECT_FALSE(entry.TestKey(QStringLiteral("A")));
    // Every missing level on the path is created, and the entry then holds the deepest one.
    entry.CreateKey(QStringLiteral("A\\B\\C"));
    EXPECT_NE(entry.KeyHandle(), 0);
    EXPECT_TRUE(entry.TestKey(QStringLiteral("A")));
    EXPECT_TRUE(entry.TestKey(QStringLiteral("A\\B")));
    EXPECT_TRUE(entry.TestKey(QStringLiteral("A\\B\\C")));
    entry.SetString(QStringLiteral("v"), QStringLiteral("1"));

    RegEntry other;
    other.OpenKey(QStringLiteral("A\\B\\C"));
    // Handles name keys in the store, so two entries on the same key see the same value.
    EXPECT_EQ(other.KeyHandle(), entry.KeyHandle());
    EXPECT_EQ(other.GetString(QStringLiteral("v")), u"1");
    // Creating an existing key opens it.
    other.CreateKey(QStringLiteral("A\\B\\C"));
    EXPECT_EQ(other.KeyHandle(), entry.KeyHandle());
}

TEST_F(RegEntryTest, OpenKeyOfAMissingKeyRaises5001AndHoldsNothing)
{
    entry.CreateKey(QStringLiteral("Present"));
    ASSERT_NE(entry.KeyHandle(), 0);
    // The failed open releases the key held before it. The message gives the path as seen from the
    // store root, not as passed.
    expectError([&] { entry.OpenKey(QStringLiteral("Missing\\Key")); }, 5001,
                QStringLiteral("RegEntry.OpenInternal"),
                QStringLiteral("Unable to open key: SOFTWARE\\Kestrane\\Missing\\Key"));
    EXPECT_EQ(entry.KeyHandle(), 0);
}

TEST_F(RegEntryTest, CreateKeyOpensTheSameKeyWhateverEmptyLevelsThePathHas)
{
    entry.CreateKey(QStringLiteral("A\\B"));
    const int64_t key = entry.KeyHandle();
    ASSERT_NE(key, 0);
    // Doubled, leading and trailing backslashes are ignored, and so is case ("b"), so each
    // spelling reaches the key created first.
    for (const char *spelling : {"A\\\\B", "A\\B\\", "\\A\\B", "A\\\\\\b\\\\"}) {
        entry.CreateKey(QString::fromUtf8(spelling));
        EXPECT_EQ(entry.KeyHandle(), key) << spelling;
    }
    QStringList keys;
    entry.OpenKey(QStringLiteral("A"));
    // Only B is listed under A, so the odd spellings created no empty-named levels.
    EXPECT_EQ(entry.Query(keys), 1);
}

TEST_F(RegEntryTest, TestKeyLeavesTheHeldKeyAlone)
{
    entry.CreateKey(QStringLiteral("Held"));
    const int64_t held = entry.KeyHandle();
    // TestKey resolves its path from the root, so testing a missing key does not touch the held
    // one.
    EXPECT_FALSE(entry.TestKey(QStringLiteral("Nope")));
    EXPECT_TRUE(entry.TestKey(QStringLiteral("Held")));
    EXPECT_EQ(entry.KeyHandle(), held);
}

TEST(RegEntryStore, CreateKeyInAStoreThatCannotBeCreatedRaises5000)
{
    // For this scope the store is placed in a directory under /proc, where it cannot be created.
    const ScopedOverride<QString> unusable(RegistryStore::installedPath(),
                                           QStringLiteral("/proc/quorvane-no-such-dir/registry.sqlite"));
    RegEntry entry;
    // The message names only the first level, "SOFTWARE", and no key is held afterwards.
    expectError([&] { entry.CreateKey(QStringLiteral("A\\B")); }, 5000,
                QStringLiteral("RegEntry.CreateInternal"), QStringLiteral("Unable to create key: SOFTWARE"));
    EXPECT_EQ(entry.KeyHandle(), 0);
    // Reading the store that is not there gives nothing and raises nothing.
    EXPECT_FALSE(entry.TestKey(QStringLiteral("A")));
}

TEST_F(RegEntryTest, SetStringOnAKeyDeletedMeanwhileRaises5002)
{
    entry.CreateKey(QStringLiteral("Doomed\\Leaf"));
    RegEntry other;
    // A second entry deletes the leaf that the first one still holds. Writing through the stale
    // handle then raises 5002, and reading it gives "".
    other.OpenKey(QStringLiteral("Doomed"));
    other.DeleteKey(QStringLiteral("Leaf"));
    expectError([&] { entry.SetString(QStringLiteral("Value"), QStringLiteral("x")); }, 5002,
                QStringLiteral("RegEntry.SetValue"), QStringLiteral("Unable to set: Value"));
    EXPECT_EQ(entry.GetString(QStringLiteral("Value")), u"");
}

TEST_F(RegEntryTest, DeleteKeyRemovesTheWholeSubtree)
{
    entry.CreateKey(QStringLiteral("Top\\Mid\\Leaf"));
    entry.SetString(QStringLiteral("v"), QStringLiteral("1"));
    entry.CreateKey(QStringLiteral("Top\\Other"));
    entry.OpenKey(QStringLiteral("Top"));
    // DeleteKey's name is relative to the held key and compared without case. It removes the key
    // with all of its descendants but leaves siblings.
    entry.DeleteKey(QStringLiteral("mid"));
    EXPECT_FALSE(entry.TestKey(QStringLiteral("Top\\Mid\\Leaf")));
    EXPECT_FALSE(entry.TestKey(QStringLiteral("Top\\Mid")));
    EXPECT_TRUE(entry.TestKey(QStringLiteral("Top\\Other")));
    // Deleting a key that is gone raises 5001, with the relative name in the message.
    expectError([&] { entry.DeleteKey(QStringLiteral("Mid")); }, 5001,
                QStringLiteral("RegEntry.DeleteInternal"), QStringLiteral("Unable to open key: Mid"));
}

TEST_F(RegEntryTest, DeleteValueIgnoresMissingValues)
{
    entry.CreateKey(QStringLiteral("K"));
    entry.SetString(QStringLiteral("a"), QStringLiteral("1"));
    // Value names match without case, so "A" deletes "a". A missing value raises nothing.
    entry.DeleteValue(QStringLiteral("A"));
    entry.DeleteValue(QStringLiteral("never there"));
    EXPECT_EQ(entry.GetString(QStringLiteral("a")), u"");
}

// ---- enumeration ------------------------------------------------------------------------

TEST_F(RegEntryTest, QueryListsSubkeysAlphabeticallyWithoutCase)
{
    for (const char *name : {"beta", "Alpha", "gamma", "Delta"})
        entry.CreateKey(QStringLiteral("List\\") + QString::fromUtf8(name));
    // Deeper sits one level lower and must not appear among List's subkeys.
    entry.CreateKey(QStringLiteral("List\\beta\\Deeper"));
    entry.OpenKey(QStringLiteral("List"));
    QStringList keys{QStringLiteral("already here")};
    // Query appends to the list it is given and returns the list's full size: one earlier item
    // plus four subkeys.
    EXPECT_EQ(entry.Query(keys), 5); // the collection's count, earlier items included
    EXPECT_EQ(keys, (QStringList{QStringLiteral("already here"), QStringLiteral("Alpha"), QStringLiteral("beta"),
                                 QStringLiteral("Delta"), QStringLiteral("gamma")}));
}

TEST_F(RegEntryTest, QueryValuesGivesNamesAndDataInWritingOrder)
{
    entry.CreateKey(QStringLiteral("Vals"));
    entry.SetString(QStringLiteral("zeta"), QStringLiteral("1"));
    entry.SetString(QStringLiteral("alpha"), QStringLiteral("2"));
    entry.SetString(QStringLiteral("mid"), QStringLiteral("3"));
    // Rewriting under another case keeps the first position and the first spelling, so "zeta"
    // stays first and its data becomes "4".
    entry.SetString(QStringLiteral("ZETA"), QStringLiteral("4")); // rewriting keeps the place
    Variant values;
    ASSERT_EQ(entry.QueryValues(values), 3);
    const VariantArray &a = values.array();
    // The first index picks the row (0 name, 1 data, 2 unused). The second index picks the value
    // in writing order, so three values give bounds 0..2 in both dimensions.
    ASSERT_EQ(a.dimensions(), 2);
    EXPECT_EQ(a.lowerBound(1), 0);
    EXPECT_EQ(a.upperBound(1), 2);
    EXPECT_EQ(a.lowerBound(2), 0);
    EXPECT_EQ(a.upperBound(2), 2);
    const char *names[] = {"zeta", "alpha", "mid"};
    const char *data[] = {"4", "2", "3"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.at(0, i).toString(), QString::fromUtf8(names[i]));
        EXPECT_EQ(a.at(1, i).toString(), QString::fromUtf8(data[i]));
        EXPECT_TRUE(a.at(2, i).isString()); // an array of strings: the unused row holds ""
        EXPECT_EQ(a.at(2, i).toString(), u"");
    }
}

TEST_F(RegEntryTest, QueryValuesOfAKeyWithoutValues)
{
    // A key without values still yields an array: three rows by one column, all "", while the
    // count returned is 0.
    entry.CreateKey(QStringLiteral("Empty"));
    Variant values;
    EXPECT_EQ(entry.QueryValues(values), 0);
    ASSERT_TRUE(values.isArray());
    EXPECT_EQ(values.array().upperBound(2), 0);
    EXPECT_TRUE(values.array().at(0, 0).isString());
    EXPECT_EQ(values.array().at(0, 0).toString(), u"");
}

// ---- copy -------------------------------------------------------------------------------

TEST_F(RegEntryTest, CopyDuplicatesValuesAndSubkeysWithTheirTypes)
{
    entry.CreateKey(QStringLiteral("Src\\Sub\\Deep"));
    entry.SetString(QStringLiteral("d"), QStringLiteral("deep"));
    auto store = RegistryStore::current();
    // A DWORD value is written straight through the store, so the copy must carry a type other
    // than string.
    store->setValue(entry.KeyHandle(), RegValue{QStringLiteral("n"), regtype::Dword, QByteArray("\x07\0\0\0", 4)});
    entry.OpenKey(QStringLiteral("Src"));
    // The 300-character value is beyond what GetString can return, so it is checked through
    // QueryValues after the copy.
    entry.SetString(QStringLiteral("top"), QString(300, u'x')); // longer than a read can take
    const int64_t source = entry.KeyHandle();

    // The destination path is taken from the root, and the entry keeps holding the source key.
    entry.Copy(QStringLiteral("Dst\\Copy"));
    EXPECT_EQ(entry.KeyHandle(), source);

    RegEntry copy;
    copy.OpenKey(QStringLiteral("Dst\\Copy"));
    Variant values;
    ASSERT_EQ(copy.QueryValues(values), 1);
    EXPECT_EQ(values.array().at(1, 0).toString(), QString(300, u'x'));
    copy.OpenKey(QStringLiteral("Dst\\Copy\\Sub\\Deep"));
    EXPECT_EQ(copy.GetString(QStringLiteral("d")), u"deep");
    const auto dword = store->value(copy.KeyHandle(), QStringLiteral("n"));
    ASSERT_TRUE(dword.has_value());
    EXPECT_EQ(dword->type, regtype::Dword);
    EXPECT_EQ(dword->data, QByteArray("\x07\0\0\0", 4));
}

TEST_F(RegEntryTest, CopyIntoItsOwnSubtreeEnds)
{
    // Copying a key into its own child must end: the copy contains the old Child, but not the new
    // Again inside it.
    entry.CreateKey(QStringLiteral("Loop\\Child"));
    entry.OpenKey(QStringLiteral("Loop"));
    entry.Copy(QStringLiteral("Loop\\Child\\Again"));
    EXPECT_TRUE(entry.TestKey(QStringLiteral("Loop\\Child\\Again\\Child")));
    EXPECT_FALSE(entry.TestKey(QStringLiteral("Loop\\Child\\Again\\Child\\Again")));
}

// ---- automation class registrations --------------------------------------------------------

class RegEntryClasses : public RegEntryTest {
protected:
    // ClassesRoot gets two prog ids that point through Clsid to a CLSID entry. The first has a
    // local server and a type library; the second has only an in-process server. {C3} has no prog
    // id, so it must survive every removal.
    void SetUp() override
    {
        store = RegistryStore::current();
        add(QStringLiteral("Quorvane.Measure\\Clsid"), QStringLiteral("{C1}"));
        add(QStringLiteral("CLSID\\{C1}\\LocalServer32"), QStringLiteral("/opt/q/bin/quorvane-agent"));
        add(QStringLiteral("CLSID\\{C1}\\TypeLib"), QStringLiteral("{L1}"));
        add(QStringLiteral("TypeLib\\{L1}\\1.0"), QStringLiteral("Quorvane"));
        add(QStringLiteral("Other.Inproc\\Clsid"), QStringLiteral("{C2}"));
        add(QStringLiteral("CLSID\\{C2}\\InprocServer32"), QStringLiteral("/opt/q/lib/other.so"));
        add(QStringLiteral("CLSID\\{C3}\\LocalServer32"), QStringLiteral("/keep"));
    }
    void add(const QString &path, const QString &value)
    {
        // Every missing level is created, and the optional path from splitPath is used without a
        // check.
        const int64_t key = store->createKey(RegistryStore::ClassesRoot, *RegistryStore::splitPath(path));
        QByteArray data = value.toUtf8();
        data.append('\0');
        // The value has an empty name and stores UTF-8 text with a trailing NUL.
        store->setValue(key, RegValue{QString(), regtype::String, data});
    }
    bool exists(const QString &path) { return store->findKey(RegistryStore::ClassesRoot, path).has_value(); }

    std::shared_ptr<RegistryStore> store;
};

TEST_F(RegEntryClasses, GetServerPrefersTheLocalServer)
{
    // The prog id matches without case. The local server is returned when present, and the
    // in-process server otherwise.
    EXPECT_EQ(entry.GetServer(QStringLiteral("quorvane.measure")), u"/opt/q/bin/quorvane-agent");
    EXPECT_EQ(entry.GetServer(QStringLiteral("Other.Inproc")), u"/opt/q/lib/other.so");
    // An unknown or empty prog id gives "" and raises nothing.
    EXPECT_EQ(entry.GetServer(QStringLiteral("Not.There")), u"");
    EXPECT_EQ(entry.GetServer(QString()), u"");
}

TEST_F(RegEntryClasses, RemoveProgIDDeletesClassIdentifierAndLibrary)
{
    // The prog id key, its CLSID entry and the type library it names are deleted. Other
    // registrations and the TypeLib parent stay.
    entry.RemoveProgID(QStringLiteral("Quorvane.Measure"));
    EXPECT_FALSE(exists(QStringLiteral("Quorvane.Measure")));
    EXPECT_FALSE(exists(QStringLiteral("CLSID\\{C1}")));
    EXPECT_FALSE(exists(QStringLiteral("TypeLib\\{L1}")));
    EXPECT_TRUE(exists(QStringLiteral("CLSID\\{C2}")));
    EXPECT_TRUE(exists(QStringLiteral("TypeLib")));
}

TEST_F(RegEntryClasses, RemoveProgIDWithoutIdentifiersKeepsTheSharedTrees)
{
    // The prog id key is removed, but an empty class identifier leads to no deletion in CLSID.
    // Empty and unknown prog ids raise nothing.
    add(QStringLiteral("Broken.Class\\Clsid"), QString()); // an empty class identifier
    entry.RemoveProgID(QStringLiteral("Broken.Class"));
    entry.RemoveProgID(QString());
    entry.RemoveProgID(QStringLiteral("Not.There"));
    EXPECT_FALSE(exists(QStringLiteral("Broken.Class")));
    EXPECT_TRUE(exists(QStringLiteral("CLSID\\{C3}")));
    EXPECT_TRUE(exists(QStringLiteral("Quorvane.Measure")));
}

// ---- two processes ----------------------------------------------------------------------

constexpr int ValuesPerWriter = 150;

// The test runs only when started as a child with a role, which it uses as a value prefix. In a
// normal test run it is skipped.
TEST(RegistryChild, Writer)
{
    const QString role = test::childRole();
    if (role.isEmpty())
        GTEST_SKIP() << "runs as a child of RegistryProcesses";
    // The parent passes its temporary store's path to the children through the environment.
    const auto registry = RegistryStore::installDefault();
    RegEntry entry;
    for (int i = 0; i < ValuesPerWriter; ++i) {
        entry.CreateKey(QStringLiteral("Shared"));
        entry.SetString(role + QString::number(i), QString::number(i));
        // Read-modify-write of a shared subtree as well.
        entry.CreateKey(QStringLiteral("Shared\\") + role + u'\\' + QString::number(i % 10));
        entry.SetString(QStringLiteral("last"), QString::number(i));
    }
}

TEST(RegistryProcesses, TwoWritersAtOnceLoseNothing)
{
    TempRegistry registry;
    QProcessEnvironment env;
    env.insert(QStringLiteral("QUORVANE_REGISTRY"), registry.path());
    // Both writers run against the same store before the checks below.
    test::runChildren(QStringLiteral("RegistryChild.Writer"), {QStringLiteral("a"), QStringLiteral("b")}, env);
    RegEntry entry;
    entry.OpenKey(QStringLiteral("Shared"));
    Variant values;
    // Only values count here: the subkeys a and b under Shared are not values.
    EXPECT_EQ(entry.QueryValues(values), 2 * ValuesPerWriter);
    for (const QString &role : {QStringLiteral("a"), QStringLiteral("b")}) {
        for (int i = 0; i < ValuesPerWriter; ++i)
            EXPECT_EQ(entry.GetString(role + QString::number(i)), QString::number(i));
        QStringList keys;
        RegEntry sub;
        sub.OpenKey(QStringLiteral("Shared\\") + role);
        EXPECT_EQ(sub.Query(keys), 10);
    }
}

} // namespace
} // namespace quorvane

namespace quorvane {
namespace {

TEST(RegEntryStore, AStoreThatBecomesWritableWorksWithoutARestart)
{
    QTemporaryDir dir;
    // A file created at the path where the store's directory should go makes store creation fail.
    const QString blocked = dir.filePath(QStringLiteral("sub"));
    // A file where the store's directory should be: creating the store fails.
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ScopedOverride<QString> installed(RegistryStore::installedPath(), blocked + QStringLiteral("/registry.sqlite"));
    RegEntry entry;
    EXPECT_THROW(entry.CreateKey(QStringLiteral("A")), AutomationError);
    // With the file gone, the same entry creates the key, so store creation is tried again on each
    // call.
    QFile::remove(blocked);
    entry.CreateKey(QStringLiteral("A"));
    entry.SetString(QStringLiteral("v"), QStringLiteral("1"));
    EXPECT_EQ(entry.GetString(QStringLiteral("v")), u"1");
}

} // namespace
} // namespace quorvane

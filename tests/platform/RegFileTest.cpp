/*
 * Tests for RegFile, which imports .reg text into a RegistryStore and exports a key's subtree back
 * to text, and for the quorvane-reg command-line tool built on the same code. RegFileTest gives
 * each test a temporary registry and the current store. The first tests check how values and
 * deletions are parsed and that a bad file leaves the store untouched. Later tests round-trip data
 * through export and import, and cover UTF-16 input, byte order marks and size and depth limits.
 * RegToolTest starts the tool as a child process against a private SQLite file and checks its exit
 * codes (0 success, 1 failure, 2 usage error), its output and its error messages.
 */
#include "TempRegistry.h"

#include "platform/RegEntry.h"
#include "platform/RegFile.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace quorvane {
namespace {

// QUORVANE_SOURCE_DIR is a compile-time string macro, joined to the literal, so the sample is read
// from the source tree rather than from the build folder.
const QString SampleReg = QStringLiteral(QUORVANE_SOURCE_DIR "/resources/settings/sample.reg");

// Returns an empty array when the file cannot be opened. Importing that fails with the "empty"
// error, so a missing sample shows up as a failed import.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Members are constructed in declaration order, so `registry` exists before
// `RegistryStore::current()` is called to fill `store`.
class RegFileTest : public ::testing::Test {
protected:
    // Supplies a local Error when the caller passes none, so RegFile::import always receives a
    // writable pointer.
    bool import(const QByteArray &text, RegFile::Error *error = nullptr)
    {
        RegFile::Error ignored;
        return RegFile::import(*store, text, error ? error : &ignored);
    }
    // Yields nullopt when the key is absent, and otherwise whatever the store returns for that
    // name.
    std::optional<RegValue> value(RegistryStore::Hive hive, const QString &key, const QString &name)
    {
        const auto id = store->findKey(hive, key);
        return id ? store->value(*id, name) : std::nullopt;
    }

    test::TempRegistry registry;
    std::shared_ptr<RegistryStore> store = RegistryStore::current();
};

// One file exercises each value syntax: a CRLF version 5 header, a comment line, quoted strings
// with escapes, the default value "@", dword, hex with a line continuation, hex(7), and the HKCR
// abbreviation.
TEST_F(RegFileTest, ImportsEveryValueKind)
{
    ASSERT_TRUE(import("Windows Registry Editor Version 5.00\r\n\r\n"
                       "; comment\r\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Common]\r\n"
                       "\"InstallDirectory\"=\"/opt/q\"\r\n"
                       "@=\"default \\\"quoted\\\" \\\\ back\"\r\n"
                       "\"Count\"=dword:0000001a\r\n"
                       "\"Raw\"=hex:01,02,\\\r\n  ff\r\n"
                       "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
                       "[HKCR\\Quorvane.Measure\\Clsid]\r\n"
                       "@=\"{C1}\"\r\n"));
    const QString common = QStringLiteral("SOFTWARE\\Kestrane\\Common");
    RegEntry entry;
    // The test relies on OpenKey("Common") reaching the key written as
    // HKLM\SOFTWARE\Kestrane\Common.
    entry.OpenKey(QStringLiteral("Common"));
    EXPECT_EQ(entry.GetString(QStringLiteral("InstallDirectory")), u"/opt/q");
    EXPECT_EQ(entry.GetString(QString()), u"default \"quoted\" \\ back");
    // The dword is stored as four little-endian bytes: dword:0000001a becomes 1a 00 00 00.
    EXPECT_EQ(value(RegistryStore::LocalMachine, common, QStringLiteral("Count"))->data, QByteArray("\x1a\0\0\0", 4));
    EXPECT_EQ(value(RegistryStore::LocalMachine, common, QStringLiteral("Count"))->type, regtype::Dword);
    // "01,02,\" followed by "  ff" on the next line is joined into one list of three bytes, with
    // the indentation dropped.
    EXPECT_EQ(value(RegistryStore::LocalMachine, common, QStringLiteral("Raw"))->data, QByteArray("\x01\x02\xff"));
    const auto multi = value(RegistryStore::LocalMachine, common, QStringLiteral("Multi"));
    EXPECT_EQ(multi->type, regtype::MultiString);
    EXPECT_EQ(multi->data, QByteArray("a\0b\0\0", 5)); // UTF-16 in the file, UTF-8 in the store
    // String data in the store ends with a NUL, so "{C1}" takes five bytes.
    EXPECT_EQ(value(RegistryStore::ClassesRoot, QStringLiteral("Quorvane.Measure\\Clsid"), QString())->data, QByteArray("{C1}\0", 5));
}

TEST_F(RegFileTest, DeletesKeysAndValues)
{
    // Sets up A\B\C with two values, and D with no values.
    ASSERT_TRUE(import("REGEDIT4\n[HKLM\\SOFTWARE\\A\\B\\C]\n\"keep\"=\"1\"\n\"drop\"=\"2\"\n[HKLM\\SOFTWARE\\D]\n"));
    // "[-key]" deletes a subtree, "=-" deletes one value, and deleting a key that does not exist
    // is not an error.
    ASSERT_TRUE(import("REGEDIT4\n[-HKLM\\SOFTWARE\\A\\B]\n[HKLM\\SOFTWARE\\D]\n\"drop\"=-\n[-HKLM\\SOFTWARE\\Never\\There]\n"));
    // Deleting A\B also removes its child C, while the parent A below stays.
    EXPECT_FALSE(store->findKey(RegistryStore::LocalMachine, QStringLiteral("SOFTWARE\\A\\B")));
    EXPECT_TRUE(store->findKey(RegistryStore::LocalMachine, QStringLiteral("SOFTWARE\\A")));
    EXPECT_TRUE(store->findKey(RegistryStore::LocalMachine, QStringLiteral("SOFTWARE\\D")));
}

// One refused file: its text, the line the error must name (0 for errors about the whole file),
// and a substring the message must contain.
struct BadFile {
    const char *text;
    int line;
    const char *message;
};

class RegFileErrors : public RegFileTest, public ::testing::WithParamInterface<BadFile> {};

// Each bad file must fail, name the expected line and reason, and leave the seeded value and the
// absence of "New" exactly as they were.
TEST_P(RegFileErrors, NameTheLineAndChangeNothing)
{
    ASSERT_TRUE(import("REGEDIT4\n[HKLM\\SOFTWARE\\Kestrane\\Common]\n\"InstallDirectory\"=\"/before\"\n"));
    RegFile::Error error;
    EXPECT_FALSE(import(GetParam().text, &error));
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_TRUE(error.message.contains(QString::fromUtf8(GetParam().message))) << error.message.toStdString();
    RegEntry entry;
    entry.OpenKey(QStringLiteral("Common"));
    EXPECT_EQ(entry.GetString(QStringLiteral("InstallDirectory")), u"/before");
    EXPECT_FALSE(entry.TestKey(QStringLiteral("New")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegFileErrors,
    ::testing::Values(
        BadFile{"", 0, "empty"},
        BadFile{"REGEDIT5\n", 1, "header"},
        BadFile{"\n\nREGEDIT4\n\"a\"=\"b\"\n", 4, "before the first key"},
        BadFile{"REGEDIT4\n[HKLM\\SOFTWARE\\Kestrane\\New]\n[HKLM\\SOFTWARE\\Kestrane\\Common]\n\"InstallDirectory\"=\"/after\"\n\"x\"=\"unterminated\n", 5, "closing quote"},
        BadFile{"REGEDIT4\n[HKLM\\SOFTWARE\\Kestrane\\New]\n\"n\"=dword:123456789\n", 3, "dword"},
        BadFile{"REGEDIT4\n[HKLM\\SOFTWARE\\Kestrane\\New]\n\"n\"=dword:\n", 3, "dword"},
        BadFile{"REGEDIT4\n[HKLM\\SOFTWARE\\Kestrane\\New]\n\"n\"=hex:01,zz\n", 3, "invalid byte"},
        BadFile{"REGEDIT4\n[HKLM\\SOFTWARE\\Kestrane\\New]\n\"n\"=hex:01,\\", 3, "past the end"},
        BadFile{"REGEDIT4\n[HKLM\\SOFTWARE\\Kestrane\\New]\n\"n\"=text\n", 3, "expected a quoted string"},
        BadFile{"REGEDIT4\n[HKLM\\SOFTWARE\\Kestrane\\New]\n\"n\"\n", 3, "expected \"=\""},
        BadFile{"REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n", 2, "unknown hive"},
        BadFile{"REGEDIT4\n[HKLM\\SOFTWARE\\\\Kestrane]\n", 2, "invalid key"},
        BadFile{"REGEDIT4\n[HKLM\\SOFTWARE\\Kestrane\\New\n", 2, "must end"},
        BadFile{"REGEDIT4\n[-HKLM\\SOFTWARE\\Kestrane\\New]\n\"a\"=\"b\"\n", 3, "being deleted"},
        BadFile{"REGEDIT4\n[HKLM\\SOFTWARE\\Kestrane\\New]\n[-HKEY_LOCAL_MACHINE]\n", 3, "hive"},
        BadFile{"REGEDIT4\n[HKLM\\SOFTWARE\\Kestrane\\New]\njunk\n", 3, "expected a key"},
        // Text that is not UTF-8 is refused as a whole rather than decoded some other way.
        BadFile{"REGEDIT4\n\n[HKLM\\SOFTWARE\\Kestrane\\New]\n\"bad\"=\"\xff\xfe\xc3\x28\"\n\"ok\"=\"caf\xc3\xa9\"\n", 4,
                "line 4 is not valid UTF-8 (byte 8: 0xff)"},
        BadFile{"REGEDIT4\n[HKLM\\SOFTWARE\\Kestrane\\New]\n\"a\"=\"\xc3\"\n", 3, "byte 6: 0xc3"},
        BadFile{"REGEDIT4\n[HKLM\\SOFTWARE\\Kestrane\\New]\n\"a\"=\"b\"\n\xc3", 4, "byte 1: 0xc3"},
        BadFile{"REGEDIT4\n[HKLM\\SOFTWARE\\Kestrane\\New]\n\"a\"=\"\xed\xa0\x80\"\n", 3, "not valid UTF-8"}));

// Builds a key path of `levels` components below HKLM, each "\k", followed by one value, so the
// limit can be probed on both sides.
TEST_F(RegFileTest, KeysDeeperThan512LevelsAreRefused)
{
    auto deep = [](int levels) {
        QByteArray text = "REGEDIT4\n[HKLM";
        for (int i = 0; i < levels; ++i)
            text += "\\k";
        return text + "]\n\"v\"=\"1\"\n";
    };
    RegFile::Error error;
    EXPECT_TRUE(import(deep(512), &error)) << error.message.toStdString();
    EXPECT_FALSE(import(deep(513), &error));
    EXPECT_EQ(error.line, 2);
    EXPECT_TRUE(error.message.contains(u"512 levels")) << error.message.toStdString();
}

// Pads the file with a comment line of ';' and no final newline, so that it is exactly
// MaxFileBytes long. One more byte is over the limit.
TEST_F(RegFileTest, AFileLargerThanAnySettingsFileIsRefusedWhole)
{
    QByteArray text = "REGEDIT4\n[HKLM\\SOFTWARE\\Big]\n";
    text += QByteArray(RegFile::MaxFileBytes - text.size(), ';');
    RegFile::Error error;
    EXPECT_TRUE(import(text, &error)) << error.message.toStdString();
    EXPECT_FALSE(import(text + '\n', &error));
    EXPECT_EQ(error.line, 0);
    EXPECT_TRUE(error.message.contains(u"larger than 16 MiB")) << error.message.toStdString();
}

// ---- the sample configuration -------------------------------------------------------------

TEST_F(RegFileTest, SampleGivesAWorkingSetup)
{
    // Spot-checks that the shipped sample imports without error and fills the keys and values
    // these readers expect.
    RegFile::Error error;
    ASSERT_TRUE(import(readFile(SampleReg), &error)) << error.line << ": " << error.message.toStdString();
    RegEntry entry;
    entry.OpenKey(QStringLiteral("Users\\Operator"));
    EXPECT_EQ(entry.GetString(QStringLiteral("TouchMode")), u"QUALIFY");
    EXPECT_TRUE(entry.GetBoolean(QStringLiteral("ToleranceGuess")));
    // Every feature type needs a positive MinPoints and a non-empty Rows setting.
    for (const char *feature : {"Line", "Plane", "Circle", "Ellipse", "Cylinder", "Sphere", "Cone", "Width"}) {
        entry.OpenKey(QStringLiteral("Users\\Operator\\InspectionDefaults\\") + QString::fromUtf8(feature));
        EXPECT_GT(entry.GetString(QStringLiteral("MinPoints")).toInt(), 0) << feature;
        EXPECT_FALSE(entry.GetString(QStringLiteral("Rows")).isEmpty()) << feature;
    }
    entry.OpenKey(QStringLiteral("Users\\Operator\\InspectionDefaults\\Headings"));
    EXPECT_TRUE(entry.GetBoolean(QStringLiteral("FeatureName")));
    EXPECT_FALSE(entry.GetBoolean(QStringLiteral("IDData")));
    entry.OpenKey(QStringLiteral("Users\\Operator\\InspectionDefaults\\Columns"));
    EXPECT_EQ(entry.GetString(QStringLiteral("Bilateral")), u"A,N,P,M,D,O");
    entry.OpenKey(QStringLiteral("Orlenda\\Settings"));
    EXPECT_FALSE(entry.GetBoolean(QStringLiteral("Touchscreen")));
    EXPECT_FALSE(entry.GetString(QStringLiteral("InstallDirectory")).isEmpty());
    entry.OpenKey(QStringLiteral("Orlenda\\TolSchemes\\Current"));
    EXPECT_EQ(entry.GetString(QStringLiteral(".xx")), u"0.1");
    EXPECT_EQ(entry.GetString(QStringLiteral("BoltCircle")), u"2");
    entry.OpenKey(QStringLiteral("Common"));
    EXPECT_FALSE(entry.GetString(QStringLiteral("InstallDirectory")).isEmpty());
    EXPECT_FALSE(entry.GetString(QStringLiteral("StartupApp")).isEmpty());
}

// Exports the sample plus extra value kinds in both file forms, imports each export into a fresh
// store, and requires that export again gives the same text and identical values.
TEST_F(RegFileTest, ExportThenImportGivesBackTheSameSettings)
{
    ASSERT_TRUE(import(readFile(SampleReg)));
    // Adds a dword at its maximum, raw bytes including 00, a hex(2) value, a name written with a
    // backslash escape, and a default value.
    ASSERT_TRUE(import("REGEDIT4\n[HKLM\\SOFTWARE\\Kestrane\\Extra]\n\"n\"=dword:ffffffff\n\"b\"=hex:00,ff\n"
                       "\"e\"=hex(2):25,00,48,00,00,00\n\"two\\nlines\"=\"x\"\n@=\"d\"\n"));
    // A text with a line break can only travel as hex(1).
    store->setValue(*store->findKey(RegistryStore::LocalMachine, QStringLiteral("SOFTWARE\\Kestrane\\Extra")),
                    RegValue{QStringLiteral("ml"), regtype::String, QByteArray("a\nb\0", 4)});
    for (const bool regedit4 : {false, true}) {
        // The key is asked for in lower case; the check below shows that the export still writes
        // the spelling that is stored.
        const auto first = RegFile::exportKey(*store, RegistryStore::LocalMachine, QStringLiteral("software\\kestrane"), regedit4);
        ASSERT_TRUE(first.has_value());
        EXPECT_TRUE(first->contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Users\\Operator]\n\"TouchMode\"=\"QUALIFY\"\n"));

        // A second TempRegistry gives an empty store at its own path, separate from `store`.
        test::TempRegistry other;
        RegistryStore copy(other.path());
        RegFile::Error error;
        ASSERT_TRUE(RegFile::import(copy, *first, &error)) << error.line << ": " << error.message.toStdString();
        // Re-exporting the imported copy must reproduce the first text byte for byte, so the
        // export form is stable.
        EXPECT_EQ(RegFile::exportKey(copy, RegistryStore::LocalMachine, QStringLiteral("SOFTWARE\\Kestrane"), regedit4), first);
        const auto id = copy.findKey(RegistryStore::LocalMachine, QStringLiteral("SOFTWARE\\Kestrane\\Extra"));
        ASSERT_TRUE(id.has_value());
        // Compares the full value lists, type and raw bytes, not just what the export prints.
        EXPECT_EQ(copy.values(*id), store->values(*store->findKey(RegistryStore::LocalMachine, QStringLiteral("SOFTWARE\\Kestrane\\Extra"))));
    }
}

// A byte order mark is only one at the very start of a file; inside a value it is text like any
// other and must survive export and import in both file forms.
TEST_F(RegFileTest, AByteOrderMarkInsideAValueIsKept)
{
    // The string literal is split because "\xBF" followed by "d" in one literal would be read as a
    // single longer hex escape.
    ASSERT_TRUE(import("REGEDIT4\n[HKLM\\SOFTWARE\\Bom]\n@=\"\xEF\xBB\xBF" "d\"\n"));
    // The three BOM bytes are kept as data, followed by 'd' and the terminating NUL, five bytes in
    // all.
    const QByteArray stored("\xEF\xBB\xBF" "d\0", 5);
    const auto key = store->findKey(RegistryStore::LocalMachine, QStringLiteral("SOFTWARE\\Bom"));
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(store->value(*key, QString())->data, stored);
    // The same text with a line break travels as hex(1).
    store->setValue(*key, RegValue{QStringLiteral("ml"), regtype::String, QByteArray("\xEF\xBB\xBF" "a\nb\0", 7)});
    for (const bool regedit4 : {false, true}) {
        // Labels any failure inside the loop with the file form it occurred in.
        SCOPED_TRACE(regedit4 ? "REGEDIT4" : "version 5");
        const auto text = RegFile::exportKey(*store, RegistryStore::LocalMachine, QStringLiteral("SOFTWARE\\Bom"), regedit4);
        ASSERT_TRUE(text.has_value());
        test::TempRegistry other;
        RegistryStore copy(other.path());
        RegFile::Error error;
        ASSERT_TRUE(RegFile::import(copy, *text, &error)) << error.line << ": " << error.message.toStdString();
        const auto copied = copy.findKey(RegistryStore::LocalMachine, QStringLiteral("SOFTWARE\\Bom"));
        ASSERT_TRUE(copied.has_value());
        // The copy must hold both values, the BOM-led default and the multi-line one, with
        // identical bytes.
        EXPECT_EQ(copy.values(*copied), store->values(*key));
        EXPECT_EQ(RegFile::exportKey(copy, RegistryStore::LocalMachine, QStringLiteral("SOFTWARE\\Bom"), regedit4), text);
    }
}

// Names are stored as they were given: one that begins with U+FEFF is not the name without it,
// in the store, in an export and after importing that export.
TEST_F(RegFileTest, NamesBeginningWithAByteOrderMarkStayDistinct)
{
    // U+FEFF followed by "Users" and plain "Users" must be two different keys, and likewise the
    // two value names.
    const QString bom(QChar(0xFEFF));
    // createKey takes a hive or a parent key id plus a list of path components, and returns the
    // new key's id.
    const int64_t t = store->createKey(RegistryStore::LocalMachine, {QStringLiteral("T")});
    store->createKey(t, {QStringLiteral("Users")});
    store->createKey(t, {bom + QStringLiteral("Users")});
    store->setValue(t, RegValue{QStringLiteral("v"), regtype::String, QByteArray("a\0", 2)});
    store->setValue(t, RegValue{bom + QStringLiteral("v"), regtype::String, QByteArray("b\0", 2)});
    // Both subkeys are listed and neither absorbs the other. The list is compared in this exact
    // order.
    EXPECT_EQ(store->subkeyNames(t), (QStringList{QStringLiteral("Users"), bom + QStringLiteral("Users")}));
    EXPECT_EQ(store->keyName(*store->findKey(t, bom + QStringLiteral("Users"))), bom + QStringLiteral("Users"));
    ASSERT_EQ(store->values(t).size(), 2u);
    EXPECT_EQ(store->values(t)[1].name, bom + QStringLiteral("v"));

    for (const bool regedit4 : {false, true}) {
        SCOPED_TRACE(regedit4 ? "REGEDIT4" : "version 5");
        const auto text = RegFile::exportKey(*store, RegistryStore::LocalMachine, QStringLiteral("T"), regedit4);
        ASSERT_TRUE(text.has_value());
        // Exactly one line begins "v"=, so the BOM-prefixed name is not written as plain "v".
        EXPECT_EQ(text->count("\"v\"="), 1) << text->constData();
        EXPECT_EQ(text->count("[HKEY_LOCAL_MACHINE\\T\\Users]"), 1) << text->constData();
        test::TempRegistry other;
        RegistryStore copy(other.path());
        RegFile::Error error;
        ASSERT_TRUE(RegFile::import(copy, *text, &error)) << error.line << ": " << error.message.toStdString();
        const auto copied = copy.findKey(RegistryStore::LocalMachine, QStringLiteral("T"));
        ASSERT_TRUE(copied.has_value());
        EXPECT_EQ(copy.values(*copied), store->values(t));
        EXPECT_EQ(copy.subkeyNames(*copied), store->subkeyNames(t));
    }
}

// Encodes text as UTF-16LE behind the FF FE byte order mark. Each QChar is written low byte first,
// and lone surrogates are written unchanged, which lets a test build invalid UTF-16.
QByteArray utf16File(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Half a surrogate pair is to UTF-16 what a bad byte is to UTF-8: the file is refused as a whole.
TEST_F(RegFileTest, Utf16WithAnUnpairedSurrogateIsRefused)
{
    const QString head = QStringLiteral("Windows Registry Editor Version 5.00\r\n[HKLM\\SOFTWARE\\New]\r\n");
    struct Case {
        QString line;
        const char *message;
    };
    for (const Case &c : {Case{QStringLiteral("\"a\"=\"") + QChar(0xD800) + QStringLiteral("x\""), "byte 11: unpaired surrogate 0xd800"},
                          Case{QStringLiteral("\"") + QChar(0xDC00) + QStringLiteral("\"=\"x\""), "byte 3: unpaired surrogate 0xdc00"},
                          Case{QStringLiteral("\"a\"=\"x") + QChar(0xDBFF), "byte 13: unpaired surrogate 0xdbff"}}) {
        RegFile::Error error;
        EXPECT_FALSE(import(utf16File(head + c.line), &error));
        EXPECT_EQ(error.line, 3);
        EXPECT_TRUE(error.message.contains(QStringLiteral("line 3 is not valid UTF-16"))) << error.message.toStdString();
        EXPECT_TRUE(error.message.contains(QString::fromUtf8(c.message))) << error.message.toStdString();
        EXPECT_FALSE(store->findKey(RegistryStore::LocalMachine, QStringLiteral("SOFTWARE\\New")));
    }
    // A whole pair is text like any other.
    ASSERT_TRUE(import(utf16File(head + QStringLiteral("\"a\"=\"") + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral("\""))));
    // The whole pair is one code point above U+FFFF, stored as its four UTF-8 bytes plus the NUL.
    EXPECT_EQ(value(RegistryStore::LocalMachine, QStringLiteral("SOFTWARE\\New"), QStringLiteral("a"))->data,
              QByteArray("\xF0\x9F\x98\x80\0", 5));
}

TEST_F(RegFileTest, ReadsUtf16FilesWithByteOrderMark)
{
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Common]\r\n\"Größe\"=\"Maß\"\r\n");
    ASSERT_TRUE(import(utf16File(text)));
    RegEntry entry;
    entry.OpenKey(QStringLiteral("Common"));
    // The name is looked up with a lower-case first letter, so the match does not depend on case,
    // and the value keeps its non-ASCII characters.
    EXPECT_EQ(entry.GetString(QStringLiteral("größe")), u"Maß");
}

// ---- the command-line tool ----------------------------------------------------------------

struct ToolRun {
    int code;
    QByteArray out;
    QByteArray err;
};

// Each run starts the tool on the file named by `store`. Reassigning `store` in a test points
// every later run at a different database.
class RegToolTest : public ::testing::Test {
protected:
    // `unprivileged`: as a user that the permission bits bind (nobody, when this one is root).
    ToolRun run(const QStringList &args, const QByteArray &input = {}, bool unprivileged = false)
    {
        QProcess p;
        QString program = QStringLiteral(QUORVANE_REG_TOOL);
        QStringList arguments = QStringList{QStringLiteral("--store"), store} + args;
        // Root ignores permission bits. For such runs the tool is started through setpriv as uid
        // and gid 65534 with no supplementary groups, so that folder permissions take effect. A
        // non-root user is already bound by them.
        if (unprivileged && ::geteuid() == 0) {
            arguments.prepend(program);
            arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                    QStringLiteral("--clear-groups")} + arguments;
            program = QStringLiteral("setpriv");
        }
        p.start(program, arguments);
        EXPECT_TRUE(p.waitForStarted());
        // Closing stdin after writing lets a tool that reads "-" see end of input instead of
        // waiting.
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(30000));
        // A tool that crashes reports -1 rather than its raw exit code, so a crash never passes as
        // 0, 1 or 2.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(), p.readAllStandardError()};
    }

    QTemporaryDir dir;
    // Lives in the QTemporaryDir, so each test starts with no database file.
    QString store = dir.filePath(QStringLiteral("r.sqlite"));
};

TEST_F(RegToolTest, HelpAndUsageErrors)
{
    const ToolRun help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("Usage: quorvane-reg"));
    EXPECT_TRUE(help.err.isEmpty());
    // Each of these is a usage error: no command, an unknown command, query with no key, an
    // unknown option, a hive that is not accepted, add with data but no value name, and a dword
    // whose data is not a number.
    for (const QStringList &args : {QStringList{}, QStringList{QStringLiteral("frobnicate")},
                                    QStringList{QStringLiteral("query")}, QStringList{QStringLiteral("--bogus"), QStringLiteral("query"), QStringLiteral("HKLM")},
                                    QStringList{QStringLiteral("query"), QStringLiteral("HKEY_USERS\\x")},
                                    QStringList{QStringLiteral("add"), QStringLiteral("HKLM\\A"), QStringLiteral("--data"), QStringLiteral("x")},
                                    QStringList{QStringLiteral("add"), QStringLiteral("HKLM\\A"), QStringLiteral("--default"), QStringLiteral("--type"), QStringLiteral("REG_DWORD"), QStringLiteral("--data"), QStringLiteral("x")}}) {
        const ToolRun r = run(args);
        // Usage errors exit 2, print nothing on stdout, and prefix the message with the tool's
        // name.
        EXPECT_EQ(r.code, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains("quorvane-reg: ")) << r.err.constData();
    }
}

TEST_F(RegToolTest, AddQueryDelete)
{
    const QString key = QStringLiteral("HKLM\\SOFTWARE\\Kestrane\\Orlenda\\Settings");
    // Querying a key that does not exist yet fails with 1, not with a usage error.
    EXPECT_EQ(run({QStringLiteral("query"), key}).code, 1);
    EXPECT_EQ(run({QStringLiteral("add"), key, QStringLiteral("--value"), QStringLiteral("Touchscreen"), QStringLiteral("--data"), QStringLiteral("true")}).code, 0);
    // Type names are matched without regard to case, and dword data may be written in hex with a
    // 0x prefix.
    EXPECT_EQ(run({QStringLiteral("add"), key, QStringLiteral("--value"), QStringLiteral("Count"), QStringLiteral("--type"), QStringLiteral("reg_dword"), QStringLiteral("--data"), QStringLiteral("0x1A")}).code, 0);
    ToolRun r = run({QStringLiteral("query"), key});
    EXPECT_EQ(r.code, 0);
    // Values are listed in the order they were added. A dword is shown both as eight hex digits
    // and in decimal: 0x0000001a (26).
    EXPECT_EQ(r.out, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Orlenda\\Settings\n"
                     "    Touchscreen    REG_SZ    true\n"
                     "    Count    REG_DWORD    0x0000001a (26)\n");
    // With --value, only the data is printed, and the name matches in any case.
    r = run({QStringLiteral("query"), key, QStringLiteral("--value"), QStringLiteral("touchscreen")});
    EXPECT_EQ(r.out, "true\n");
    EXPECT_EQ(run({QStringLiteral("query"), QStringLiteral("HKLM\\SOFTWARE\\Kestrane"), QStringLiteral("--recursive")}).code, 0);
    // Deleting a value that does not exist fails with 1.
    EXPECT_EQ(run({QStringLiteral("delete"), key, QStringLiteral("--value"), QStringLiteral("Nope")}).code, 1);
    EXPECT_EQ(run({QStringLiteral("delete"), key, QStringLiteral("--value"), QStringLiteral("Count")}).code, 0);
    EXPECT_EQ(run({QStringLiteral("delete"), QStringLiteral("HKLM\\SOFTWARE\\Kestrane\\Orlenda")}).code, 0);
    EXPECT_EQ(run({QStringLiteral("query"), key}).code, 1);
    // Deleting a whole hive is refused as a usage error (2).
    EXPECT_EQ(run({QStringLiteral("delete"), QStringLiteral("HKLM")}).code, 2);
}

TEST_F(RegToolTest, ImportOfTheSampleThenExportRoundTrips)
{
    EXPECT_EQ(run({QStringLiteral("import"), SampleReg}).code, 0);
    // "-" as the export target writes the file to stdout. The tool writes the version 5 header
    // with LF, not CRLF.
    const ToolRun exported = run({QStringLiteral("export"), QStringLiteral("HKLM\\SOFTWARE\\Kestrane"), QStringLiteral("-")});
    ASSERT_EQ(exported.code, 0);
    EXPECT_TRUE(exported.out.startsWith("Windows Registry Editor Version 5.00\n"));

    store = dir.filePath(QStringLiteral("second.sqlite"));
    // Import reads the earlier export from stdin into a new, empty database.
    EXPECT_EQ(run({QStringLiteral("import"), QStringLiteral("-")}, exported.out).code, 0);
    const QString file = dir.filePath(QStringLiteral("again.reg"));
    // The key is spelled in a different case and with the long hive name, yet the exported file
    // must match the first export byte for byte.
    EXPECT_EQ(run({QStringLiteral("export"), QStringLiteral("HKEY_LOCAL_MACHINE\\software\\KESTRANE"), file}).code, 0);
    EXPECT_EQ(readFile(file), exported.out);
}

TEST_F(RegToolTest, ABadImportSaysWhichLineAndChangesNothing)
{
    ASSERT_EQ(run({QStringLiteral("import"), SampleReg}).code, 0);
    const QString bad = dir.filePath(QStringLiteral("bad.reg"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("REGEDIT4\n\n[-HKLM\\SOFTWARE\\Kestrane\\Common]\n[HKLM\\SOFTWARE\\Kestrane\\X]\n\"n\"=dword:nope\n");
    f.close();
    const ToolRun r = run({QStringLiteral("import"), bad});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("bad.reg:5:")) << r.err.constData();
    EXPECT_EQ(run({QStringLiteral("query"), QStringLiteral("HKLM\\SOFTWARE\\Kestrane\\Common")}).code, 0);
    // A file that does not exist is a failure (1), not a usage error.
    EXPECT_EQ(run({QStringLiteral("import"), dir.filePath(QStringLiteral("missing.reg"))}).code, 1);
}

// A store written before keys were limited to 512 levels may hold a chain far deeper. Listing
// or exporting it names every level on every line, which grows with the square of the depth:
// it is refused with a reason, while the levels within the limit still read and the chain can
// be deleted.
TEST_F(RegToolTest, KeysDeeperThanTheLimitInALegacyStoreAreRefusedNotWalked)
{
    ASSERT_EQ(run({QStringLiteral("add"), QStringLiteral("HKLM\\SOFTWARE\\Deep")}).code, 0);
    sqlite3 *db = nullptr;
    // Writes straight into the tool's SQLite tables, which bypasses the depth check that import
    // and add apply.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(store).constData(), &db), SQLITE_OK);
    // Generates ids 1001 to 2000 named 'k'. Row 1001 hangs under the key whose folded name is
    // 'deep'. Each later row i has parent 999+i, the id one below its own, giving a chain 1000
    // levels below Deep.
    ASSERT_EQ(sqlite3_exec(db,
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 1000) "
                           "INSERT INTO reg_keys(id, parent, name, folded) "
                           "SELECT 1000+i, CASE i WHEN 1 THEN (SELECT id FROM reg_keys WHERE folded='deep') "
                           "ELSE 999+i END, 'k', 'k' FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);

    const QString deep = QStringLiteral("HKLM\\SOFTWARE\\Deep");
    for (const QStringList &args : {QStringList{QStringLiteral("export"), deep, QStringLiteral("-")},
                                    QStringList{QStringLiteral("export"), deep, dir.filePath(QStringLiteral("deep.reg"))},
                                    QStringList{QStringLiteral("query"), deep, QStringLiteral("-r")}}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.code, 1) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains("more than 512 levels below their hive, below HKEY_LOCAL_MACHINE\\SOFTWARE\\Deep"))
            << r.err.constData();
    }
    // A refused export to a file leaves no partial file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("deep.reg"))));
    const ToolRun shallow = run({QStringLiteral("query"), deep});
    EXPECT_EQ(shallow.code, 0) << shallow.err.constData();
    // A query without -r lists only the key and its direct child, so it stays within the limit and
    // succeeds.
    EXPECT_EQ(shallow.out, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Deep\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Deep\\k\n");
    EXPECT_EQ(run({QStringLiteral("delete"), deep}).code, 0);
    // After the chain is deleted, exporting the parent works again.
    EXPECT_EQ(run({QStringLiteral("export"), QStringLiteral("HKLM\\SOFTWARE"), QStringLiteral("-")}).code, 0);
}

// A store whose folder this user cannot write (a machine's shared settings, read by a service
// account) still reads and exports; only writing is refused, saying why.
TEST_F(RegToolTest, AStoreInAFolderThatCannotBeWrittenReadsAndExports)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("shared")));
    store = dir.filePath(QStringLiteral("shared/r.sqlite"));
    ASSERT_EQ(run({QStringLiteral("import"), SampleReg}).code, 0);
    const ToolRun expected = run({QStringLiteral("export"), QStringLiteral("HKLM\\SOFTWARE\\Kestrane"), QStringLiteral("-")});
    ASSERT_EQ(expected.code, 0);
    // Read and execute only, for owner, user, group and others: the folders can be listed and
    // opened, but no file can be created in them.
    const auto readExecute = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::ExeUser
                             | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readExecute));
    ASSERT_TRUE(QFile::setPermissions(dir.filePath(QStringLiteral("shared")), readExecute));

    // The last argument `true` runs the tool as a user that these permissions bind, so a root test
    // run still exercises the read-only path.
    const ToolRun exported = run({QStringLiteral("export"), QStringLiteral("HKLM\\SOFTWARE\\Kestrane"), QStringLiteral("-")}, {}, true);
    EXPECT_EQ(exported.code, 0) << exported.err.constData();
    EXPECT_EQ(exported.out, expected.out);
    const ToolRun queried = run({QStringLiteral("query"), QStringLiteral("HKLM\\SOFTWARE\\Kestrane\\Users\\Operator"),
                                 QStringLiteral("--value"), QStringLiteral("TouchMode")}, {}, true);
    EXPECT_EQ(queried.code, 0) << queried.err.constData();
    EXPECT_EQ(queried.out, "QUALIFY\n");
    // A write is refused with 1, and the message explains why instead of failing later.
    const ToolRun added = run({QStringLiteral("add"), QStringLiteral("HKLM\\SOFTWARE\\X")}, {}, true);
    EXPECT_EQ(added.code, 1);
    EXPECT_TRUE(added.err.contains("cannot be written")) << added.err.constData();
    // 0x7700 sets read, write and execute for owner and user, restoring access so that the test
    // can list the folder and QTemporaryDir can remove it.
    QFile::setPermissions(dir.filePath(QStringLiteral("shared")), QFileDevice::Permissions(0x7700));
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7700));
    // The read-only runs left no extra file, such as a journal, beside the database.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("shared"))).entryList(QDir::Files), QStringList{QStringLiteral("r.sqlite")});
}

// A store that is there but cannot be used must say so, for reads and writes alike: "no such
// key" would send the user looking for a key that may well be in the file.
TEST_F(RegToolTest, AStoreThatCannotBeUsedSaysWhy)
{
    struct Case {
        const char *name;
        std::function<void(const QString &)> make;
        const char *reason;
    };
    const auto writeFile = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Three unusable stores: 5000 bytes of text, a valid store cut to 4608 bytes, and a directory
    // at the store's path.
    const std::vector<Case> cases{
        {"text", [&](const QString &path) { writeFile(path, QByteArray(5000, 'x')); }, "not a database"},
        {"truncated", [&](const QString &path) {
             // Builds a real store with the sample first, so that cutting it leaves a file that
             // starts as a database but is damaged.
             ASSERT_EQ(run({QStringLiteral("--store"), path, QStringLiteral("import"), SampleReg}).code, 0);
             ASSERT_TRUE(QFile::resize(path, 4096 + 512));
         }, "malformed"},
        {"directory", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); }, "is a directory"},
    };
    const QString key = QStringLiteral("HKLM\\SOFTWARE\\Kestrane");
    for (const Case &c : cases) {
        store = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".sqlite"));
        c.make(store);
        for (const QStringList &args : {QStringList{QStringLiteral("query"), key},
                                        QStringList{QStringLiteral("export"), key, QStringLiteral("-")},
                                        QStringList{QStringLiteral("add"), key + QStringLiteral("\\New")}}) {
            // Query, export and add must each exit with 1, give the specific reason, name the
            // store path, and never report "no such key".
            const ToolRun r = run(args);
            EXPECT_EQ(r.code, 1) << c.name << ' ' << args.join(u' ').toStdString();
            EXPECT_FALSE(r.err.contains("no such key")) << c.name << ": " << r.err.constData();
            EXPECT_TRUE(r.err.contains(c.reason)) << c.name << ": " << r.err.constData();
            EXPECT_TRUE(r.err.contains(store.toUtf8())) << c.name << ": " << r.err.constData();
        }
    }
}

TEST_F(RegToolTest, QueryPrintsTheStoredSpelling)
{
    ASSERT_EQ(run({QStringLiteral("add"), QStringLiteral("HKLM\\Software\\MixedCase\\Child")}).code, 0);
    // The lookup matches in any case, but the output uses the spelling given to add, with the hive
    // written out in full.
    const ToolRun r = run({QStringLiteral("query"), QStringLiteral("hklm\\SOFTWARE\\mixedcase")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "HKEY_LOCAL_MACHINE\\Software\\MixedCase\n"
                     "HKEY_LOCAL_MACHINE\\Software\\MixedCase\\Child\n");
}

} // namespace
} // namespace quorvane

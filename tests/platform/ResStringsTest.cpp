/*
 * Tests the localized text lookup. The fixture writes small string tables into a temporary program
 * directory, each named by a three-letter language code and a block number. It then drives
 * InitResStrings, SetResLanguage, GetResString and FormatResString against those tables. A
 * temporary registry lets the installation-directory fallback be set up. The lookup keeps state
 * between calls, so each fixture test initializes it in SetUp and shuts it down in TearDown. A
 * second group checks the tables shipped in the source tree: they must pass CheckStringTables,
 * hold every identifier the sources pass literally, and give every language each text the agent
 * uses.
 */
#include "TempRegistry.h"

#include "automation/AutomationError.h"
#include "automation/NumberLocale.h"
#include "automation/VariantArray.h"
#include "platform/Paths.h"
#include "platform/RegEntry.h"
#include "platform/ResStrings.h"
#include "platform/StringTableCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace quorvane {
namespace {

// The answer when neither a table nor a base text yields a text. An uninitialized lookup returns
// an empty string instead, so the two cases stay apart.
const QString NotFound = QStringLiteral("Error: Resource File Not Found");

// Parent directories are made first, so paths such as Bin/ENU112000.strings under a fresh
// temporary directory can be written. A failed ASSERT returns only from this helper, not from the
// calling test.
void writeTable(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// Each test starts with English selected and five tables: both blocks in English and in German,
// and only 41001 in French. The French 41000 block therefore has no base text.
class ResStringsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tables are searched in the program directory, so it must point at the temporary
        // directory before anything is read.
        SetProgramDirectory(program.path());
        table("ENU40000", "40000 = \"[40000 template %0%]\"\n40004 = \"OK\"\n");
        table("ENU41000", "41000 = \"Missing %0% here\"\n"
                          "41001 = \"Measure %0%\"\n"
                          "41026 = \"Step %1%: %0% (%1%)\"\n"
                          "41044 = \"Step %0% of %1% is %0%\"\n"
                          "41050 = \"%0%%1%%2%\"\n"
                          "41051 = \"\"\n");
        table("DEU41000", "41000 = \"Fehlt: %0%\"\n41001 = \"%0% messen\"\n");
        table("DEU40000", "40004 = \"OK\"\n");
        table("FRA41000", "41001 = \"Mesurer %0%\"\n"); // no base text
        // The order matters: initialize first, then select 1033, which the tests treat as the
        // English starting point.
        InitResStrings();
        SetResLanguage(1033);
    }
    void TearDown() override
    {
        // Clears the lookup state so the next test, including the ones without the fixture, starts
        // from nothing.
        ShutdownResStrings();
        SetProgramDirectory(QString());
    }
    void table(const char *name, const QByteArray &content)
    {
        // The name is the given stem plus the suffix StringTable::suffix() gives. The cache
        // expectations below show that suffix as .strings.
        writeTable(program.filePath(QString::fromUtf8(name) + StringTable::suffix()), content);
    }

    // Gives the RegEntry reads of the installation-directory fallback a registry to work against.
    test::TempRegistry registry;
    QTemporaryDir program;
};

// Runs without the fixture. After ShutdownResStrings every call answers with an empty string or a
// null pointer, never NotFound.
TEST(ResStringsState, EverythingIsEmptyBeforeInit)
{
    ShutdownResStrings();
    EXPECT_EQ(GetResString(41001), u"");
    EXPECT_EQ(FormatResString(41001, "x"), u"");
    EXPECT_EQ(GetResLibrary(41001), nullptr);
    // Selecting a language enables lookups as well.
    test::TempRegistry registry;
    SetResLanguage(1033);
    EXPECT_EQ(GetResString(41001), NotFound); // nothing to find in the test program's directory
    ShutdownResStrings();
}

// 41001 has different texts in English and German, so the switch to 1031 shows in the result.
// ResLanguageCode reports the three-letter code that starts table names.
TEST_F(ResStringsTest, LooksUpTextsOfTheCurrentLanguage)
{
    EXPECT_EQ(GetResString(40004), u"OK");
    EXPECT_EQ(GetResString(41001), u"Measure %0%");
    SetResLanguage(1031);
    EXPECT_EQ(GetResString(41001), u"%0% messen");
    EXPECT_EQ(ResLanguageCode(), u"DEU");
}

// SetResLanguage returns a value, and -1 selects PIG. The shipped tables use PIG as a
// pseudo-language whose texts are all bracketed.
TEST_F(ResStringsTest, LocaleZeroAndUnlistedLocalesAreEnglish)
{
    SetResLanguage(1031);
    SetResLanguage(0);
    EXPECT_EQ(ResLanguageCode(), u"ENU");
    SetResLanguage(1032); // Greek is not in the table
    EXPECT_EQ(ResLanguageCode(), u"ENU");
    EXPECT_TRUE(SetResLanguage(-1));
    EXPECT_EQ(ResLanguageCode(), u"PIG");
}

// Traced fallback: an identifier missing from its block's table, or present but empty, takes the
// block's base text (identifier rounded down to the thousand) with %0% filled by the identifier.
// So 41999 gives "Missing 41999 here". The base identifier itself comes back raw. Without a base
// text or a table, the answer is NotFound.
TEST_F(ResStringsTest, MissingTextsUseTheBlockTemplate)
{
    EXPECT_EQ(GetResString(41999), u"Missing 41999 here");
    EXPECT_EQ(GetResString(41051), u"Missing 41051 here"); // an empty text counts as missing
    EXPECT_EQ(GetResString(40100), u"[40000 template 40100]");
    EXPECT_EQ(GetResString(41000), u"Missing %0% here");
    SetResLanguage(1036);
    EXPECT_EQ(GetResString(41002), NotFound); // no base text in the French table
    EXPECT_EQ(GetResString(41000), NotFound);
    EXPECT_EQ(GetResString(112042), NotFound); // no table for the block at all
}

// The locale only picks the table read for the identifier. When that misses, as 41026 does in
// German, the template comes from the current language, and the current language is not changed.
TEST_F(ResStringsTest, AnExplicitLocaleReadsThatLanguageButFallsBackInTheCurrentOne)
{
    EXPECT_EQ(GetResString(41001, 1031), u"%0% messen");
    EXPECT_EQ(GetResString(41026, 1031), u"Missing 41026 here"); // template of the current language
    EXPECT_EQ(ResLanguageCode(), u"ENU");
}

// 41002 misses in German and takes its template from DEU41000 again. So only two tables are
// cached, listed in order of first use.
TEST_F(ResStringsTest, TablesAreCachedByNameUntilTheLanguageChanges)
{
    SetResLanguage(1031);
    GetResString(41001);
    GetResString(40004);
    GetResString(41002);
    EXPECT_EQ(ResLibraryCache(), (QStringList{QStringLiteral("/DEU41000.strings"), QStringLiteral("/DEU40000.strings")}));

    // A cached table is not read again.
    QFile::remove(program.filePath(QStringLiteral("DEU41000.strings")));
    // The file is gone, so this text can only come from memory.
    EXPECT_EQ(GetResString(41001), u"%0% messen");
    SetResLanguage(1031);
    EXPECT_EQ(GetResString(41001), u"%0% messen");
    EXPECT_EQ(ResLibraryCache().size(), 2);

    // Changing the language empties the cache. Coming back to German must read the file again, and
    // since it was removed the lookup gives NotFound.
    SetResLanguage(1036);
    EXPECT_TRUE(ResLibraryCache().isEmpty());
    SetResLanguage(1031);
    EXPECT_EQ(GetResString(41001), NotFound);
    EXPECT_TRUE(ResLibraryCache().isEmpty()); // a table that was not found is not cached
}

// The 112000 block has no table in the program directory. Once the Common key names an
// installation directory, its Bin subdirectory is searched. The registry is consulted again on the
// second call, so the value need not exist at initialization.
TEST_F(ResStringsTest, FallsBackToTheInstallationBinDirectory)
{
    QTemporaryDir install;
    writeTable(install.filePath(QStringLiteral("Bin/ENU112000.strings")), "112042 = \"Touch Mode\"\n");
    EXPECT_EQ(GetResString(112042), NotFound);
    RegEntry common;
    common.CreateKey(QStringLiteral("Common"));
    common.SetString(QStringLiteral("InstallDirectory"), install.path());
    EXPECT_EQ(GetResString(112042), u"Touch Mode");
}

TEST_F(ResStringsTest, RegistryErrorsReachTheCaller)
{
    // Points the installed store at a directory that does not exist, so opening the registry fails
    // when the fallback needs it.
    const ScopedOverride<QString> unusable(RegistryStore::installedPath(),
                                           QStringLiteral("/proc/quorvane-no-such-dir/registry.sqlite"));
    try {
        GetResString(112042);
        ADD_FAILURE() << "no error raised";
    } catch (const AutomationError &e) {
        EXPECT_EQ(e.number(), 5000);
        EXPECT_EQ(e.source(), u"RegEntry.CreateInternal");
    }
}

TEST_F(ResStringsTest, LongTextsAreCutAndNulEndsATextEarly)
{
    // Rewrites the English 40000 table after initialization. Nothing was looked up yet in this
    // test, so the new content is what gets read and cached.
    table("ENU40000", "40000 = \"[template %0%]\"\n40001 = \"" + QByteArray(2000, 'x') + "\"\n40002 = \"before"
                          + QByteArray(1, '\0') + "after\"\n40005 = \"" + QByteArray(1, '\0') + "after\"\n");
    // A 2000-character text comes back as its first 1023 characters.
    EXPECT_EQ(GetResString(40001), QString(1023, u'x'));
    EXPECT_EQ(GetResString(40002), u"before");
    // A text that was found is what it holds up to the NUL, even when that is nothing.
    EXPECT_EQ(GetResString(40005), u"");
}

// ---- FormatResString --------------------------------------------------------------------

TEST_F(ResStringsTest, FormatFillsPlaceholdersInOrder)
{
    // Arguments replace %0%, %1% and so on by position. Placeholders without an argument stay, and
    // with no arguments at all the text is returned unchanged.
    EXPECT_EQ(FormatResString(41001, "Circle"), u"Measure Circle");
    EXPECT_EQ(FormatResString(41044, 3), u"Step 3 of %1% is 3"); // %1% stays without a second argument
    EXPECT_EQ(FormatResString(41044, 3, 7), u"Step 3 of 7 is 3");
    // Quotes in an argument are inserted as they are, and an int16_t argument formats like any
    // integer.
    EXPECT_EQ(FormatResString(41026, QStringLiteral("5001: \"gone\""), int16_t(2)), u"Step 2: 5001: \"gone\" (2)");
    EXPECT_EQ(FormatResString(41001), u"Measure %0%");
}

TEST_F(ResStringsTest, FormatReplacesLikeReplaceAll)
{
    // A later placeholder's pass sees the text an earlier one inserted; the same pass does not.
    EXPECT_EQ(FormatResString(41050, "%1%", "x", "y"), u"xxy");
    // Trace for the text "%0%%1%%2%" with "%0%", "%2%", "z": the %0% pass yields the same text
    // (its own insert is not rescanned). The %1% pass gives "%0%%2%%2%", and the %2% pass replaces
    // both to give "%0%zz".
    EXPECT_EQ(FormatResString(41050, "%0%", "%2%", "z"), u"%0%zz");
    // Only %n% with one digit is a placeholder; case and spacing matter.
    table("ENU40000", "40003 = \"%0 % %00% %0%%0%\"\n");
    // "%0 %" has a space and "%00%" contains no "%0%", so only the last two are filled.
    EXPECT_EQ(FormatResString(40003, "a"), u"%0 % %00% aa");
}

TEST_F(ResStringsTest, FormatConvertsArgumentsAndSkipsThoseWithoutText)
{
    // Pins the decimal point so that 2.5 converts as "2.5" whatever the machine's locale.
    const NumberLocale::Scope pointDecimal(NumberLocale(u'.', u',')); // arguments become CStr text
    EXPECT_EQ(FormatResString(41044, 2.5, true), u"Step 2.5 of True is 2.5");
    // A Null argument is skipped and leaves %0% in place. An Empty one fills %1% with nothing.
    EXPECT_EQ(FormatResString(41044, Variant::null(), Variant()), u"Step %0% of  is %0%");
    // An array and Nothing are skipped as well.
    EXPECT_EQ(FormatResString(41044, Variant(VariantArray{1, 2}), Variant::nothing()), u"Step %0% of %1% is %0%");
    // A skipped argument does not shift positions: 4 still fills %1%.
    EXPECT_EQ(FormatResString(41044, Variant::missing(), 4), u"Step %0% of 4 is %0%");
}

TEST_F(ResStringsTest, MissingTextsFormatTheirIdentifierIntoTheTemplate)
{
    // The template's %0% is already filled with the identifier, so the argument has nothing left
    // to replace.
    EXPECT_EQ(FormatResString(41777, "ignored"), u"Missing 41777 here");
}

} // namespace
} // namespace quorvane

namespace quorvane {
namespace {

// ---- the shipped tables -----------------------------------------------------------------

const QString ShippedTables = QStringLiteral(QUORVANE_SOURCE_DIR "/resources/strings");

TEST(ShippedStringTables, AreSoundInEveryLanguage)
{
    // Requiring at least one 40000 table keeps an empty or wrong directory from passing with no
    // problems reported.
    const QStringList problems = CheckStringTables(ShippedTables, AgentResourceIds());
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    const QStringList languages = QDir(ShippedTables).entryList({QStringLiteral("???40000.strings")});
    EXPECT_GE(languages.size(), 1);
}

// Every identifier a GetResString or FormatResString call of the sources names literally.
std::set<int32_t> identifiersUsedBySources()
{
    std::set<int32_t> ids;
    // Only decimal literals as first argument are matched, so calls passing a constant or an
    // expression are not collected. The set drops duplicates across files.
    static const QRegularExpression call(QStringLiteral("(?:GetResString|FormatResString)\\s*\\(\\s*(\\d+)"));
    QDirIterator it(QStringLiteral(QUORVANE_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // Unreadable files are skipped rather than failing the scan.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = call.globalMatch(text); m.hasNext();)
            ids.insert(m.next().captured(1).toInt());
    }
    return ids;
}

TEST(ShippedStringTables, HoldEveryIdentifierTheSourcesUse)
{
    const std::set<int32_t> used = identifiersUsedBySources();
    const std::vector<int32_t> required(used.begin(), used.end());
    // A call added to the sources without a matching table entry makes this report a problem.
    const QStringList problems = CheckStringTables(ShippedTables, required);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST(ShippedStringTables, EnglishReadsThroughTheLookup)
{
    test::TempRegistry registry;
    SetProgramDirectory(ShippedTables);
    InitResStrings();
    SetResLanguage(1033);
    EXPECT_EQ(GetResString(40004), u"OK");
    EXPECT_EQ(FormatResString(41001, GetResString(41033)), u"Measure Circle");
    // 41999 has no entry in the shipped English table, so it shows the shipped English template.
    EXPECT_EQ(GetResString(41999), u"[Missing text 41999]");
    for (const int32_t id : AgentResourceIds()) {
        // Base identifiers are skipped because they return their template, which in English starts
        // with "[Missing".
        if (id % 1000 == 0)
            continue;
        EXPECT_FALSE(GetResString(id).startsWith(u"[Missing")) << id;
    }
    ShutdownResStrings();
    SetProgramDirectory(QString());
}

class ShippedLanguages : public ::testing::TestWithParam<int32_t> {};

TEST_P(ShippedLanguages, HaveEveryTextTheAgentUses)
{
    test::TempRegistry registry;
    SetProgramDirectory(ShippedTables);
    InitResStrings();
    SetResLanguage(GetParam());
    // The explicit locale reads English without changing the current language, for the comparison
    // at the end.
    const QString english41001 = GetResString(41001, 1033);
    for (const int32_t id : AgentResourceIds()) {
        const QString text = GetResString(id);
        EXPECT_NE(text, ResourceFileNotFound) << id;
        // A text containing its own identifier came from the block template, which inserts the
        // identifier.
        if (id % 1000 != 0) {
            EXPECT_FALSE(text.contains(QString::number(id))) << id << " fell back to the template";
        }
        if (GetParam() == -1) { // the pseudo-language marks every text it holds
            EXPECT_TRUE(text.startsWith(u'[') && text.endsWith(u']')) << id;
        }
    }
    // A language that silently read the English table would give the same 41001 text and fail
    // here.
    if (GetParam() != 1033) {
        EXPECT_NE(GetResString(41001), english41001);
    }
    ShutdownResStrings();
    SetProgramDirectory(QString());
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguages, ::testing::Values(1033, 1031, -1));

// One malformed-table case: the file name to write, its content, and a fragment expected in the
// reports.
struct BrokenTable {
    const char *name;
    const char *content;
    const char *problem;
};

class StringTableProblems : public ::testing::TestWithParam<BrokenTable> {};

TEST_P(StringTableProblems, AreReportedWithTheirLine)
{
    QTemporaryDir dir;
    // Every case sits next to a sound English table holding 41000 and 41001, which the German
    // cases are checked against.
    writeTable(dir.filePath(QStringLiteral("ENU41000.strings")), "41000 = \"Missing %0%\"\n41001 = \"Measure %0%\"\n");
    writeTable(dir.filePath(QString::fromUtf8(GetParam().name)), GetParam().content);
    // Called without required identifiers, unlike the shipped-table tests.
    const QStringList problems = CheckStringTables(dir.path());
    ASSERT_FALSE(problems.isEmpty());
    EXPECT_TRUE(problems.join(u'\n').contains(QString::fromUtf8(GetParam().problem))) << problems.join(u'\n').toStdString();
}

// Covers placeholder mismatches against English, missing and extra identifiers, syntax errors
// reported as file:line, a duplicate, an identifier outside the file's block, and a base text
// without %0%. It also covers file names that are lower case, have a short block number, or name a
// block with no English table.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringTableProblems,
    ::testing::Values(
        BrokenTable{"DEU41000.strings", "41000 = \"Fehlt %0%\"\n41001 = \"%1% messen\"\n", "identifier 41001 has the placeholders %1%"},
        BrokenTable{"DEU41000.strings", "41000 = \"Fehlt %0%\"\n", "identifier 41001 is missing"},
        BrokenTable{"DEU41000.strings", "41000 = \"Fehlt %0%\"\n41001 = \"%0%\"\n41002 = \"x\"\n", "41002 is not in the English"},
        BrokenTable{"DEU41000.strings", "41000 = \"Fehlt %0%\"\n41001 = \"%0% messen\n", "DEU41000.strings:2: the text has no closing"},
        BrokenTable{"DEU41000.strings", "41000 = \"Fehlt %0%\"\n41001 = \"%0%\\q\"\n", ":2: unknown escape"},
        BrokenTable{"DEU41000.strings", "41000 = \"Fehlt %0%\"\n41001 = \"%0%\"\n41001 = \"%0%\"\n", ":3: identifier 41001 is given twice"},
        BrokenTable{"DEU41000.strings", "41000 = \"Fehlt %0%\"\n42001 = \"%0%\"\n", "outside the block"},
        BrokenTable{"DEU41000.strings", "41000 = \"Fehlt\"\n41001 = \"%0%\"\n", "base text 41000"},
        BrokenTable{"DEU41000.strings", "41000 \"Fehlt %0%\"\n41001 = \"%0%\"\n", ":1: expected \"=\""},
        BrokenTable{"DEU41000.strings", "41000 = \"Fehlt %0%\" extra\n", "unexpected characters"},
        BrokenTable{"deu41000.strings", "41000 = \"x %0%\"\n", "not named"},
        BrokenTable{"DEU4100.strings", "41000 = \"x %0%\"\n", "not named"},
        BrokenTable{"DEU42000.strings", "42000 = \"x %0%\"\n", "block has no English table"}));

TEST(StringTableFormat, ParsesEscapesCommentsAndBlankLines)
{
    // The input mixes a UTF-8 byte-order mark, a comment, CRLF line ends, tabs around "=",
    // trailing blanks, escaped quote, backslash, newline and tab, an empty text and a last line
    // without a newline. The second argument is the table's block.
    const StringTable table = StringTable::parse("\xEF\xBB\xBF# comment\r\n\r\n  41001\t=\t\"a \\\"b\\\" \\\\ c\\nd\\te\"  \r\n"
                                                 "41002 = \"\"\n41003=\"x\"", 41000);
    ASSERT_NE(table.find(41001), nullptr);
    EXPECT_EQ(*table.find(41001), u"a \"b\" \\ c\nd\te");
    EXPECT_EQ(*table.find(41002), u"");
    EXPECT_EQ(*table.find(41003), u"x");
    // The block is padded to at least five digits: 0 becomes 00000, while 112000 is written in
    // full.
    EXPECT_EQ(StringTable::fileName(QStringLiteral("DEU"), 112000), u"DEU112000.strings");
    EXPECT_EQ(StringTable::fileName(QStringLiteral("ENU"), 0), u"ENU00000.strings");
    // ResBlockId rounds down to the thousand: 41025 gives 41000, 112043 gives 112000 and 999 gives
    // 0.
    EXPECT_EQ(ResBlockId(41025), 41000);
    EXPECT_EQ(ResBlockId(112043), 112000);
    EXPECT_EQ(ResBlockId(999), 0);
}

} // namespace
} // namespace quorvane

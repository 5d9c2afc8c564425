/*
 * Tests path and settings helpers. LanguageCode turns a numeric identifier into a three-letter
 * code and falls back to "ENU". AddBackslash, ParentPath and JoinPath work on both backslash and
 * slash paths and keep the separator style the input already uses. FileExists, in a temporary
 * directory, counts only regular, non-hidden files, with "*" and "?" wildcards.
 * GetInstallDirectory and InstallBinDirectory read a string value from a settings key in a
 * TempRegistry, which keeps these tests off any real store.
 */
#include "TempRegistry.h"

#include "platform/LanguageCode.h"
#include "platform/Paths.h"
#include "platform/RegEntry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct LanguageCase {
    int32_t lcid;
    const char *code;
};

class LanguageCodes : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageCodes, MapsTheIdentifier)
{
    // The identifier is streamed on failure, so a failing row shows which entry broke.
    EXPECT_EQ(LanguageCode(GetParam().lcid), QString::fromUtf8(GetParam().code)) << GetParam().lcid;
}

// Listed identifiers map to their codes, -1 maps to "PIG", and every other value gives "ENU". This
// includes 0, -2, INT32_MAX and 1032, which sits between listed entries.
INSTANTIATE_TEST_SUITE_P(
    Table, LanguageCodes,
    ::testing::Values(LanguageCase{1028, "CHT"}, LanguageCase{1030, "DAN"}, LanguageCase{1031, "DEU"},
                      LanguageCase{1034, "ESP"}, LanguageCase{1036, "FRA"}, LanguageCase{1040, "ITA"},
                      LanguageCase{1041, "JPN"}, LanguageCase{1042, "KOR"}, LanguageCase{1043, "NLD"},
                      LanguageCase{1044, "NOR"}, LanguageCase{1046, "PTB"}, LanguageCase{1053, "SVE"},
                      LanguageCase{2052, "CHS"}, LanguageCase{2055, "DES"}, LanguageCase{2057, "ENG"},
                      LanguageCase{2058, "ESM"}, LanguageCase{2060, "FRB"}, LanguageCase{2064, "ITS"},
                      LanguageCase{2067, "NLB"}, LanguageCase{2068, "NON"}, LanguageCase{2070, "PTG"},
                      LanguageCase{3079, "DEA"}, LanguageCase{3081, "ENA"}, LanguageCase{3082, "ESN"},
                      LanguageCase{3084, "FRC"}, LanguageCase{4105, "ENC"}, LanguageCase{4108, "FRS"},
                      LanguageCase{5129, "ENZ"}, LanguageCase{6153, "ENI"}, LanguageCase{-1, "PIG"},
                      LanguageCase{1033, "ENU"}, LanguageCase{0, "ENU"}, LanguageCase{1032, "ENU"},
                      LanguageCase{-2, "ENU"}, LanguageCase{INT32_MAX, "ENU"}));

// ---- path text --------------------------------------------------------------------------

struct AddCase {
    const char *path;
    const char *expected;
};

class AddBackslashCases : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddBackslashCases, AppendsOneSeparator)
{
    QString path = QString::fromUtf8(GetParam().path);
    // AddBackslash changes its argument in place and returns nothing to compare.
    AddBackslash(path);
    EXPECT_EQ(path, QString::fromUtf8(GetParam().expected));
}

// Trailing spaces are trimmed before the separator is added, and a separator already at the end is
// not doubled. The separator follows the path: "C:" gets "\\", "/opt/q" gets "/", and "data" has
// neither, so it gets "/".
INSTANTIATE_TEST_SUITE_P(Table, AddBackslashCases,
                         ::testing::Values(AddCase{"C:\\Prog", "C:\\Prog\\"}, AddCase{"C:\\Prog\\", "C:\\Prog\\"},
                                           AddCase{"C:\\Prog   ", "C:\\Prog\\"}, AddCase{"C:", "C:\\"},
                                           AddCase{"/opt/q", "/opt/q/"}, AddCase{"/opt/q/", "/opt/q/"},
                                           AddCase{"/opt/q  ", "/opt/q/"}, AddCase{"data", "data/"},
                                           AddCase{"/", "/"}));

struct ParentCase {
    const char *path;
    const char *expected;
};

class ParentPathCases : public ::testing::TestWithParam<ParentCase> {};

TEST_P(ParentPathCases, GivesTheDirectoryAbove)
{
    EXPECT_EQ(ParentPath(QString::fromUtf8(GetParam().path)), QString::fromUtf8(GetParam().expected)) << GetParam().path;
}

// Trailing separators are dropped before the last level is removed ("C:\\Data\\Sub\\\\" gives
// "C:\\Data\\"), and the result keeps its trailing separator. A drive stops the climb: "C:\\"
// stays "C:\\" and "C:Data" gives "C:\\". A bare name, "/" and "" give "". A colon after a slash
// ("/data/a:b") is not read as a drive.
INSTANTIATE_TEST_SUITE_P(Table, ParentPathCases,
                         ::testing::Values(ParentCase{"C:\\Data\\Sub\\", "C:\\Data\\"}, ParentCase{"C:\\Data", "C:\\"},
                                           ParentCase{"Data", ""}, ParentCase{"C:\\Data\\Sub\\\\", "C:\\Data\\"},
                                           ParentCase{"C:Data", "C:\\"}, ParentCase{"C:\\", "C:\\"},
                                           ParentCase{"/opt/q/bin", "/opt/q/"}, ParentCase{"/opt/q/bin//", "/opt/q/"},
                                           ParentCase{"/opt", "/"}, ParentCase{"/", ""},
                                           ParentCase{"/data/a:b", "/data/"}, ParentCase{"", ""}));

struct JoinCase {
    const char *base;
    const char *relative;
    const char *expected;
};

class JoinPathCases : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathCases, Joins)
{
    const JoinCase &c = GetParam();
    EXPECT_EQ(JoinPath(QString::fromUtf8(c.base), QString::fromUtf8(c.relative)), QString::fromUtf8(c.expected))
        << c.base << " + " << c.relative;
}

// Both parts are trimmed. A relative part with a drive or a leading "/" replaces the base. Each
// ".." removes one base level, and climbing stops at the root ("/opt/q" + "../../../x" gives
// "/x"). "./", ".\\" and a lone leading dot are dropped. With neither part holding a separator,
// "/" is used; a backslash in the relative part selects "\\".
INSTANTIATE_TEST_SUITE_P(
    Table, JoinPathCases,
    ::testing::Values(JoinCase{"C:\\Prog", "..\\Help\\x.chm", "C:\\Help\\x.chm"},
                      JoinCase{"C:\\Prog", "D:\\x.chm", "D:\\x.chm"},
                      JoinCase{"C:\\Prog\\", ".\\x.chm", "C:\\Prog\\x.chm"},
                      JoinCase{"  C:\\Prog  ", "  x.chm  ", "C:\\Prog\\x.chm"},
                      JoinCase{"C:\\A\\B\\C", "..\\..\\x", "C:\\A\\x"},
                      JoinCase{"C:\\Prog", ".x", "C:\\Prog\\x"},
                      JoinCase{"/opt/q/bin", "../share/help.html", "/opt/q/share/help.html"},
                      JoinCase{"/opt/q/bin/", "./x.html", "/opt/q/bin/x.html"},
                      JoinCase{"/opt/q/bin", "/etc/x", "/etc/x"},
                      JoinCase{"/opt/q", "sub/x", "/opt/q/sub/x"},
                      JoinCase{"Prog", "Help\\x", "Prog\\Help\\x"},
                      JoinCase{"Prog", "x", "Prog/x"},
                      JoinCase{"/opt/q", "../../../x", "/x"}));

// ---- files ------------------------------------------------------------------------------

class FileExistsTest : public ::testing::Test {
protected:
    // The directory holds a visible file, a dot-prefixed file, a file with brackets in its name
    // and a directory ending in ".html". Matching must therefore skip directories and hidden
    // entries.
    void SetUp() override
    {
        touch(QStringLiteral("QuorvaneENU.html"));
        touch(QStringLiteral(".hidden.txt"));
        touch(QStringLiteral("odd[1].txt"));
        QDir(dir.path()).mkdir(QStringLiteral("folder.html"));
    }
    // Opening write-only creates an empty file. ASSERT_TRUE returns only from this helper, but the
    // failure is still recorded for the test.
    void touch(const QString &name)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString at(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    // QTemporaryDir deletes the directory and its contents when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(FileExistsTest, CountsRegularVisibleFilesOnly)
{
    EXPECT_TRUE(FileExists(at("QuorvaneENU.html")));
    EXPECT_FALSE(FileExists(at("QuorvaneDEU.html")));
    EXPECT_FALSE(FileExists(at("folder.html")));
    EXPECT_FALSE(FileExists(at(".hidden.txt")));
    // The directory itself is not a regular file, so FileExists gives false. The same is true for
    // an empty path and one under a missing directory.
    EXPECT_FALSE(FileExists(dir.path()));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_FALSE(FileExists(at("no/such/dir/file")));
}

TEST_F(FileExistsTest, MatchesWildcards)
{
    EXPECT_TRUE(FileExists(at("*.html")));      // the directory "folder.html" does not count, the file does
    // Three "?" match exactly the three letters before ".html", while two "?" match nothing.
    EXPECT_TRUE(FileExists(at("Quorvane???.html")));
    EXPECT_FALSE(FileExists(at("Quorvane??.html")));
    EXPECT_FALSE(FileExists(at("*.txt*x")));
    EXPECT_TRUE(FileExists(at("odd[1].*")));     // brackets are literal
    // The dot-prefixed file stays hidden even when a wildcard would cover its name.
    EXPECT_FALSE(FileExists(at("*hidden*")));
    EXPECT_FALSE(FileExists(at("nodir/*")));
}

// ---- installation directory ------------------------------------------------------------

TEST(InstallDirectory, ReadsTheSettingsKeyTrimmed)
{
    // With nothing stored, the install directory is "" and the bin directory is just "/Bin". The
    // empty path gives no separator style of its own, so "/" is used.
    test::TempRegistry registry;
    EXPECT_EQ(GetInstallDirectory(), u"");
    EXPECT_EQ(InstallBinDirectory(), u"/Bin");
    RegEntry entry;
    entry.CreateKey(QStringLiteral("Orlenda\\Settings"));
    // Surrounding spaces in the stored value are trimmed before it is used or joined.
    entry.SetString(QStringLiteral("InstallDirectory"), QStringLiteral("  /opt/quorvane  "));
    EXPECT_EQ(GetInstallDirectory(), u"/opt/quorvane");
    EXPECT_EQ(InstallBinDirectory(), u"/opt/quorvane/Bin");
    // A backslash value makes InstallBinDirectory join with "\\".
    entry.SetString(QStringLiteral("InstallDirectory"), QStringLiteral("C:\\Kestrane\\Orlenda"));
    EXPECT_EQ(InstallBinDirectory(), u"C:\\Kestrane\\Orlenda\\Bin");
}

TEST(InstallDirectory, ReadingDoesNotCreateTheKey)
{
    test::TempRegistry registry;
    EXPECT_EQ(GetInstallDirectory(), u"");
    // A read of a missing key must not create the store file at the registry's path.
    EXPECT_FALSE(QFile::exists(registry.path()));
}

} // namespace
} // namespace quorvane

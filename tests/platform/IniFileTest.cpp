/*
 * Tests ReadIniString and WriteIniString on real files. It covers how values are found and
 * decoded, and how a write changes only the line it concerns while keeping the file's line breaks,
 * encoding and permissions. It also covers which names and values are refused, and how the lock
 * file beside the ini file serialises writers. A write returns 1 on success; a refused or failed
 * write returns 0 and leaves the bytes as they were. Stale and read-only lock files are covered,
 * and two child processes writing one file at once must lose no key.
 */
#include "ChildProcess.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace quorvane {
namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Only a path inside the fresh directory; the file exists once a test writes it.
    QString file = dir.filePath(QStringLiteral("program.ini"));
};

// ---- reading ----------------------------------------------------------------------------

struct ReadCase {
    const char *content;
    const char *section;
    const char *key;
    const char *expected;
};

class IniRead : public IniFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniRead, ReadsLikeTheProfileFunctions)
{
    const ReadCase &c = GetParam();
    writeAll(file, c.content);
    EXPECT_EQ(ReadIniString(file, QString::fromUtf8(c.section), QString::fromUtf8(c.key)), QString::fromUtf8(c.expected))
        << c.content;
}

// Section and key names match regardless of case and of blanks around them, and text after ] is
// ignored. A value loses surrounding blanks and tabs but keeps inner ones, plus one matching pair
// of quotes, so ""x"" keeps its inner pair. ; starts a comment only at the line start and # never
// does, and keys before the first section are unreachable. The first key of the first matching
// section wins, even when a later same-named section holds the key. A lone CR breaks lines, a
// value runs past further = signs, a leading byte-order mark is skipped, and Latin-1 bytes decode
// as well as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"[MeasureWizard]\nCIRCLE=5\n", "MeasureWizard", "CIRCLE", "5"},
        ReadCase{"[measurewizard]\ncircle=5\n", "MEASUREWIZARD", "Circle", "5"},             // no case
        ReadCase{"  [ MeasureWizard ]  trailing\n  Mode  =  2  \n", "MeasureWizard", "Mode", "2"}, // blanks
        ReadCase{"[S]\nk=\t value with  inner  blanks \t\n", "S", "k", "value with  inner  blanks"},
        ReadCase{"[S]\nk=\"quoted \"\n", "S", "k", "quoted "},                               // one pair
        ReadCase{"[S]\nk='single'\n", "S", "k", "single"},
        ReadCase{"[S]\nk=\"mismatched'\n", "S", "k", "\"mismatched'"},
        ReadCase{"[S]\nk=\"\"x\"\"\n", "S", "k", "\"x\""},
        ReadCase{"[S]\nk=a ;not a comment\n", "S", "k", "a ;not a comment"},
        ReadCase{"[S]\n;k=commented\nk=real\n", "S", "k", "real"},
        ReadCase{"[S]\n#k=hash is no comment\n", "S", "#k", "hash is no comment"},
        ReadCase{"k=before any section\n[S]\n", "S", "k", ""},
        ReadCase{"[S]\nk=first\nk=second\n", "S", "k", "first"},                            // first key wins
        ReadCase{"[S]\nk=first\n[S]\nk=second\nj=only here\n", "S", "k", "first"},            // first section wins
        ReadCase{"[S]\nk=first\n[S]\nj=only here\n", "S", "j", ""},
        ReadCase{"[S]\nk=v\r\n[T]\r\nk=w\r\n", "T", "k", "w"},                               // CRLF
        ReadCase{"[S]\rk=v\r[T]\rk=w", "T", "k", "w"},                                        // CR, no final break
        ReadCase{"[S]\nk=a=b\n", "S", "k", "a=b"},
        ReadCase{"[S]\nno equals sign\n", "S", "no equals sign", ""},
        ReadCase{"[S]\nk=v\n", "T", "k", ""},
        ReadCase{"[S]\nk=v\n", "S", "j", ""},
        ReadCase{"\xEF\xBB\xBF[S]\nk=bom\n", "S", "k", "bom"},
        ReadCase{"[S]\nk=Gr\xC3\xB6\xC3\x9F" "e\n", "S", "k", "Größe"},                          // UTF-8
        ReadCase{"[S]\nk=Gr\xF6\xDF" "e\n", "S", "k", "Größe"}));                                // Latin-1

// A missing file and an empty path both read as an empty string.
TEST_F(IniFileTest, MissingFileReadsEmpty)
{
    EXPECT_EQ(ReadIniString(dir.filePath(QStringLiteral("none.ini")), QStringLiteral("S"), QStringLiteral("k")), u"");
    EXPECT_EQ(ReadIniString(QString(), QStringLiteral("S"), QStringLiteral("k")), u"");
}

TEST_F(IniFileTest, LongValuesAreCutAt4095Characters)
{
    // A 5000-character value comes back cut to 4095 characters, while one of exactly 4095 is read
    // whole.
    writeAll(file, "[S]\nk=" + QByteArray(5000, 'x') + "\nexact=" + QByteArray(4095, 'y') + "\n");
    EXPECT_EQ(ReadIniString(file, QStringLiteral("S"), QStringLiteral("k")), QString(4095, u'x'));
    EXPECT_EQ(ReadIniString(file, QStringLiteral("S"), QStringLiteral("exact")), QString(4095, u'y'));
}

// ---- writing ----------------------------------------------------------------------------

struct WriteCase {
    const char *name;
    const char *before;
    const char *section;
    const char *key;
    const char *value;
    const char *after;
};

class IniWrite : public IniFileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyWhatItWrites)
{
    const WriteCase &c = GetParam();
    writeAll(file, c.before);
    EXPECT_EQ(WriteIniString(file, QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value)), 1);
    EXPECT_EQ(readAll(file), QByteArray(c.after));
    // Reading trims the value, so the expected read-back is the written value trimmed.
    EXPECT_EQ(ReadIniString(file, QString::fromUtf8(c.section), QString::fromUtf8(c.key)), QString::fromUtf8(c.value).trimmed());
}

// A replaced line is rewritten as key=value in the file's own spelling, dropping its blanks around
// =. A new key goes right after the section's last key line, ahead of blank lines, comments and
// lines without =. A new section is appended at the end, after adding a missing final break. In an
// all-CRLF file new lines get CRLF, while a replaced line keeps its own break. Only the first of
// duplicate keys changes, and a Latin-1 file gets the new value as Latin-1.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(
        WriteCase{"ReplaceInPlaceKeepingSpelling", "; host file\n[LastSeqUsed]\nMeasureCircle = 4\nMeasurePlane=2\n",
                  "lastseqused", "measurecircle", "5",
                  "; host file\n[LastSeqUsed]\nMeasureCircle=5\nMeasurePlane=2\n"},
        WriteCase{"NewKeyAfterLastKeyOfSection", "[A]\nx=1\ny=2\n\n; about B\n[B]\nz=3\n", "A", "new", "v",
                  "[A]\nx=1\ny=2\nnew=v\n\n; about B\n[B]\nz=3\n"},
        WriteCase{"NewKeyInEmptySection", "[A]\n[B]\nz=3\n", "A", "k", "v", "[A]\nk=v\n[B]\nz=3\n"},
        WriteCase{"NewSectionAtTheEnd", "[A]\nx=1\n", "MeasureWizard", "Mode", "2", "[A]\nx=1\n[MeasureWizard]\nMode=2\n"},
        WriteCase{"NewSectionAfterAFileWithoutFinalBreak", "[A]\nx=1", "B", "k", "v", "[A]\nx=1\n[B]\nk=v\n"},
        WriteCase{"NewKeyAfterALastLineWithoutBreak", "[A]\nx=1", "A", "k", "v", "[A]\nx=1\nk=v\n"},
        WriteCase{"KeepsCrlf", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n", "A", "k", "v", "[A]\r\nx=1\r\nk=v\r\n[B]\r\ny=2\r\n"},
        WriteCase{"KeepsMixedBreaksOfOtherLines", "[A]\r\nx=1\n;c\r\n", "A", "x", "2", "[A]\r\nx=2\n;c\r\n"},
        WriteCase{"EmptyValueWritesKeyEquals", "[A]\nx=1\n", "A", "x", "", "[A]\nx=\n"},
        WriteCase{"FirstOfDuplicateSectionsAndKeys", "[A]\nx=1\nx=2\n[A]\nx=3\n", "A", "x", "9", "[A]\nx=9\nx=2\n[A]\nx=3\n"},
        WriteCase{"UnknownLinesStay", "garbage line\n[A]\n  odd = spacing  \nno equals\n", "A", "new", "1",
                  "garbage line\n[A]\n  odd = spacing  \nnew=1\nno equals\n"},
        WriteCase{"EmptyFile", "", "A", "k", "v", "[A]\nk=v\n"},
        WriteCase{"Latin1FileStaysLatin1", "[A]\nk=Gr\xF6\xDF" "e\n", "A", "j", "Maß", "[A]\nk=Gr\xF6\xDF" "e\nj=Ma\xDF\n"}),
    [](const ::testing::TestParamInfo<WriteCase> &info) { return std::string(info.param.name); });

TEST_F(IniFileTest, WriteCreatesAMissingFile)
{
    EXPECT_EQ(WriteIniString(file, QStringLiteral("MeasureWizard"), QStringLiteral("Mode"), QStringLiteral("1")), 1);
    // A write into a missing file creates it with just the section and key, and no lock file is
    // left behind.
    EXPECT_EQ(readAll(file), QByteArray("[MeasureWizard]\nMode=1\n"));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".lock")));
}

TEST_F(IniFileTest, WriteFailuresReturnZeroAndChangeNothing)
{
    // A file in a missing directory cannot be created, so the write fails.
    EXPECT_EQ(WriteIniString(dir.filePath(QStringLiteral("missing/dir.ini")), QStringLiteral("S"), QStringLiteral("k"),
                             QStringLiteral("v")), 0);

    writeAll(file, "[S]\nk=old\n");
    // With the file read-only the write fails and the old bytes stay.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser);
    EXPECT_EQ(WriteIniString(file, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new")), 0);
    EXPECT_EQ(readAll(file), QByteArray("[S]\nk=old\n"));
}

struct RefusedCase {
    const char *section;
    const char *key;
    const char *value;
};

class IniRefused : public IniFileTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(IniRefused, StructureBreakingNamesAndValuesAreRefused)
{
    writeAll(file, "[S]\nk=old\n");
    const RefusedCase &c = GetParam();
    EXPECT_EQ(WriteIniString(file, QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value)), 0);
    EXPECT_EQ(readAll(file), QByteArray("[S]\nk=old\n"));
}

// Refused cases: a CR or LF in the value, ] in the section name, = in the key, and a key starting
// with [ or ;. An empty section and a key of blanks only are refused too. Each would change how
// the file's lines are read.
INSTANTIATE_TEST_SUITE_P(Cases, IniRefused,
                         ::testing::Values(RefusedCase{"S", "k", "two\nlines"}, RefusedCase{"S", "k", "cr\rhere"},
                                           RefusedCase{"S]x", "k", "v"}, RefusedCase{"S", "a=b", "v"},
                                           RefusedCase{"S", "[T]", "v"}, RefusedCase{"S", ";k", "v"},
                                           RefusedCase{"", "k", "v"}, RefusedCase{"S", " ", "v"}));

// Blanks around the names asked for count as little as blanks around the names in the file.
TEST_F(IniFileTest, BlanksAroundAskedNamesAreIgnored)
{
    writeAll(file, "[S]\nk=1\n");
    // Blanks and tabs around the asked names are dropped before matching, for reading and writing
    // alike, and the written line uses the trimmed key.
    EXPECT_EQ(ReadIniString(file, QStringLiteral(" S\t"), QStringLiteral("\tk ")), u"1");
    ASSERT_EQ(WriteIniString(file, QStringLiteral(" S "), QStringLiteral(" k "), QStringLiteral("2")), 1);
    EXPECT_EQ(readAll(file), QByteArray("[S]\nk=2\n"));
    ASSERT_EQ(WriteIniString(file, QStringLiteral("S"), QStringLiteral(" j "), QStringLiteral("3")), 1);
    EXPECT_EQ(ReadIniString(file, QStringLiteral("S"), QStringLiteral(" j ")), u"3");
    // A line's leading byte-order mark is not part of its key, so a key starting with one would
    // never read back: refused.
    const QByteArray before = readAll(file);
    EXPECT_EQ(WriteIniString(file, QStringLiteral("S"), QChar(0xFEFF) + QStringLiteral("\tk"), QStringLiteral("v")), 0);
    EXPECT_EQ(readAll(file), before);
}

TEST_F(IniFileTest, WriteKeepsThePermissionsOfTheFile)
{
    writeAll(file, "[S]\nk=1\n");
    // Owner read and write, group read only, nothing for others: the write must leave exactly
    // these bits.
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup;
    QFile::setPermissions(file, permissions);
    ASSERT_EQ(WriteIniString(file, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2")), 1);
    EXPECT_EQ(QFile::permissions(file), permissions);
}

// ---- encodings ---------------------------------------------------------------------------

struct NeighbourCase {
    const char *name;
    const char *content;
    const char *section; // written
    const char *key;
    const char *probeSection; // must read the same before and after
    const char *probeKey;
    const char *probeValue;
};

class IniNeighbour : public IniFileTest, public ::testing::WithParamInterface<NeighbourCase> {};

// A write must not change how any other line of the file decodes: a cut-off character at the
// end of the file, or one 8-bit line among UTF-8 ones, would otherwise flip the whole file
// between UTF-8 and Latin-1.
TEST_P(IniNeighbour, AWriteNeverChangesAnotherKey)
{
    const NeighbourCase &c = GetParam();
    writeAll(file, c.content);
    const QString section = QString::fromUtf8(c.section);
    const QString key = QString::fromUtf8(c.key);
    const QString probeSection = QString::fromUtf8(c.probeSection);
    const QString probeKey = QString::fromUtf8(c.probeKey);
    ASSERT_EQ(ReadIniString(file, probeSection, probeKey), QString::fromUtf8(c.probeValue));
    ASSERT_EQ(WriteIniString(file, section, key, QStringLiteral("Zürich")), 1);
    EXPECT_EQ(ReadIniString(file, section, key), u"Zürich");
    // Next the bytes ahead of the written key are compared. For a new key such as city, indexOf
    // gives -1 and left(-1) yields all of the old content, which must then survive whole as the
    // file's start.
    EXPECT_EQ(ReadIniString(file, probeSection, probeKey), QString::fromUtf8(c.probeValue));
    // Every byte before the written line is untouched.
    EXPECT_TRUE(readAll(file).startsWith(QByteArray(c.content).left(QByteArray(c.content).indexOf(c.key))));
}

// A cut-off multi-byte sequence ends the first three files, while the last two mix one Latin-1
// line with UTF-8 ones. In each case the probed key reads the same after Zürich is written.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniNeighbour,
    ::testing::Values(
        NeighbourCase{"CutOffTailNewKey", "[S]\nname=Jos\xC3\xA9\nlast=x\xC3", "S", "city", "S", "name", "José"},
        NeighbourCase{"CutOffTailNewSection", "[S]\nname=Jos\xC3\xA9\nlast=x\xC3", "T", "city", "S", "name", "José"},
        NeighbourCase{"CutOffTailSectionName", "[M\xC3\xBCnchen]\nk=v\n[T]\nz=\xE2", "T", "new", "München", "k", "v"},
        NeighbourCase{"ReplacingTheOnly8BitLine", "[S]\na=caf\xC3\xA9\nb=\xE9t\xE9\n", "S", "b", "S", "a", "café"},
        NeighbourCase{"8BitNeighbourStays", "[S]\na=\xE9t\xE9\nb=caf\xC3\xA9\n", "S", "b", "S", "a", "été"}),
    [](const ::testing::TestParamInfo<NeighbourCase> &info) { return std::string(info.param.name); });

// ---- locks ------------------------------------------------------------------------------

// A writer killed between creating the lock file and writing into it leaves an empty lock file;
// a lock file with a dead owner's process id is left the same way. Neither may hold up the next
// writer.
TEST_F(IniFileTest, ALockLeftByADeadWriterIsTakenOver)
{
    // Three leftovers: an empty lock file, one naming a process id taken to be dead, and
    // unparseable content. Each time the write succeeds and the lock file is gone afterwards.
    for (const QByteArray &leftOver : {QByteArray(), QByteArray("999999999\nquorvane\nhost\n"), QByteArray("garbage")}) {
        writeAll(file, "[S]\nk=1\n");
        writeAll(file + QStringLiteral(".lock"), leftOver);
        EXPECT_EQ(WriteIniString(file, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2")), 1) << leftOver.constData();
        EXPECT_EQ(ReadIniString(file, QStringLiteral("S"), QStringLiteral("k")), u"2");
        EXPECT_FALSE(QFile::exists(file + QStringLiteral(".lock")));
    }
}

// Runs `body` in a child process as a user that the permission bits bind: this one, or nobody
// when this one is root. The child's exit status is what `body` returns.
int asUnprivilegedChild(const std::function<int()> &body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A root child drops to group and user 65534 so permission bits bind it, exiting with 100
        // if that fails. Both exits use _exit, so the child skips the parent's exit handlers and
        // test teardown.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // -1 when the child did not exit normally, as when killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another user's writer leaves its lock file readable only (its umask makes it 0644); locking
// needs no write access to it, so the next writer still gets through.
TEST_F(IniFileTest, ALockFileThatCannotBeWrittenStillLocks)
{
    // All permission bits on the directory, so the child, possibly another user, can work in it.
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
    writeAll(file, "[S]\nk=1\n");
    const QString lock = file + QStringLiteral(".lock");
    writeAll(lock, QByteArray());
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
    // The ini file is writable for all but the lock file is read-only, the state another user's
    // writer leaves behind.
    ASSERT_TRUE(QFile::setPermissions(lock, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // The body maps a successful write to exit status 0.
    EXPECT_EQ(asUnprivilegedChild([&] {
                  return WriteIniString(file, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2")) == 1 ? 0 : 1;
              }),
              0);
    EXPECT_EQ(ReadIniString(file, QStringLiteral("S"), QStringLiteral("k")), u"2");
}

// ---- two processes ----------------------------------------------------------------------

constexpr int KeysPerWriter = 60;

// Runs only as a child, when runChildren has set a role; the shared file's path comes from
// QUORVANE_TEST_INI.
TEST(IniChild, Writer)
{
    const QString role = test::childRole();
    if (role.isEmpty())
        GTEST_SKIP() << "runs as a child of IniProcesses";
    const QString file = qEnvironmentVariable("QUORVANE_TEST_INI");
    for (int i = 0; i < KeysPerWriter; ++i) {
        // Each writer adds its own role-prefixed keys to the shared LastSeqUsed section and bumps
        // a counter in a section of its own, so the two interleave on the same file.
        ASSERT_EQ(WriteIniString(file, QStringLiteral("LastSeqUsed"), role + QString::number(i), QString::number(i)), 1);
        ASSERT_EQ(WriteIniString(file, QStringLiteral("Section") + role, QStringLiteral("Counter"), QString::number(i)), 1);
    }
}

TEST(IniProcesses, TwoWritersAtOnceLoseNoKey)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shared.ini"));
    // Host-owned CRLF content at the top must survive all 240 writes of the two children.
    writeAll(file, "; owned by the host\r\n[Host]\r\nKeep=me\r\n");
    QProcessEnvironment env;
    env.insert(QStringLiteral("QUORVANE_TEST_INI"), file);
    test::runChildren(QStringLiteral("IniChild.Writer"), {QStringLiteral("a"), QStringLiteral("b")}, env);
    // Every key of both writers must be there with its value, and each counter must end at
    // KeysPerWriter - 1, that is 59. A lost update would show as a missing key or an older
    // counter.
    for (const QString &role : {QStringLiteral("a"), QStringLiteral("b")}) {
        for (int i = 0; i < KeysPerWriter; ++i)
            EXPECT_EQ(ReadIniString(file, QStringLiteral("LastSeqUsed"), role + QString::number(i)), QString::number(i));
        EXPECT_EQ(ReadIniString(file, QStringLiteral("Section") + role, QStringLiteral("Counter")),
                  QString::number(KeysPerWriter - 1));
    }
    EXPECT_TRUE(readAll(file).startsWith("; owned by the host\r\n[Host]\r\nKeep=me\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary or lock file left
}

} // namespace
} // namespace quorvane

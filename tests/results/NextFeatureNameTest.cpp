/*
 * Tests NextFeatureName, which takes an information file and a feature code, returns the next name
 * for that code's kind and stores the advanced count under LastSeqUsedSection. Each test gets a
 * fresh temporary directory with an ini path inside it that starts out not existing, plus loaded
 * test strings. A recording message box is installed through a scope, so failures are captured
 * instead of shown. The tests cover counting on from a stored number, kinds that share a count,
 * how stored text is read, counts past 32 bits, calls with no file or no key, and a failed write
 * that still yields a name.
 */
#include "results/FeatureNames.h"

#include "TestStrings.h"

#include "platform/IniFile.h"
#include "platform/MessageBoxService.h"
#include "platform/ResStrings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace quorvane {
namespace {

class NextFeatureNameTest : public ::testing::Test {
protected:
    // A temporary directory that could not be made would leave every path below pointing nowhere,
    // so the test stops here.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
    }

    // Reads the count back as raw text, so the tests see exactly what was written.
    QString stored(const QString &key) const { return ReadIniString(file, LastSeqUsedSection, key); }
    void store(const QString &key, const QString &value) const
    {
        // A zero return counts as a failed write. The assertion only ends this helper, not the
        // calling test.
        ASSERT_NE(WriteIniString(file, LastSeqUsedSection, key, value), 0);
    }

    TestStrings strings;
    QTemporaryDir dir;
    // Members are built in declaration order, so dir already exists when this path is formed. The
    // file itself is only created by the code under test.
    QString file = dir.filePath(QStringLiteral("program.ini"));
    RecordingMessageBox messages;
    // Declared after messages, so the scope starts after the recorder exists and ends before it is
    // destroyed.
    MessageBoxService::Scope scope{messages};
};

TEST_F(NextFeatureNameTest, CountsOnFromTheStoredNumber)
{
    store(QStringLiteral("MeasureCircle"), QStringLiteral("7"));
    // Stored 7 gives name 8, and 8 is written back.
    EXPECT_EQ(NextFeatureName(file, 5), "_CIRC8");
    EXPECT_EQ(stored(QStringLiteral("MeasureCircle")), "8");
    // Codes 4 and 5 both read and advance MeasureCircle, so the next circle after 8 is 9.
    EXPECT_EQ(NextFeatureName(file, 4), "_CIRC9") << "the three circle codes share one count";
    EXPECT_EQ(NextFeatureName(file, 1), "_PNT1") << "each kind counts on its own";
    EXPECT_EQ(stored(QStringLiteral("MeasurePoint")), "1");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(NextFeatureNameTest, NewFileStartsAtOne)
{
    // No file yet: the count starts from nothing, the name ends in 1 and the file is created to
    // hold it.
    EXPECT_EQ(NextFeatureName(file, 5001), "_ANGL1");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(stored(QStringLiteral("RelationAngle")), "1");
}

TEST_F(NextFeatureNameTest, RectangleIsTheNumberAlone)
{
    store(QStringLiteral("MeasureRectangle"), QStringLiteral("4"));
    // Code 23 keeps a count but its name has no prefix: stored 4 gives "5".
    EXPECT_EQ(NextFeatureName(file, 23), "5");
    EXPECT_EQ(stored(QStringLiteral("MeasureRectangle")), "5");
}

TEST_F(NextFeatureNameTest, StoredTextIsReadByItsLeadingNumber)
{
    struct Case {
        const char *text;
        const char *name;
    };
    // Only the leading number counts: blanks around it are skipped, trailing text is ignored, and
    // no number reads as 0. Negatives count on (-3 gives -2). A fraction or an exponent belongs to
    // the number: 12.7 gives 14, 1E3 gives 1001.
    const Case cases[] = {{"12", "_CONE13"}, {"  12  ", "_CONE13"}, {"12abc", "_CONE13"},
                          {"abc", "_CONE1"}, {"-3", "_CONE-2"}, {"-1", "_CONE0"}, {"-10", "_CONE-9"},
                          {"007", "_CONE8"}, {"12.7", "_CONE14"}, {"1E3", "_CONE1001"},
                          // Large counts go on; none is rounded back onto a number already used.
                          {"99999999999", "_CONE100000000000"}, {"2147483647", "_CONE2147483648"},
                          {"9007199254740993", "_CONE9007199254740994"},
                          {"9223372036854775807", "_CONE9223372036854775808"},
                          {"99999999999999999999999", "_CONE100000000000000000000000"}};
    for (const Case &c : cases) {
        store(QStringLiteral("MeasureCone"), QString::fromUtf8(c.text));
        EXPECT_EQ(NextFeatureName(file, 14), QString::fromUtf8(c.name)) << c.text;
    }
}

TEST_F(NextFeatureNameTest, CountsPastThe32BitLimitWithoutRepeating)
{
    // Starts one below the 32-bit maximum, so the three calls step across it.
    store(QStringLiteral("MeasurePlane"), QStringLiteral("2147483646"));
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << NextFeatureName(file, 2);
    EXPECT_EQ(names, (QStringList{"_PLAN2147483647", "_PLAN2147483648", "_PLAN2147483649"}));
    EXPECT_EQ(stored(QStringLiteral("MeasurePlane")), "2147483649");
}

TEST_F(NextFeatureNameTest, WithoutAFileOrAKeyNothingIsKept)
{
    // An empty or all-blank path means no file: each call gives the first name, and nothing is
    // stored between calls.
    EXPECT_EQ(NextFeatureName(QString(), 2), "_PLAN1");
    EXPECT_EQ(NextFeatureName(QStringLiteral("   "), 2), "_PLAN1");
    // Code 24 has no sequence key, so it is always "1" and the file is never created.
    EXPECT_EQ(NextFeatureName(file, 24), "1") << "a code without a sequence key";
    EXPECT_EQ(NextFeatureName(file, 24), "1");
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(NextFeatureNameTest, FailedWriteIsReportedAndTheNameStillGiven)
{
    // The directory "missing" does not exist, so the write must fail while the name is still
    // returned.
    const QString unwritable = dir.filePath(QStringLiteral("missing/program.ini"));
    EXPECT_EQ(NextFeatureName(unwritable, 6), "_CIRC1");
    ASSERT_EQ(messages.messages().size(), 1u);
    const MessageBoxService::Message &m = messages.messages().front();
    // The failure is shown once, with text 40074, title 40071 and style 0.
    EXPECT_EQ(m.text, GetResString(40074));
    EXPECT_EQ(m.title, GetResString(40071));
    EXPECT_NE(m.text, m.title);
    EXPECT_EQ(m.style, 0);
}

} // namespace
} // namespace quorvane

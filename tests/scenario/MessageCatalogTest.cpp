/*
 * Checks that a catalog loaded from one language's strings table can tell which text id a shown
 * string came from. It matches either an exact text or a template whose %n% placeholders have been
 * filled. The fixture writes an ENU table for block 41000 into a temporary directory and loads it
 * before each test.
 */
#include "scenario/MessageCatalog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

class MessageCatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile table(QDir(dir.path()).filePath(QStringLiteral("ENU41000.strings")));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        // 41003 and 41004 are the same text, and 41007 to 41009 differ only in their joining word;
        // these build the ambiguous cases below.
        table.write("41000 = \"[Missing text %0%]\"\n"
                    "41001 = \"Measure %0%\"\n"
                    "41002 = \"Measure Point\"\n"
                    "41003 = \"Twice\"\n"
                    "41004 = \"Twice\"\n"
                    "41005 = \"Step %0% failed: %1%\"\n"
                    "41006 = \"Step %0% %1%\"\n"
                    "41007 = \"%0% and %1%\"\n"
                    "41008 = \"%0% of %1%\"\n"
                    "41009 = \"%0% on %1%\"\n");
        table.close();
        catalog.load(dir.path(), QStringLiteral("ENU"));
    }
    QTemporaryDir dir;
    MessageCatalog catalog;
};

// Worked example: "a of b and c" fits both "%0% of %1%" (literal " of ", 4 characters) and "%0%
// and %1%" (literal " and ", 5 characters), so 41007 wins. Likewise "Step x of y" goes to 41006,
// whose "Step " and " " give 6 literal characters against 4.
TEST_F(MessageCatalogTest, TellsWhichTextAStringCameFrom)
{
    const struct {
        const char *shown;
        std::optional<int32_t> id;
    } cases[] = {
        {"Measure Point", 41002},           // an exact text wins over a template
        {"Measure Circle", 41001},          // a template with its placeholder filled
        {"Twice", std::nullopt},            // two texts alike: no guess
        {"Step 2 failed: 440", 41005},      // the template with the most literal text
        {"Step 2 done", 41006},
        {"a and b", 41007},
        {"a and b of c", 41007},            // more literal text wins
        {"a of b and c", 41007},
        {"Step x of y", 41006},
        {"a of b on c", std::nullopt},      // two templates equally good: no guess
        {"Something else", std::nullopt},
        {"[Missing text 41999]", 41000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(catalog.idOf(QString::fromUtf8(c.shown)), c.id) << c.shown;
}

// The directory holds only an ENU table, so loading DEU leaves the catalog empty, and idOf finds
// nothing even for a text that ENU has.
TEST_F(MessageCatalogTest, AMissingLanguageGivesNoIds)
{
    MessageCatalog other;
    other.load(dir.path(), QStringLiteral("DEU"));
    EXPECT_TRUE(other.empty());
    EXPECT_FALSE(other.idOf(QStringLiteral("Measure Point")));
}

} // namespace
} // namespace quorvane

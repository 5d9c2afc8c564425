/*
 * Tests the help lookup. FindHelpFile searches the program directory and the Bin folder under the
 * install directory read from the registry. It tries the system language's name, then the English
 * one, HTML before text, and stores the first hit as the help file. ShowHelpContext passes that
 * file and a context number to the HelpViewer installed through HelpViewer::Scope, as HTML or text
 * by the file's extension. TextHelpTopic cuts one @-marked topic out of a text help file, and the
 * shipped help files are checked for each wizard page in both languages.
 */
#include "TempRegistry.h"

#include "platform/Help.h"
#include "platform/Paths.h"
#include "platform/RegEntry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

const QString ShippedHelp = QStringLiteral(QUORVANE_SOURCE_DIR "/resources/help");

// The eight places FindHelpFile looks, in its order, for a German system (1031).
const char *const CandidateNames[8] = {"HalvoDEU.html", "HalvoDEU.html", "HalvoENU.html", "HalvoENU.html",
                                       "HalvoDEU.txt",  "HalvoDEU.txt",  "HalvoENU.txt",  "HalvoENU.txt"};

// Each run gets its own temporary registry and two temporary directories; the parameter holds the
// candidate indexes to create and the index expected to win, or -1 for none.
class HelpFiles : public ::testing::TestWithParam<std::pair<std::vector<int>, int>> {
protected:
    void SetUp() override
    {
        QDir(install.path()).mkdir(QStringLiteral("Bin"));
        SetProgramDirectory(program.path());
        RegEntry settings;
        settings.CreateKey(QStringLiteral("Orlenda\\Settings"));
        settings.SetString(QStringLiteral("InstallDirectory"), install.path());
        // A known earlier help file, so a search that finds nothing can be seen to leave it
        // unchanged.
        SetHelpFile(QStringLiteral("/previous/help.html"));
    }
    void TearDown() override
    {
        // The program directory and help file are global, so they are cleared for the tests that
        // follow.
        SetProgramDirectory(QString());
        SetHelpFile(QString());
    }
    QString candidate(int i) const
    {
        // Even indexes lie in the program directory and odd ones in the install Bin folder,
        // matching the pairs in CandidateNames.
        const QString directory = i % 2 == 0 ? program.path() : install.filePath(QStringLiteral("Bin"));
        return directory + u'/' + QString::fromUtf8(CandidateNames[i]);
    }

    test::TempRegistry registry;
    QTemporaryDir program;
    QTemporaryDir install;
};

TEST_P(HelpFiles, TheFirstExistingCandidateWins)
{
    const auto &[present, expected] = GetParam();
    for (const int i : present) {
        QFile f(candidate(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(FindHelpFile(1031, QStringLiteral("Halvo")), expected >= 0);
    EXPECT_EQ(HelpFile(), expected >= 0 ? candidate(expected) : QStringLiteral("/previous/help.html"));
}

// In every case the lowest present index wins; the last case creates nothing, so the search fails.
INSTANTIATE_TEST_SUITE_P(
    Order, HelpFiles,
    ::testing::Values(std::make_pair(std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}, 0),
                      std::make_pair(std::vector<int>{1, 2, 3, 4}, 1),
                      std::make_pair(std::vector<int>{2, 4, 5}, 2), // English HTML before any text help
                      std::make_pair(std::vector<int>{3, 4}, 3),
                      std::make_pair(std::vector<int>{4, 5, 6, 7}, 4),
                      std::make_pair(std::vector<int>{5, 7}, 5),
                      std::make_pair(std::vector<int>{6, 7}, 6),
                      std::make_pair(std::vector<int>{7}, 7),
                      std::make_pair(std::vector<int>{}, -1)));

TEST(HelpFileSearch, DirectoriesAndHiddenFilesDoNotCount)
{
    test::TempRegistry registry;
    QTemporaryDir program;
    // A directory carrying a candidate's name is not taken as a help file.
    QDir(program.path()).mkdir(QStringLiteral("HalvoENU.html"));
    SetProgramDirectory(program.path());
    SetHelpFile(QString());
    EXPECT_FALSE(FindHelpFile(1033, QStringLiteral("Halvo")));
    // A base name with a leading dot finds nothing either.
    EXPECT_FALSE(FindHelpFile(1033, QStringLiteral(".Halvo")));
    EXPECT_EQ(HelpFile(), u"");
    SetProgramDirectory(QString());
}

struct ShowCase {
    const char *file;
    bool html;
};

class ShowHelp : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShowHelp, ChoosesTheViewerByTheFileName)
{
    RecordingHelpViewer viewer;
    viewer.result = 77;
    HelpViewer::Scope scope(viewer);
    SetHelpFile(QString::fromUtf8(GetParam().file));
    EXPECT_EQ(ShowHelpContext(42, 30043), 77);
    ASSERT_EQ(viewer.requests().size(), 1u);
    EXPECT_EQ(viewer.requests()[0].window, 42u);
    EXPECT_EQ(viewer.requests()[0].file, QString::fromUtf8(GetParam().file));
    EXPECT_EQ(viewer.requests()[0].context, 30043);
    EXPECT_EQ(viewer.requests()[0].kind, GetParam().html ? HelpViewer::Kind::Html : HelpViewer::Kind::Text);
    SetHelpFile(QString());
}

// Only .html, in any letter case, picks the HTML viewer; .htm counts as text.
INSTANTIATE_TEST_SUITE_P(Files, ShowHelp,
                         ::testing::Values(ShowCase{"/h/HalvoENU.html", true}, ShowCase{"/h/HalvoENU.HTML", true},
                                           ShowCase{"/h/HalvoENU.Html", true}, ShowCase{"/h/HalvoENU.txt", false},
                                           ShowCase{"/h/HalvoENU.htm", false}));

TEST(ShowHelpWithoutFile, ReturnsZeroAndShowsNothing)
{
    RecordingHelpViewer viewer;
    HelpViewer::Scope scope(viewer);
    SetHelpFile(QString());
    EXPECT_EQ(ShowHelpContext(1, 30042), 0);
    EXPECT_TRUE(viewer.requests().empty());
}

TEST(DesktopHelp, DoesNothingWithoutADesktopSession)
{
    // The tests run on the offscreen platform: no browser may open.
    DesktopHelpViewer viewer;
    EXPECT_EQ(viewer.show(0, ShippedHelp + QStringLiteral("/HalvoENU.html"), HelpViewer::Kind::Html, 30042), 0);
}

// ---- the shipped help -------------------------------------------------------------------

// Every language ships the same pages: one topic per wizard page in the HTML help and in the
// text help, in the language's own words.
TEST(ShippedHelp, HasATopicForEveryWizardPageInEveryLanguage)
{
    const std::pair<const char *, const char *> languages[] = {{"ENU", "Measuring the feature"},
                                                               {"DEU", "Element messen"}};
    for (const auto &[code, measureTitle] : languages) {
        const QString stem = ShippedHelp + QStringLiteral("/Halvo") + QLatin1String(code);
        QFile html(stem + QStringLiteral(".html"));
        ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << code;
        const QByteArray page = html.readAll();
        EXPECT_TRUE(page.contains(measureTitle)) << code;
        for (int context = 30041; context <= 30044; ++context) {
            // Contexts 30041 to 30044 each need an anchor in the HTML page and a text topic of
            // over 100 characters with no @, which would mean the next topic's marker ran into it;
            // 30045 must have no topic.
            EXPECT_TRUE(page.contains("id=\"" + QByteArray::number(context) + "\"")) << code << ' ' << context;
            const auto topic = TextHelpTopic(stem + QStringLiteral(".txt"), context);
            ASSERT_TRUE(topic.has_value()) << code << ' ' << context;
            EXPECT_GT(topic->size(), 100) << code << ' ' << context;
            EXPECT_FALSE(topic->contains(u'@')) << code << ' ' << context;
        }
        EXPECT_TRUE(TextHelpTopic(stem + QStringLiteral(".txt"), 30042)->startsWith(QString::fromUtf8(measureTitle)))
            << code;
        EXPECT_FALSE(TextHelpTopic(stem + QStringLiteral(".txt"), 30045).has_value()) << code;
    }
}

TEST(TextHelp, TopicRunsToTheNextOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("h.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A topic starts at @ plus its number, and the rest of that line becomes its first line, so a
    // bare @2 gives an empty first line and thus \nsecond. CRLF turns into \n, and the blank lines
    // before the next marker are dropped.
    f.write("intro\r\n@1 One\r\nfirst\r\n\r\n@12 Twelve\r\ntwelfth\n\n\n@2\nsecond\n");
    f.close();
    // The @12 marker is not taken for topic 1.
    EXPECT_EQ(TextHelpTopic(file, 1), u"One\nfirst");
    EXPECT_EQ(TextHelpTopic(file, 12), u"Twelve\ntwelfth");
    EXPECT_EQ(TextHelpTopic(file, 2), u"\nsecond");
    EXPECT_FALSE(TextHelpTopic(file, 3).has_value());
    // An unknown context and a missing file both give no value.
    EXPECT_FALSE(TextHelpTopic(dir.filePath(QStringLiteral("none.txt")), 1).has_value());
}

} // namespace
} // namespace quorvane

/*
 * Tests HelpWindow as the installed HelpViewer. An HTML help file is shown scrolled to the heading
 * of the asked context, and a text file shows just that topic, titled by its heading. Pixel
 * counting checks that text is really painted.
 */
#include "platform/Help.h"
#include "platform/gui/HelpWindow.h"

#include <QApplication>
#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

const QString ShippedHelp = QStringLiteral(QUORVANE_SOURCE_DIR "/resources/help");

// Counts pixels with a gray level under 128 in a grab of the widget; a blank view gives few of
// them.
int darkPixels(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    }
    return dark;
}

TEST(HelpWindow, ShowsTheHtmlTopicOfTheContext)
{
    HelpWindow window;
    HelpViewer::Scope scope(window);
    SetHelpFile(ShippedHelp + QStringLiteral("/HalvoENU.html"));
    const char *const titles[] = {"Drive moves", "Measuring the feature", "Working offline", "Results"};
    int previous = -1;
    for (int context = 30041; context <= 30044; ++context) {
        ASSERT_NE(ShowHelpContext(0, context), 0) << context;
        // Lets the window lay out and scroll before its position is read.
        QApplication::processEvents();
        QTextBrowser *view = window.browser();
        // The topic's heading is in view, and later topics are further down the page.
        const QTextCursor heading = view->document()->find(
            QRegularExpression(QStringLiteral("^%1$").arg(QString::fromUtf8(titles[context - 30041]))));
        ASSERT_FALSE(heading.isNull()) << context;
        EXPECT_TRUE(view->viewport()->rect().contains(view->cursorRect(heading).center())) << context;
        const int position = view->verticalScrollBar()->value();
        EXPECT_GE(position, previous) << context;
        previous = position;
    }
    EXPECT_GT(previous, 0);
    EXPECT_TRUE(window.browser()->isVisible());
    EXPECT_EQ(window.browser()->windowTitle(), u"Measure Feature Wizard - Help");
    EXPECT_GT(darkPixels(window.browser()->viewport()), 500); // text is really drawn
    SetHelpFile(QString());
}

TEST(HelpWindow, ShowsATextTopic)
{
    HelpWindow window;
    // show returns 1 when it shows a topic and 0 for a context with no topic or a missing file.
    EXPECT_EQ(window.show(0, ShippedHelp + QStringLiteral("/HalvoENU.txt"), HelpViewer::Kind::Text, 30044), 1);
    EXPECT_EQ(window.browser()->windowTitle(), u"Results");
    EXPECT_TRUE(window.browser()->toPlainText().contains(u"Include Report"));
    EXPECT_EQ(window.show(0, ShippedHelp + QStringLiteral("/HalvoENU.txt"), HelpViewer::Kind::Text, 1), 0);
    EXPECT_EQ(window.show(0, ShippedHelp + QStringLiteral("/missing.html"), HelpViewer::Kind::Html, 30041), 0);
}

} // namespace
} // namespace quorvane

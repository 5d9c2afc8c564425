/*
 * Shows help in one browser window that is created on first use and stays on top. An HTML file is
 * loaded from disk and scrolled to the anchor named by the context number, so context 42 scrolls
 * to anchor "42". A text topic comes from TextHelpTopic and is titled with its first line. show
 * returns 1 once the window is raised and 0 when the file or topic gives nothing to show.
 */
#include "platform/gui/HelpWindow.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

namespace quorvane {

HelpWindow::HelpWindow() = default;
HelpWindow::~HelpWindow() = default;

QTextBrowser *HelpWindow::browser()
{
    if (!m_browser) {
        m_browser = std::make_unique<QTextBrowser>();
        m_browser->setOpenExternalLinks(true);
        m_browser->resize(640, 560);
        m_browser->setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    return m_browser.get();
}

int32_t HelpWindow::show(quintptr, const QString &file, Kind kind, int32_t context)
{
    QTextBrowser *view = browser();
    if (kind == Kind::Html) {
        const QFileInfo info(file);
        if (!info.isFile())
            return 0;
        QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        view->setSource(url, QTextDocument::HtmlResource);
        // A file that loads as an empty document counts as a failure, so the caller gets 0 rather
        // than a blank window.
        if (view->document()->isEmpty())
            return 0;
        view->setWindowTitle(view->documentTitle());
        view->show();
        view->scrollToAnchor(QString::number(context));
    } else {
        const auto topic = TextHelpTopic(file, context);
        if (!topic)
            return 0;
        view->setPlainText(*topic);
        view->setWindowTitle(topic->section(u'\n', 0, 0));
        view->show();
    }
    view->raise();
    view->activateWindow();
    return 1;
}

} // namespace quorvane

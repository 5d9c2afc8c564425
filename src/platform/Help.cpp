/*
 * Finds the program's help file, keeps it in a function-local static, and shows a topic from it
 * through the installed HelpViewer, or through the desktop viewer when none is installed.
 * FindHelpFile sets the file that ShowHelpContext later reads, and ShowHelpContext chooses HTML or
 * text by extension. The desktop viewer opens HTML at the context as a URL fragment. For text help
 * it cuts the topic out with TextHelpTopic into a temporary file and opens that with xdg-open.
 */
#include "platform/Help.h"

#include "platform/LanguageCode.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

namespace quorvane {

namespace {

QString &helpFile()
{
    static QString file;
    return file;
}


bool desktopSession()
{
    // The offscreen platform has no screen even when DISPLAY is set, so it counts as no session.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == u"offscreen")
        return false;
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

} // namespace

QString HelpFile() { return helpFile(); }
void SetHelpFile(const QString &file) { helpFile() = file; }

bool FindHelpFile(int32_t lcid, const QString &stem)
{
    try {
        const QString code = LanguageCode(lcid);
        const QString programDirectory = ProgramDirectory();
        const QString binDirectory = InstallBinDirectory();
        const QString candidates[8][3] = {
            {programDirectory, code, QStringLiteral(".html")}, {binDirectory, code, QStringLiteral(".html")},
            {programDirectory, QStringLiteral("ENU"), QStringLiteral(".html")},
            {binDirectory, QStringLiteral("ENU"), QStringLiteral(".html")},
            {programDirectory, code, QStringLiteral(".txt")}, {binDirectory, code, QStringLiteral(".txt")},
            {programDirectory, QStringLiteral("ENU"), QStringLiteral(".txt")},
            {binDirectory, QStringLiteral("ENU"), QStringLiteral(".txt")},
        };
        // The table's order is the search order: the first existing file wins and ends the search.
        for (const auto &[directory, language, extension] : candidates) {
            const QString path = JoinPath(directory, stem + language + extension);
            if (FileExists(path)) {
                SetHelpFile(path);
                return true;
            }
        }
    } catch (...) {
        // Any failure (the registry among them) means no help file.
    }
    return false;
}

int32_t ShowHelpContext(quintptr window, int32_t context)
{
    const QString file = HelpFile();
    if (file.isEmpty())
        return 0;
    // Upper-casing makes "help.HTML" and "help.Html" count as HTML as well.
    const bool html = file.right(5).toUpper() == u".HTML";
    return HelpViewer::current().show(window, file, html ? HelpViewer::Kind::Html : HelpViewer::Kind::Text, context);
}

std::optional<QString> TextHelpTopic(const QString &file, int32_t context)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(f.readAll());
    const QString marker = u'@' + QString::number(context);
    QStringList topic;
    bool inTopic = false;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(u'@')) {
            // Any later "@" line ends the topic, whether or not it names another context.
            if (inTopic)
                break;
            // The head is the text up to the first space and is compared whole, so "@300421 Title"
            // does not open topic 30042; the rest of the line, trimmed, becomes the title.
            const QString head = line.section(u' ', 0, 0);
            if (head == marker) {
                inTopic = true;
                topic.append(line.mid(head.size()).trimmed());
            }
            continue;
        }
        if (inTopic)
            topic.append(line);
    }
    if (!inTopic)
        return std::nullopt;
    while (!topic.isEmpty() && topic.back().trimmed().isEmpty())
        topic.removeLast();
    return topic.join(u'\n');
}

HelpViewer &HelpViewer::current()
{
    static DesktopHelpViewer desktop;
    HelpViewer *viewer = HelpViewer::installed();
    // An installed viewer always wins; the static desktop viewer is used only while none is
    // installed.
    return viewer ? *viewer : desktop;
}

HelpViewer *&HelpViewer::installed()
{
    // The pointer is returned by reference so that install and Scope can assign to it.
    static HelpViewer *viewer = nullptr;
    return viewer;
}

void HelpViewer::install(HelpViewer *viewer) { HelpViewer::installed() = viewer; }



int32_t DesktopHelpViewer::show(quintptr, const QString &file, Kind kind, int32_t context)
{
    if (!desktopSession())
        return 0;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return 0;
    QString target;
    if (kind == Kind::Html) {
        QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
        url.setFragment(QString::number(context));
        target = url.toString();
    } else {
        const auto topic = TextHelpTopic(file, context);
        if (!topic)
            return 0;
        // A fresh file of our own, never a predictable name another user could have planted.
        QTemporaryFile out(QDir::temp().filePath(QStringLiteral("quorvane-help-XXXXXX.txt")));
        // The file must outlive this call, because the detached viewer reads it after show
        // returns.
        out.setAutoRemove(false);
        if (!out.open() || out.write(topic->toUtf8()) < 0)
            return 0;
        target = out.fileName();
    }
    return QProcess::startDetached(opener, {target}) ? 1 : 0;
}

} // namespace quorvane

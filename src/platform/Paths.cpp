/*
 * Path helpers that accept both "\" and "/" as separators and, when adding one, copy the style the
 * path already uses through separatorStyle. JoinPath trims both parts, resolves leading "." and
 * ".." segments with ParentPath, then joins through addSeparator. FileExists tests a plain name
 * directly, or scans the directory with an anchored regular expression built from the wildcards.
 * The install directory is read through RegEntry. The program directory prefers a process-wide
 * override to the running executable's location.
 */
#include "platform/Paths.h"

#include "platform/RegEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace quorvane {

namespace {

bool isSeparator(QChar c) { return c == u'\\' || c == u'/'; }

bool isDrive(const QString &path) { return path.size() >= 2 && path[1] == u':' && path[0].isLetter(); }

// The separator a path already uses: its last one, "\" after a bare drive, else `fallback`.
QChar separatorStyle(const QString &path, QChar fallback = u'/')
{
    // The last separator sets the style: "C:\Data/Sub" gives "/", and a bare "C:" gives "\".
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path[i]))
            return path[i];
    }
    if (isDrive(path))
        return u'\\';
    return fallback;
}

QString trimTrailingBlanks(QString text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    text.truncate(n);
    return text;
}

void addSeparator(QString &path, QChar fallback)
{
    path = trimTrailingBlanks(path);
    if (path.isEmpty() || !isSeparator(path.back()))
        path.append(separatorStyle(path, fallback));
}

} // namespace

QString TrimBlanks(const QString &text)
{
    qsizetype begin = 0;
    while (begin < text.size() && text[begin] == u' ')
        ++begin;
    return trimTrailingBlanks(text.mid(begin));
}

// A path with no separator and no drive gets "/", and an empty path becomes "/".
void AddBackslash(QString &path) { addSeparator(path, u'/'); }

QString ParentPath(const QString &path)
{
    qsizetype i = path.size() - 1;
    while (i >= 0 && isSeparator(path[i]))
        --i;
    for (; i >= 0; --i) {
        if (isSeparator(path[i]))
            return path.left(i + 1);
        // Only a drive letter's colon is a drive: POSIX names may hold ":" anywhere.
        if (path[i] == u':' && i == 1 && path[0].isLetter())
            return path.left(2) + u'\\';
    }
    return {};
}

QString JoinPath(const QString &baseIn, const QString &relativeIn)
{
    QString base = TrimBlanks(baseIn);
    QString relative = TrimBlanks(relativeIn);
    // A relative part whose second character is ":" counts as drive-qualified and is returned
    // trimmed, ignoring the base.
    if ((relative.size() >= 2 && relative[1] == u':') || relative.startsWith(u'/'))
        return relative;
    // Example: base "C:\Data\Sub" with "..\..\x" climbs to "C:\Data\", then to "C:\", and the join
    // gives "C:\x".
    while (relative.startsWith(u'.')) {
        if (relative.size() >= 2 && isSeparator(relative[1])) {
            relative.remove(0, 2);
        } else if (relative.size() >= 3 && relative[1] == u'.' && isSeparator(relative[2])) {
            base = ParentPath(base);
            relative.remove(0, 3);
        } else {
            relative.remove(0, 1);
        }
    }
    // A base without separators of its own takes the style of the relative part.
    addSeparator(base, separatorStyle(relative, u'/'));
    return base + relative;
}

bool FileExists(const QString &path)
{
    try {
        if (path.isEmpty())
            return false;
        // The directory is the part before the last "/": "." for a bare name, "/" for a file in
        // the root.
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString name = path.mid(slash + 1);
        const QString directory = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash));
        // Hidden names and paths ending in "/" are rejected before any file-system access.
        if (name.isEmpty() || name.startsWith(u'.'))
            return false;
        if (!name.contains(u'*') && !name.contains(u'?')) {
            const QFileInfo info(path);
            return info.isFile();
        }
        // Only "*" and "?" are wildcards; everything else, "[" included, is literal.
        QString pattern;
        for (const QChar c : name) {
            if (c == u'*')
                pattern += QStringLiteral(".*");
            else if (c == u'?')
                pattern += u'.';
            else
                pattern += QRegularExpression::escape(QString(c));
        }
        // Anchoring makes the whole entry match: "a*.txt" becomes a.*\.txt, which accepts "ab.txt"
        // and rejects "ba.txt".
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
        QDirIterator it(directory, QDir::Files | QDir::NoDotAndDotDot);
        bool found = false;
        while (it.hasNext()) {
            it.next();
            const QString entry = it.fileName();
            if (!found && !entry.startsWith(u'.') && re.match(entry).hasMatch())
                found = true;
        }
        return found;
    } catch (...) {
        return false;
    }
}

QString GetInstallDirectory()
{
    RegEntry entry;
    const QString key = QStringLiteral("Orlenda\\Settings");
    // The key is tested before opening, so a missing key returns "" at once.
    if (!entry.TestKey(key))
        return {};
    entry.OpenKey(key);
    return TrimBlanks(entry.GetString(QStringLiteral("InstallDirectory")));
}

QString InstallBinDirectory()
{
    const QString directory = GetInstallDirectory();
    // With an empty install directory the result is "/Bin", since separatorStyle falls back to
    // "/".
    return directory + separatorStyle(directory) + QStringLiteral("Bin");
}

QString &ProgramDirectoryOverride()
{
    static QString directory;
    return directory;
}

QString ProgramDirectory()
{
    const QString &chosen = ProgramDirectoryOverride();
    if (!chosen.isEmpty())
        return chosen;
    // Without a QCoreApplication, the directory of the resolved /proc/self/exe link is used.
    // section(u'/', 0, -2) drops the file name.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

void SetProgramDirectory(const QString &directory) { ProgramDirectoryOverride() = directory; }

} // namespace quorvane

#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QSaveFile>
#include <QStringDecoder>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace quorvane {

namespace {

constexpr qsizetype ReadBufferChars = 4096;
constexpr int LockTimeoutMs = 10000;

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QStringView trimBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// One physical line of the file: where its text starts and ends (line break excluded) and how
// long its line break is (0 on a last line without one).
struct Line {
    qsizetype begin;
    qsizetype end;
    qsizetype breakLength;
};

std::vector<Line> splitLines(const QByteArray &bytes)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            const qsizetype length = (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? 2 : 1;
            lines.push_back({start, i, length});
            i += length - 1;
            start = i + 1;
        }
    }
    if (start < n)
        lines.push_back({start, n, 0});
    return lines;
}

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    QString name;  // section or key name, blanks trimmed
    QString value; // key value, blanks and one pair of quotes removed
};

// Text encoding, decided line by line: a line whose bytes are valid UTF-8 is UTF-8, any other
// line Latin-1 (a file written by an 8-bit program). A write only ever replaces or adds whole
// lines, so no write can change how any other line reads; a rule over the whole file would let
// one cut-off character, or the one 8-bit line being replaced, switch every other line between
// the two readings.
bool isUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(decoder(bytes));
    return !decoder.hasError();
}

QString decodeLine(QByteArrayView bytes) { return isUtf8(bytes) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes); }

// The bytes of a line we write. A file that already holds 8-bit lines gets Latin-1, which the
// program that wrote them can read, as long as the text fits and reads back the same (a Latin-1
// line that happens to be valid UTF-8 would read as UTF-8); every other line is UTF-8.
QByteArray encodeLine(const QString &text, bool fileHas8BitLines)
{
    if (fileHas8BitLines) {
        bool fits = true;
        for (const QChar c : text)
            fits = fits && c.unicode() <= 0xFF;
        if (fits) {
            const QByteArray latin1 = text.toLatin1();
            if (decodeLine(latin1) == text)
                return latin1;
        }
    }
    return text.toUtf8();
}

Parsed parseLine(const QString &text)
{
    QStringView line = trimBlanks(text);
    if (line.startsWith(QChar(0xFEFF)))
        line = trimBlanks(line.mid(1));
    Parsed parsed;
    if (line.startsWith(u'[')) {
        QStringView name = line.mid(1);
        const qsizetype close = name.indexOf(u']');
        if (close >= 0)
            name = name.left(close);
        parsed.kind = Kind::Section;
        parsed.name = trimBlanks(name).toString();
        return parsed;
    }
    if (line.startsWith(u';'))
        return parsed;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return parsed;
    parsed.kind = Kind::Key;
    parsed.name = trimBlanks(line.left(eq)).toString();
    QStringView value = trimBlanks(line.mid(eq + 1));
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    parsed.value = value.toString();
    return parsed;
}

struct Location {
    qsizetype sectionLine = -1;  // the first matching section's header
    qsizetype lastKeyLine = -1;  // its last key line
    qsizetype keyLine = -1;      // the first matching key in it
    QString keyName;             // that key's spelling
    QString value;
};

Location locate(const QByteArray &bytes, const std::vector<Line> &lines, QStringView section, QStringView key)
{
    // Blanks around the names asked for are ignored, as they are around the names in the file.
    section = trimBlanks(section);
    key = trimBlanks(key);
    Location at;
    bool inSection = false;
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const Line &line = lines[std::size_t(i)];
        const Parsed parsed = parseLine(decodeLine(QByteArrayView(bytes).sliced(line.begin, line.end - line.begin)));
        if (parsed.kind == Kind::Section) {
            if (inSection)
                break; // only the first matching section counts
            if (sameName(parsed.name, section)) {
                inSection = true;
                at.sectionLine = i;
            }
        } else if (parsed.kind == Kind::Key && inSection) {
            at.lastKeyLine = i;
            if (at.keyLine < 0 && sameName(parsed.name, key)) {
                at.keyLine = i;
                at.keyName = parsed.name;
                at.value = parsed.value;
            }
        }
    }
    return at;
}

bool hasLineBreak(const QString &text) { return text.contains(u'\n') || text.contains(u'\r'); }

// A key name must read back as itself at the start of its line: a name that would read as a
// section or a comment there cannot be written.
bool isWritableKey(const QString &key)
{
    // A line's leading byte-order mark is dropped when it is read, so a name starting with one
    // could never be read back.
    const QStringView name = trimBlanks(key);
    return !name.isEmpty() && !name.startsWith(u'[') && !name.startsWith(u';') && !name.startsWith(QChar(0xFEFF))
           && !key.contains(u'=');
}

// The writers' lock: an advisory lock (flock) on <file>.lock. The kernel drops it when its owner
// dies, however it dies, so a lock file left behind by a killed writer (empty, or naming a dead
// process) holds no one up. The owner deletes the lock file before it unlocks; a writer that
// locked a file that has meanwhile been deleted or replaced locks the new one instead. A lock file
// left by another user (their umask gives it 0644) opens for reading only, which is all flock
// needs: it must not turn every later write into a failure.
class WriterLock {
public:
    explicit WriterLock(const QString &path) : m_path(QFile::encodeName(path)) {}
    ~WriterLock()
    {
        if (m_fd >= 0) {
            if (m_locked)
                ::unlink(m_path.constData());
            ::close(m_fd);
        }
    }
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;

    bool lock(int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno == EACCES)
                m_fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
            if (m_fd < 0)
                return false;
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                struct stat held {};
                struct stat named {};
                if (::fstat(m_fd, &held) == 0 && ::stat(m_path.constData(), &named) == 0 && held.st_dev == named.st_dev
                    && held.st_ino == named.st_ino) {
                    m_locked = true;
                    return true;
                }
            }
            ::close(m_fd);
            m_fd = -1;
            if (deadline.hasExpired())
                return false;
            QThread::msleep(2);
        }
    }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_locked = false;
};

} // namespace

QString ReadIniString(const QString &file, const QString &section, const QString &key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    const Location at = locate(bytes, splitLines(bytes), section, key);
    if (at.keyLine < 0)
        return {};
    return at.value.left(ReadBufferChars - 1);
}

int16_t WriteIniString(const QString &file, const QString &section, const QString &key, const QString &value)
{
    // Names and values that would change the file's structure are refused rather than written:
    // a line break in a value would add lines of its own, "]" would end a section name early,
    // "=" would move the split between key and value.
    if (trimBlanks(section).isEmpty() || trimBlanks(key).isEmpty() || hasLineBreak(section)
        || hasLineBreak(key) || hasLineBreak(value) || section.contains(u']') || !isWritableKey(key))
        return 0;

    const QFileInfo info(file);
    if (!info.dir().exists())
        return 0;
    // A file without its owner's write permission counts as read-only even for a user who could
    // write it anyway, as the read-only attribute does.
    if (info.exists() && (!info.isFile() || !info.isWritable() || !(info.permissions() & QFile::WriteOwner)))
        return 0;

    // The lock covers read-modify-write, so that two writers of different keys both land.
    WriterLock lock(file + QStringLiteral(".lock"));
    if (!lock.lock(LockTimeoutMs))
        return 0;

    QByteArray bytes;
    {
        QFile f(file);
        if (f.exists()) {
            if (!f.open(QIODevice::ReadOnly))
                return 0;
            bytes = f.readAll();
            if (f.error() != QFileDevice::NoError)
                return 0;
        }
    }
    const std::vector<Line> lines = splitLines(bytes);
    bool has8BitLines = false;
    for (const Line &line : lines)
        has8BitLines = has8BitLines || !isUtf8(QByteArrayView(bytes).sliced(line.begin, line.end - line.begin));

    // Line break of the file: the first one it has; a new file gets this platform's "\n".
    QByteArray eol = "\n";
    for (const Line &line : lines) {
        if (line.breakLength > 0) {
            eol = bytes.mid(line.end, line.breakLength);
            break;
        }
    }

    const Location at = locate(bytes, lines, section, key);
    const QByteArray entry = encodeLine((at.keyLine >= 0 ? at.keyName : trimBlanks(key).toString()) + u'=' + value, has8BitLines);
    const QByteArray sectionLine = encodeLine(u'[' + trimBlanks(section).toString() + u']', has8BitLines);

    QByteArray out;
    out.reserve(bytes.size() + entry.size() + sectionLine.size() + 8);
    if (at.keyLine >= 0) {
        const Line &line = lines[std::size_t(at.keyLine)];
        out.append(bytes.left(line.begin));
        out.append(entry);
        out.append(bytes.mid(line.end));
    } else if (at.sectionLine >= 0) {
        const qsizetype after = at.lastKeyLine >= 0 ? at.lastKeyLine : at.sectionLine;
        const Line &line = lines[std::size_t(after)];
        const qsizetype cut = line.end + line.breakLength;
        out.append(bytes.left(cut));
        if (line.breakLength == 0)
            out.append(eol);
        out.append(entry);
        out.append(eol);
        out.append(bytes.mid(cut));
    } else {
        out.append(bytes);
        if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
            out.append(eol);
        out.append(sectionLine);
        out.append(eol);
        out.append(entry);
        out.append(eol);
    }

    QSaveFile save(file);
    if (!save.open(QIODevice::WriteOnly))
        return 0;
    if (save.write(out) != out.size())
        return 0; // the QSaveFile discards the temporary file
    return save.commit() ? 1 : 0;
}

} // namespace quorvane

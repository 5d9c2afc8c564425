#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <optional>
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

// The file's text encoding: UTF-8 unless its bytes are not valid UTF-8, then Latin-1, so that a
// file written by an 8-bit program still reads and is written back byte for byte.
struct Codec {
    bool utf8 = true;
    QString decode(QByteArrayView bytes) const
    {
        return utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    }
    std::optional<QByteArray> encode(const QString &text) const
    {
        if (utf8)
            return text.toUtf8();
        for (const QChar c : text) {
            if (c.unicode() > 0xFF)
                return std::nullopt;
        }
        return text.toLatin1();
    }
};

Codec detectCodec(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)QString(decoder(bytes));
    return Codec{!decoder.hasError()};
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

Location locate(const QByteArray &bytes, const std::vector<Line> &lines, const Codec &codec,
                QStringView section, QStringView key)
{
    Location at;
    bool inSection = false;
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const Line &line = lines[std::size_t(i)];
        const Parsed parsed = parseLine(codec.decode(QByteArrayView(bytes).sliced(line.begin, line.end - line.begin)));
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

} // namespace

QString ReadIniString(const QString &file, const QString &section, const QString &key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    const Codec codec = detectCodec(bytes);
    const Location at = locate(bytes, splitLines(bytes), codec, section, key);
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
        || hasLineBreak(key) || hasLineBreak(value) || section.contains(u']')
        || key.contains(u'=') || trimBlanks(key).startsWith(u'[') || trimBlanks(key).startsWith(u';'))
        return 0;

    const QFileInfo info(file);
    if (!info.dir().exists())
        return 0;
    // A file without its owner's write permission counts as read-only even for a user who could
    // write it anyway, as the read-only attribute does.
    if (info.exists() && (!info.isFile() || !info.isWritable() || !(info.permissions() & QFile::WriteOwner)))
        return 0;

    // The lock covers read-modify-write, so that two writers of different keys both land.
    QLockFile lock(file + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(LockTimeoutMs))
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
    const Codec codec = detectCodec(bytes);
    const std::vector<Line> lines = splitLines(bytes);

    // Line break of the file: the first one it has; a new file gets this platform's "\n".
    QByteArray eol = "\n";
    for (const Line &line : lines) {
        if (line.breakLength > 0) {
            eol = bytes.mid(line.end, line.breakLength);
            break;
        }
    }

    const Location at = locate(bytes, lines, codec, section, key);
    const auto keyText = codec.encode(at.keyLine >= 0 ? at.keyName : trimBlanks(key).toString());
    const auto valueText = codec.encode(value);
    const auto sectionText = codec.encode(trimBlanks(section).toString());
    if (!keyText || !valueText || !sectionText)
        return 0;
    const QByteArray entry = *keyText + '=' + *valueText;

    QByteArray out;
    out.reserve(bytes.size() + entry.size() + sectionText->size() + 8);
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
        out.append('[' + *sectionText + ']');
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

/*
 * Turns string table files into maps from identifier to text. fileName builds a table's file name,
 * and load reads a file of at most 16 MiB and hands its bytes to parse. parse turns each line into
 * an identifier and its unescaped text, skipping and reporting the lines it rejects. placeholders
 * tells which of %0% to %9% a text contains, so translations can be compared.
 */
#include "platform/StringTable.h"

#include <QFile>

namespace quorvane {

namespace {

constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

} // namespace

QString StringTable::fileName(const QString &languageCode, int32_t block)
{
    // Widened to 64 bits so that negating INT32_MIN does not overflow. Block 41000 with ENU gives
    // ENU41000.strings, block 5 gives ENU00005.strings, and block -1000 gives ENU-01000.strings.
    const int64_t value = block;
    QString digits = QString::number(value < 0 ? -value : value).rightJustified(5, u'0');
    return languageCode + (value < 0 ? QStringLiteral("-") : QString()) + digits + suffix();
}

StringTable StringTable::parse(const QByteArray &data, int32_t block, std::vector<Problem> *problems)
{
    StringTable table;
    const QString text = QString::fromUtf8(data);
    int lineNumber = 0;
    auto problem = [&](const QString &message) {
        if (problems)
            problems->push_back({lineNumber, message});
    };
    for (QStringView rawLine : QStringView(text).split(u'\n')) {
        ++lineNumber;
        QStringView line = rawLine;
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Only the first line can start with a byte order mark, which is dropped.
        if (lineNumber == 1 && line.startsWith(QChar(0xFEFF)))
            line = line.mid(1);
        qsizetype i = 0;
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size() || line[i] == u'#')
            continue;

        // Identifier.
        const qsizetype idStart = i;
        // Only ASCII digits count, since isDigit alone accepts other scripts' digits. No digits at
        // all makes toLongLong fail, so a line such as "= ..." is reported as lacking an
        // identifier. More than 10 digits, or a value above INT32_MAX, is rejected before the cast
        // to int32_t.
        while (i < line.size() && line[i].isDigit() && line[i].unicode() < 128)
            ++i;
        bool ok = false;
        const qlonglong id = line.mid(idStart, i - idStart).toLongLong(&ok);
        if (!ok || i - idStart > 10 || id > INT32_MAX) {
            problem(QStringLiteral("expected an identifier"));
            continue;
        }
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size() || line[i] != u'=') {
            problem(QStringLiteral("expected \"=\" after the identifier"));
            continue;
        }
        ++i;
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size() || line[i] != u'"') {
            problem(QStringLiteral("expected the text in double quotes"));
            continue;
        }
        ++i;

        // Quoted text with its escapes.
        QString value;
        bool closed = false;
        bool bad = false;
        // When closed is set, i ends just past the closing quote, so the trailing check starts
        // after the text.
        for (; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == u'"') {
                closed = true;
                ++i;
                break;
            }
            if (c != u'\\') {
                value.append(c);
                continue;
            }
            // A backslash as the last character of the line has nothing to escape and marks the
            // line bad.
            if (++i == line.size()) {
                bad = true;
                break;
            }
            switch (line[i].unicode()) {
            case u'n': value.append(u'\n'); break;
            case u't': value.append(u'\t'); break;
            case u'r': value.append(u'\r'); break;
            case u'"': value.append(u'"'); break;
            case u'\\': value.append(u'\\'); break;
            default: bad = true;
            }
            if (bad)
                break;
        }
        if (bad) {
            problem(QStringLiteral("unknown escape in the text (only \\\" \\\\ \\n \\t \\r)"));
            continue;
        }
        if (!closed) {
            problem(QStringLiteral("the text has no closing double quote"));
            continue;
        }
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i != line.size()) {
            problem(QStringLiteral("unexpected characters after the text"));
            continue;
        }
        // A negative block turns off the range check; block 41000 accepts 41000 to 41999.
        if (block >= 0 && (id < block || id > int64_t(block) + 999)) {
            problem(QStringLiteral("identifier %1 is outside the block %2").arg(id).arg(block));
            continue;
        }
        // A later duplicate is reported and dropped, so the first entry stays.
        if (table.m_texts.contains(int32_t(id))) {
            problem(QStringLiteral("identifier %1 is given twice").arg(id));
            continue;
        }
        table.m_texts.insert(int32_t(id), value);
    }
    return table;
}

std::shared_ptr<const StringTable> StringTable::load(const QString &path, int32_t block)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes)
        return nullptr;
    // Up to one byte past the size the file has (the limit for a device that tells none): a read
    // of the whole limit would reserve 16 MB for every table of a few kilobytes.
    const qint64 size = file.size();
    const QByteArray data = file.read(file.isSequential() || size <= 0 ? MaxFileBytes + 1 : size + 1);
    // Reading one byte past the limit is what lets this test see a source longer than
    // MaxFileBytes; a read error also refuses the file.
    if (data.size() > MaxFileBytes || file.error() != QFileDevice::NoError)
        return nullptr;
    return std::make_shared<const StringTable>(parse(data, block));
}

unsigned StringTable::placeholders(const QString &text)
{
    unsigned set = 0;
    // The three-character windows overlap, so "%1%2%" sets bits 1 and 2, and "%0% of %1%" gives 3.
    for (qsizetype i = 0; i + 2 < text.size(); ++i) {
        if (text[i] == u'%' && text[i + 1].unicode() >= u'0' && text[i + 1].unicode() <= u'9' && text[i + 2] == u'%')
            set |= 1u << (text[i + 1].unicode() - u'0');
    }
    return set;
}

} // namespace quorvane

// The settings-file reader and writer on arbitrary files: no input may crash or hang, a write
// either lands (and reads back) or leaves the file byte for byte as it was, and no key other than
// the one written changes its value.
#include "platform/IniFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace quorvane;
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fuzz.ini"));
    if (size < 1)
        return 0;

    // First byte: how to pick the written section and key; the rest is the file.
    const uint8_t mode = data[0];
    const QByteArray content(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(content);
    }

    // Names to probe: what the file's own lines look like sections and keys.
    std::vector<std::pair<QString, QString>> probes;
    QString section = QStringLiteral("Fuzz");
    const QStringList lines = QString::fromUtf8(content).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(u'['))
            section = t.mid(1).section(u']', 0, 0).trimmed();
        else if (t.contains(u'=') && probes.size() < 8)
            probes.emplace_back(section, t.section(u'=', 0, 0).trimmed());
    }
    std::vector<QString> before;
    for (const auto &[s, k] : probes)
        before.push_back(ReadIniString(file, s, k));

    QString writeSection = QStringLiteral("Fuzz");
    QString writeKey = QStringLiteral("Key");
    if (!probes.empty() && (mode & 1)) {
        writeSection = probes[mode % probes.size()].first;
        writeKey = (mode & 2) ? probes[mode % probes.size()].second : writeKey;
    }
    const QString value = (mode & 4) ? QStringLiteral("new value") : QString();

    const int16_t written = WriteIniString(file, writeSection, writeKey, value);
    const QByteArray after = readAll(file);
    if (written == 0) {
        if (after != content)
            std::abort(); // a refused write must not touch the file
        return 0;
    }
    if (ReadIniString(file, writeSection, writeKey) != value)
        std::abort();
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const bool same = probes[i].first.compare(writeSection, Qt::CaseInsensitive) == 0
                          && probes[i].second.compare(writeKey, Qt::CaseInsensitive) == 0;
        if (!same && ReadIniString(file, probes[i].first, probes[i].second) != before[i])
            std::abort();
    }
    return 0;
}

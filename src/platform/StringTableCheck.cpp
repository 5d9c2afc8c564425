/*
 * Validates a directory of string tables the way the build checks them before installing. Each
 * file's name is checked, then the file is parsed within its block's limits, and every parse
 * problem is reported with its line. The parsed tables are grouped by language code and block. The
 * ENU tables then serve as the reference: each language must have the same blocks and identifiers
 * with the same placeholder sets, plus every identifier in `required`.
 */
#include "platform/StringTableCheck.h"

#include "platform/ResStrings.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace quorvane {

namespace {

// Renders a placeholder bit set for messages: 3 gives "%0% %1%" and 0 gives "none".
QString placeholderText(unsigned set)
{
    QStringList names;
    for (int i = 0; i < 10; ++i) {
        if (set & (1u << i))
            names.append(QStringLiteral("%%1%").arg(i));
    }
    return names.isEmpty() ? QStringLiteral("none") : names.join(u' ');
}

} // namespace

const std::vector<int32_t> &AgentResourceIds()
{
    // Built once on the first call, and sorted because the ranges are appended after the listed
    // identifiers.
    static const std::vector<int32_t> ids = [] {
        std::vector<int32_t> v = {40000, 40004, 40005, 40006, 40007, 40008, 40010, 40011, 40012,
                                  40070, 40071, 40072, 40073, 40074, 40077, 40078, 40079, 40080,
                                  40085, 40086, 40087, 40095, 41000, 41001, 41013, 41014, 41015,
                                  41016, 41017, 41018, 41019, 41020, 41025, 41026, 41027, 41028,
                                  41043, 41044, 41045, 41046, 41047, 41057, 41058, 41059, 41060,
                                  41061, 41062, 41063, 41064, 112000, 112042, 112043, 112044};
        auto range = [&](int32_t first, int32_t last) {
            for (int32_t id = first; id <= last; ++id)
                v.push_back(id);
        };
        range(40061, 40069); // result column names
        range(41003, 41012); // fixed page texts
        range(41021, 41024); // start-up failures
        range(41030, 41042); // feature titles
        range(41048, 41056); // page titles and command-list failures
        std::sort(v.begin(), v.end());
        return v;
    }();
    return ids;
}

QStringList CheckStringTables(const QString &directory, const std::vector<int32_t> &required)
{
    QStringList problems;
    const QDir dir(directory);
    const QStringList files = dir.entryList({QStringLiteral("*") + StringTable::suffix()}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        problems.append(directory + QStringLiteral(": no string tables found"));
        return problems;
    }

    // Three capital letters and at least five digits; the digits are checked further below.
    static const QRegularExpression namePattern(QStringLiteral("^([A-Z]{3})(\\d{5,})\\") + StringTable::suffix() + u'$');
    // language -> block -> table
    std::map<QString, std::map<int32_t, StringTable>> languages;
    for (const QString &file : files) {
        const auto match = namePattern.match(file);
        if (!match.hasMatch()) {
            problems.append(file + QStringLiteral(": not named <CODE><block>") + StringTable::suffix());
            continue;
        }
        bool ok = false;
        const int32_t block = match.captured(2).toInt(&ok);
        // The round trip through fileName rejects extra leading zeros. "ENU041000.strings" reads
        // as block 41000, whose name is "ENU41000.strings", so it fails. toInt fails for numbers
        // beyond int.
        if (!ok || block % 1000 != 0 || StringTable::fileName(match.captured(1), block) != file) {
            problems.append(file + QStringLiteral(": the block number must be a multiple of 1000 in five or more digits"));
            continue;
        }
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly)) {
            problems.append(file + QStringLiteral(": cannot be read"));
            continue;
        }
        const QByteArray data = f.readAll();
        // Invalid bytes decode to replacement characters, so encoding the text again gives
        // different bytes.
        if (QString::fromUtf8(data).toUtf8() != data)
            problems.append(file + QStringLiteral(": not valid UTF-8"));
        std::vector<StringTable::Problem> found;
        StringTable table = StringTable::parse(data, block, &found);
        for (const auto &p : found)
            problems.append(QStringLiteral("%1:%2: %3").arg(file).arg(p.line).arg(p.message));
        // Checked even when lines failed to parse, since GetResString uses this text as the
        // template for any missing identifier of the block.
        const QString *base = table.find(block);
        if (!base || !base->contains(QStringLiteral("%0%")))
            problems.append(file + QStringLiteral(": the base text ") + QString::number(block)
                            + QStringLiteral(" (the template for missing texts, holding %0%) is missing"));
        languages[match.captured(1)].emplace(block, std::move(table));
    }

    // Without ENU tables nothing can be compared, so the check stops after the per-file problems.
    const auto reference = languages.find(QStringLiteral("ENU"));
    if (reference == languages.end()) {
        problems.append(directory + QStringLiteral(": no English (ENU) tables"));
        return problems;
    }
    // std::map gives the languages in code order and the blocks in number order. The identifier
    // loops walk a QHash, whose order is unspecified, so messages within one file come in no fixed
    // order. ENU is compared with itself and can only fail the required check.
    for (const auto &[code, blocks] : languages) {
        for (const auto &[block, english] : reference->second) {
            const QString file = StringTable::fileName(code, block);
            const auto it = blocks.find(block);
            if (it == blocks.end()) {
                problems.append(file + QStringLiteral(": missing"));
                continue;
            }
            // Each English identifier must exist with the same set of %0% to %9%. Counts are not
            // compared, so "%0% %0%" matches "%0%".
            for (auto e = english.texts().cbegin(); e != english.texts().cend(); ++e) {
                const QString *text = it->second.find(e.key());
                if (!text) {
                    problems.append(file + QStringLiteral(": identifier %1 is missing").arg(e.key()));
                } else if (StringTable::placeholders(*text) != StringTable::placeholders(e.value())) {
                    problems.append(file + QStringLiteral(": identifier %1 has the placeholders %2, English has %3")
                                               .arg(e.key())
                                               .arg(placeholderText(StringTable::placeholders(*text)),
                                                    placeholderText(StringTable::placeholders(e.value()))));
                }
            }
            for (auto t = it->second.texts().cbegin(); t != it->second.texts().cend(); ++t) {
                if (!english.find(t.key()))
                    problems.append(file + QStringLiteral(": identifier %1 is not in the English table").arg(t.key()));
            }
        }
        for (const auto &[block, table] : blocks) {
            if (!reference->second.count(block))
                problems.append(StringTable::fileName(code, block) + QStringLiteral(": block has no English table"));
        }
        // An empty entry counts as missing here, as it does in GetResString. The message names the
        // file the identifier belongs in, even when that file does not exist.
        for (const int32_t id : required) {
            const auto it = blocks.find(ResBlockId(id));
            if (it == blocks.end() || !it->second.find(id) || it->second.find(id)->isEmpty())
                problems.append(StringTable::fileName(code, ResBlockId(id)) + QStringLiteral(": identifier %1 is missing").arg(id));
        }
    }
    return problems;
}

} // namespace quorvane

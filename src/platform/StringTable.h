#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvane {

// One block of localized texts for one language: the file <code><block>.strings, e.g.
// ENU41000.strings. The file is UTF-8 text that translators edit:
//
//   # a comment line; blank lines are ignored
//   41025 = "The previous command did not finish within 5 seconds."
//   41026 = "An error occurred in step %1%:\n%0%"
//
// Each entry is an identifier of the file's block (block to block + 999), "=", and the text in
// double quotes, where \" \\ \n \t and \r are the only escapes. Loading parses data and never
// runs anything; a line that does not parse is skipped (and reported to the validator), and for
// an identifier given twice the first entry counts.
class StringTable {
public:
    struct Problem {
        int line;       // 1-based
        QString message;
    };

    // The file suffix of the tables.
    static QString suffix() { return QStringLiteral(".strings"); }
    // "ENU41000.strings": the code and the block number padded to five digits.
    static QString fileName(const QString &languageCode, int32_t block);

    // Parses a table; `block` (when not negative) limits the identifiers to that block.
    static StringTable parse(const QByteArray &data, int32_t block = -1, std::vector<Problem> *problems = nullptr);
    // Loads a table file (at most 16 MiB); nullptr when it cannot be read.
    static std::shared_ptr<const StringTable> load(const QString &path, int32_t block = -1);

    const QString *find(int32_t id) const
    {
        const auto it = m_texts.constFind(id);
        return it == m_texts.cend() ? nullptr : &it.value();
    }
    const QHash<int32_t, QString> &texts() const { return m_texts; }

    // Placeholders %0% ... %9% a text uses, as a bit set (bit i for %i%).
    static unsigned placeholders(const QString &text);

private:
    QHash<int32_t, QString> m_texts;
};

} // namespace quorvane

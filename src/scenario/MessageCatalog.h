#pragma once

#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvane {

// Tells which localized text a shown string came from. The agent looks its texts up by number
// and formats them; what reaches the message box is only the result. The catalog holds the
// string tables of the run's language and matches a shown string against every text, with each
// placeholder %0%..%9% standing for any run of characters. A string that matches no text, or
// matches several equally well, has no id: the transcript then shows the text alone rather
// than a guess.
class MessageCatalog {
public:
    // Loads the tables of `languageCode` ("ENU") found in `directory`.
    void load(const QString &directory, const QString &languageCode);
    // The id of the text `shown` was made from: an exact text first, else the template that
    // matches with the most literal characters, if exactly one does.
    std::optional<int32_t> idOf(const QString &shown) const;
    bool empty() const { return m_entries.empty(); }

private:
    struct Entry {
        int32_t id;
        QString text;
        bool hasPlaceholders;
        QRegularExpression pattern;
        qsizetype literalLength;
    };
    std::vector<Entry> m_entries;
};

} // namespace quorvane

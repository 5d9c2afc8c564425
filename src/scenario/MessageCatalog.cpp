/*
 * Loads localized texts from string tables and finds which text a shown string was made from. load
 * turns each text with placeholders into an anchored regular expression and records how many
 * literal characters it keeps. idOf first tries exact texts, then the template with the most
 * literal characters.
 */
#include "scenario/MessageCatalog.h"

#include "platform/StringTable.h"

#include <QDir>

#include <algorithm>

namespace quorvane {

namespace {

// The blocks whose tables load reads for the language; a block with no table is skipped.
constexpr int32_t Blocks[] = {40000, 41000, 112000};
// A single digit between percent signs, such as %3%.
const QRegularExpression Placeholder(QStringLiteral("%[0-9]%"));

} // namespace

void MessageCatalog::load(const QString &directory, const QString &languageCode)
{
    // A second load replaces the earlier entries rather than adding to them.
    m_entries.clear();
    for (int32_t block : Blocks) {
        const auto table = StringTable::load(QDir(directory).filePath(StringTable::fileName(languageCode, block)), block);
        if (!table)
            continue;
        for (auto it = table->texts().cbegin(); it != table->texts().cend(); ++it) {
            // literalLength starts as the whole text; only entries with placeholders use it.
            Entry e{it.key(), it.value(), false, {}, it.value().size()};
            // For "Point %0% of %1%" the expression becomes "Point (.*) of (.*)" with the literal
            // parts escaped, and the literal length is 6 + 4 = 10.
            if (StringTable::placeholders(e.text) != 0) {
                e.hasPlaceholders = true;
                QString expression;
                qsizetype literal = 0, from = 0;
                for (auto m = Placeholder.globalMatch(e.text); m.hasNext();) {
                    const auto match = m.next();
                    expression += QRegularExpression::escape(e.text.mid(from, match.capturedStart() - from));
                    literal += match.capturedStart() - from;
                    expression += QStringLiteral("(.*)");
                    from = match.capturedEnd();
                }
                expression += QRegularExpression::escape(e.text.mid(from));
                literal += e.text.size() - from;
                // Anchored, so the whole shown string must match; DotMatchesEverything lets a
                // placeholder span line breaks.
                e.pattern = QRegularExpression(QRegularExpression::anchoredPattern(expression),
                                               QRegularExpression::DotMatchesEverythingOption);
                e.literalLength = literal;
            }
            m_entries.push_back(std::move(e));
        }
    }
    // Ids in order, so that a report of ambiguity does not depend on hash order.
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) { return a.id < b.id; });
}

std::optional<int32_t> MessageCatalog::idOf(const QString &shown) const
{
    std::optional<int32_t> exact;
    int exactCount = 0;
    for (const Entry &e : m_entries)
        if (e.text == shown) {
            exact = e.id;
            ++exactCount;
        }
    if (exactCount == 1)
        return exact;
    // Two equal texts under different ids give no id, and the templates are not tried.
    if (exactCount > 1)
        return std::nullopt;

    std::optional<int32_t> best;
    qsizetype bestLength = -1;
    bool tie = false;
    for (const Entry &e : m_entries) {
        // Templates with fewer literal characters than the best so far are skipped. An equal count
        // marks a tie, and a higher count replaces the best and clears the tie: lengths 10, 10,
        // then 12 give the 12.
        if (!e.hasPlaceholders || e.literalLength < bestLength || !e.pattern.match(shown).hasMatch())
            continue;
        if (e.literalLength == bestLength) {
            tie = true;
            continue;
        }
        best = e.id;
        bestLength = e.literalLength;
        tie = false;
    }
    return tie ? std::nullopt : best;
}

} // namespace quorvane

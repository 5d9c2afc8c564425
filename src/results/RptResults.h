#pragma once

#include "automation/DispatchObject.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace quorvane {

// The catalogue of the results grid: the fixed mnemonics of its 20 rows (characteristics: X, Y,
// Z, diameter, ...) and 7 columns (value kinds: actual, nominal, tolerances, ...), each row's row
// in the host's data array, which rows and columns are selected and the order in which rows are
// shown. It holds no values: those live in the host's data array and in the report's copy.
//
// Lookups compare texts exactly, with case, and answer -1 for a miss; selecting or reordering with
// an index outside the table does nothing, so a miss passed straight on is harmless. The getters
// that expect an index from a lookup raise 9 (subscript out of range) for anything else.
class RptResults : public DispatchObject<RptResults> {
public:
    static constexpr int16_t RowCountValue = 20;
    static constexpr int16_t ColCountValue = 7;
    // The column that exists for the layout only and can never be selected.
    static constexpr int16_t UnselectableColumn = 6;

    // Localized text by identifier; the column names are read through it.
    using TextLookup = std::function<QString(int32_t id)>;

    // Column names from the localized strings of the current language.
    RptResults();
    explicit RptResults(TextLookup texts);

    static const DispatchTable<RptResults> &dispatchTable();
    QString errorSource() const override { return QStringLiteral("Quorvane.RptResults"); }

    // 0 bilateral tolerancing; anything else limit tolerancing, where the plus and minus columns
    // are named as upper and lower limits.
    void SetTolMode(int16_t mode) { m_tolMode = mode; }
    int16_t TolMode() const { return m_tolMode; }
    int16_t RowCount() const { return RowCountValue; }
    int16_t ColCount() const { return ColCountValue; }

    QString GetColName(int16_t index) const; // -1 gives ""
    QString GetRowMnemonic(int16_t index) const;
    QString GetColMnemonic(int16_t index) const;
    int16_t GetDAIndex(int16_t index) const; // -1 outside the table

    void SetRowSelected(int16_t index, bool selected);
    void SetColSelected(int16_t index, bool selected);
    // Moves one row to a new place in the display order, shifting the rows in between, so the
    // orders stay a permutation of 0..19.
    void SetRowOrder(int16_t index, int16_t newOrder);

    bool GetRowSelected(int16_t index) const; // false outside the table
    bool GetColSelected(int16_t index) const;
    int16_t GetRowOrder(int16_t index) const;
    int16_t RowsSelected() const;

    int16_t RowOrderToIndex(int16_t order) const;
    int16_t ColNameToIndex(const QString &name) const;
    int16_t RowMnemonicToIndex(const QString &mnemonic) const;
    int16_t ColMnemonicToIndex(const QString &mnemonic) const;

private:
    struct RowInfo {
        QString Mnemonic;
        bool Selected = false;
        int16_t DAIndex = 0;
        int16_t Order = 0;
    };
    struct ColInfo {
        QString Mnemonic;
        bool Selected = false;
        QString Name;
    };

    static bool isRow(int16_t index) { return index >= 0 && index < RowCountValue; }
    static bool isColumn(int16_t index) { return index >= 0 && index < ColCountValue; }
    const RowInfo &row(int16_t index) const;
    const ColInfo &column(int16_t index) const;

    TextLookup m_texts;
    std::array<RowInfo, RowCountValue> m_rows;
    std::array<ColInfo, ColCountValue> m_cols;
    int16_t m_tolMode = 0;
};

} // namespace quorvane

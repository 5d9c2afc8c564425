/*
 * Builds the fixed catalogue of the results grid from two constant tables and answers index
 * questions about it through the automation table. Rows pair a mnemonic with a data-array row, and
 * columns pair a mnemonic with a localized name. Each entry keeps its own state in place:
 * selection for rows and columns, and display order for rows. Display order starts as table order,
 * and SetRowOrder keeps it a permutation. Plain column names are read once at construction, but
 * the two limit names are read at every GetColName call. So the name-to-index lookup follows
 * whichever tolerance mode was set last.
 */
#include "results/RptResults.h"

#include "automation/AutomationError.h"
#include "automation/Bind.h"
#include "platform/ResStrings.h"

namespace quorvane {

namespace {

// Pairs a row mnemonic with the row of the host's data array that holds its values. Several
// mnemonics may name the same data row.
struct RowDefinition {
    const char16_t *mnemonic;
    int16_t dataIndex;
};

// Two pairs share a row of the data array: "A"/"A'" and "AN"/"AN'" show the same angle.
constexpr RowDefinition rowDefinitions[RptResults::RowCountValue] = {
    {u"R", 0},   {u"A", 1},   {u"A'", 1}, {u"X", 2},   {u"Y", 3},   {u"Z", 4},   {u"DI", 5},
    {u"RD", 6},  {u"AN", 7},  {u"AN'", 7}, {u"DS", 8},  {u"PS", 9},  {u"PE", 10}, {u"PA", 11},
    {u"RO", 12}, {u"FM", 13}, {u"I", 14}, {u"J", 15},  {u"K", 16},  {u"MR", 17},
};

// nameId is an identifier handed to the text lookup, not a column index.
struct ColumnDefinition {
    const char16_t *mnemonic;
    int32_t nameId;
};

// The column index is the value kind, the second index of the host's data array.
constexpr ColumnDefinition columnDefinitions[RptResults::ColCountValue] = {
    {u"A", 40061}, {u"N", 40062}, {u"P", 40063}, {u"M", 40064},
    {u"D", 40065}, {u"O", 40066}, {u"B", 40067},
};

// These names replace the own names of columns 2 and 3 in limit tolerancing; see GetColName.
constexpr int32_t UpperLimitNameId = 40068;
constexpr int32_t LowerLimitNameId = 40069;

} // namespace

// Delegates with a lookup into the platform's localized strings.
RptResults::RptResults() : RptResults([](int32_t id) { return GetResString(id); }) {}

RptResults::RptResults(TextLookup texts) : m_texts(std::move(texts))
{
    // Each row's display order starts equal to its index, so a fresh table gives
    // RowOrderToIndex(o) == o for every o in 0..19.
    for (int16_t i = 0; i < RowCountValue; ++i) {
        m_rows[i].Mnemonic = QString::fromUtf16(rowDefinitions[i].mnemonic);
        m_rows[i].DAIndex = rowDefinitions[i].dataIndex;
        m_rows[i].Order = i;
    }
    for (int16_t i = 0; i < ColCountValue; ++i) {
        m_cols[i].Mnemonic = QString::fromUtf16(columnDefinitions[i].mnemonic);
        // Column names are fixed here, unlike the limit names that GetColName reads at each call.
        m_cols[i].Name = m_texts(columnDefinitions[i].nameId);
    }
}

// Shared by the getters that expect a valid index: anything outside 0..19 raises subscript out of
// range instead of reading past the array.
const RptResults::RowInfo &RptResults::row(int16_t index) const
{
    if (!isRow(index))
        AutomationError::raise(errors::SubscriptOutOfRange);
    return m_rows[std::size_t(index)];
}

const RptResults::ColInfo &RptResults::column(int16_t index) const
{
    if (!isColumn(index))
        AutomationError::raise(errors::SubscriptOutOfRange);
    return m_cols[std::size_t(index)];
}

// -1 is answered before the range check, so a missed lookup passed straight on gives an empty name
// rather than an error; other bad indexes still raise through column(). With TolMode 1,
// GetColName(2) gives the upper-limit text while GetColMnemonic(2) is unchanged.
QString RptResults::GetColName(int16_t index) const
{
    if (index == -1)
        return QString();
    if (m_tolMode != 0 && index == 2)
        return m_texts(UpperLimitNameId);
    if (m_tolMode != 0 && index == 3)
        return m_texts(LowerLimitNameId);
    return column(index).Name;
}

QString RptResults::GetRowMnemonic(int16_t index) const { return row(index).Mnemonic; }

QString RptResults::GetColMnemonic(int16_t index) const { return column(index).Mnemonic; }

// Unlike GetRowMnemonic this never raises. Indexes 1 and 2 ("A" and "A'") both give data row 1.
int16_t RptResults::GetDAIndex(int16_t index) const
{
    return isRow(index) ? m_rows[std::size_t(index)].DAIndex : int16_t(-1);
}

void RptResults::SetRowSelected(int16_t index, bool selected)
{
    if (isRow(index))
        m_rows[std::size_t(index)].Selected = selected;
}

void RptResults::SetColSelected(int16_t index, bool selected)
{
    // Column 6 keeps its initial false whatever is asked, and unknown indexes are ignored without
    // an error.
    if (isColumn(index) && index != UnselectableColumn)
        m_cols[std::size_t(index)].Selected = selected;
}

void RptResults::SetRowOrder(int16_t index, int16_t newOrder)
{
    // A target order outside the table would leave a hole in the permutation (the row whose
    // order it is does not exist), so it is ignored as an unknown index is.
    if (!isRow(index) || newOrder < 0 || newOrder >= RowCountValue)
        return;
    // Example moving up, from order 2 to order 5: the rows at orders 3, 4, 5 step to 2, 3, 4, then
    // the moved row takes 5. While shifting, the moved row still holds its old order. No looked-up
    // order (old+1..newOrder) equals it, so each lookup finds exactly the row meant.
    const int16_t old = m_rows[std::size_t(index)].Order;
    if (old < newOrder) {
        for (int16_t o = int16_t(old + 1); o <= newOrder; ++o)
            m_rows[std::size_t(RowOrderToIndex(o))].Order = int16_t(o - 1);
    } else if (newOrder < old) {
        // Moving down mirrors it: from order 5 to order 2, the rows at orders 4, 3, 2 step to 5,
        // 4, 3.
        for (int16_t o = int16_t(old - 1); o >= newOrder; --o)
            m_rows[std::size_t(RowOrderToIndex(o))].Order = int16_t(o + 1);
    }
    m_rows[std::size_t(index)].Order = newOrder;
}

bool RptResults::GetRowSelected(int16_t index) const
{
    return isRow(index) && m_rows[std::size_t(index)].Selected;
}

bool RptResults::GetColSelected(int16_t index) const { return column(index).Selected; }

int16_t RptResults::GetRowOrder(int16_t index) const { return row(index).Order; }

// Counts selections only; whether a row is selected does not depend on its order.
int16_t RptResults::RowsSelected() const
{
    int16_t count = 0;
    for (const RowInfo &r : m_rows)
        count += r.Selected ? 1 : 0;
    return count;
}

// Linear search; -1 for an order no row holds, such as one outside 0..19.
int16_t RptResults::RowOrderToIndex(int16_t order) const
{
    for (int16_t i = 0; i < RowCountValue; ++i)
        if (m_rows[std::size_t(i)].Order == order)
            return i;
    return -1;
}

// Compares against GetColName, not the stored names. In limit mode the plain names of columns 2
// and 3 therefore miss, and the limit names match instead.
int16_t RptResults::ColNameToIndex(const QString &name) const
{
    for (int16_t i = 0; i < ColCountValue; ++i)
        if (GetColName(i) == name)
            return i;
    return -1;
}

int16_t RptResults::RowMnemonicToIndex(const QString &mnemonic) const
{
    for (int16_t i = 0; i < RowCountValue; ++i)
        if (m_rows[std::size_t(i)].Mnemonic == mnemonic)
            return i;
    return -1;
}

int16_t RptResults::ColMnemonicToIndex(const QString &mnemonic) const
{
    for (int16_t i = 0; i < ColCountValue; ++i)
        if (m_cols[std::size_t(i)].Mnemonic == mnemonic)
            return i;
    return -1;
}

const DispatchTable<RptResults> &RptResults::dispatchTable()
{
    using R = RptResults;
    // Built once on first use. Each entry binds an automation name and its parameter names to a
    // member. TolMode is bound for writing only.
    static const DispatchTable<R> table(QStringLiteral("_RptResults"), {
        Bind::put("TolMode", &R::SetTolMode, {"iNewMode"}),
        Bind::get("RowCount", &R::RowCount),
        Bind::get("ColCount", &R::ColCount),
        Bind::method("GetColName", &R::GetColName, {"iIndex"}),
        Bind::method("GetRowMnemonic", &R::GetRowMnemonic, {"iIndex"}),
        Bind::method("GetColMnemonic", &R::GetColMnemonic, {"iIndex"}),
        Bind::method("GetDAIndex", &R::GetDAIndex, {"iIndex"}),
        Bind::method("SetRowSelected", &R::SetRowSelected, {"iIndex", "bVal"}),
        Bind::method("SetColSelected", &R::SetColSelected, {"iIndex", "bVal"}),
        Bind::method("SetRowOrder", &R::SetRowOrder, {"iIndex", "iNewOrder"}),
        Bind::method("GetRowSelected", &R::GetRowSelected, {"iIndex"}),
        Bind::method("GetColSelected", &R::GetColSelected, {"iIndex"}),
        Bind::method("GetRowOrder", &R::GetRowOrder, {"iIndex"}),
        Bind::get("RowsSelected", &R::RowsSelected),
        Bind::method("RowOrderToIndex", &R::RowOrderToIndex, {"iOrder"}),
        Bind::method("ColNameToIndex", &R::ColNameToIndex, {"sName"}),
        Bind::method("RowMnemonicToIndex", &R::RowMnemonicToIndex, {"sMnemonic"}),
        Bind::method("ColMnemonicToIndex", &R::ColMnemonicToIndex, {"sMnemonic"}),
    });
    return table;
}

} // namespace quorvane

/*
 * Tests RptResults, a table of 20 report rows and 7 columns. Rows have mnemonics, data-array
 * indexes, selection flags and a display order. Columns have mnemonics, selection flags and names
 * taken from a text lookup. The fixture passes fakeText, so each column name reveals the
 * identifier it was read under. orders() gathers every row's current order and identity() the
 * starting one, which lets tests compare whole orderings after moves. Further tests cover exact
 * lookups, selection that ignores indexes outside the table, the errors getters raise, the
 * permutation kept by SetRowOrder, and calls made by name through automation.
 */
#include "AutomationTesting.h"
#include "results/RptResults.h"

#include "TestStrings.h"

#include "automation/AutomationError.h"
#include "platform/ResStrings.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace quorvane {
namespace {

using test::errorOf;

// Distinct texts per identifier, so that a name read under the wrong identifier shows.
QString fakeText(int32_t id) { return QStringLiteral("text%1").arg(id); }


class RptResultsTest : public ::testing::Test {
protected:
    // Column names come from fakeText rather than the localized strings.
    RptResults results{fakeText};

    // The order of row i is kept at position i.
    std::array<int16_t, RptResults::RowCountValue> orders() const
    {
        std::array<int16_t, RptResults::RowCountValue> o{};
        for (int16_t i = 0; i < RptResults::RowCountValue; ++i)
            o[std::size_t(i)] = results.GetRowOrder(i);
        return o;
    }
    static std::array<int16_t, RptResults::RowCountValue> identity()
    {
        std::array<int16_t, RptResults::RowCountValue> o{};
        for (int16_t i = 0; i < RptResults::RowCountValue; ++i)
            o[std::size_t(i)] = i;
        return o;
    }
};

TEST_F(RptResultsTest, RowTable)
{
    struct Row {
        const char *mnemonic;
        int16_t dataIndex;
    };
    // The primed mnemonics A' and AN' reuse the data indexes of A and AN.
    const Row rows[] = {{"R", 0},   {"A", 1},   {"A'", 1}, {"X", 2},   {"Y", 3},   {"Z", 4},  {"DI", 5},
                        {"RD", 6},  {"AN", 7},  {"AN'", 7}, {"DS", 8},  {"PS", 9},  {"PE", 10}, {"PA", 11},
                        {"RO", 12}, {"FM", 13}, {"I", 14}, {"J", 15},  {"K", 16},  {"MR", 17}};
    ASSERT_EQ(results.RowCount(), 20);
    for (int16_t i = 0; i < 20; ++i) {
        EXPECT_EQ(results.GetRowMnemonic(i), QString::fromUtf8(rows[i].mnemonic)) << i;
        EXPECT_EQ(results.GetDAIndex(i), rows[i].dataIndex) << i;
        EXPECT_EQ(results.GetRowOrder(i), i);
        EXPECT_FALSE(results.GetRowSelected(i));
    }
}

TEST_F(RptResultsTest, ColumnTable)
{
    const char *mnemonics[] = {"A", "N", "P", "M", "D", "O", "B"};
    ASSERT_EQ(results.ColCount(), 7);
    for (int16_t i = 0; i < 7; ++i) {
        EXPECT_EQ(results.GetColMnemonic(i), QString::fromUtf8(mnemonics[i]));
        // Column i is named by text 40061 + i.
        EXPECT_EQ(results.GetColName(i), fakeText(40061 + i));
        EXPECT_FALSE(results.GetColSelected(i));
    }
    // Index -1 gives an empty name, while index 7 raises an error (checked further down).
    EXPECT_EQ(results.GetColName(-1), QString());
}

TEST_F(RptResultsTest, LimitModeRenamesThePlusAndMinusColumns)
{
    // In limit mode, columns 2 and 3 are named by 40068 and 40069 instead of 40063 and 40064. The
    // other names stay the same.
    results.SetTolMode(1);
    EXPECT_EQ(results.GetColName(2), fakeText(40068));
    EXPECT_EQ(results.GetColName(3), fakeText(40069));
    EXPECT_EQ(results.GetColName(1), fakeText(40062));
    // Lookup by name follows the current mode, so the bilateral name 40063 no longer finds column
    // 2.
    EXPECT_EQ(results.ColNameToIndex(fakeText(40068)), 2);
    EXPECT_EQ(results.ColNameToIndex(fakeText(40069)), 3);
    EXPECT_EQ(results.ColNameToIndex(fakeText(40063)), -1);

    results.SetTolMode(-7); // any non-zero mode is limit tolerancing
    EXPECT_EQ(results.GetColName(3), fakeText(40069));
    results.SetTolMode(0);
    EXPECT_EQ(results.ColNameToIndex(fakeText(40063)), 2);
    EXPECT_EQ(results.ColNameToIndex(fakeText(40068)), -1);
}

// Lookups are case-sensitive and untrimmed, and each table is searched separately: "A" is row 1
// and also column 0.
TEST_F(RptResultsTest, LookupsAreExactAndGiveTheLowestIndex)
{
    struct Case {
        const char *text;
        int16_t row, col;
    };
    const Case cases[] = {
        {"X", 3, -1}, {"x", -1, -1}, {"A", 1, 0}, {"A'", 2, -1}, {"AN'", 9, -1}, {"MR", 19, -1},
        {"B", -1, 6}, {"N", -1, 1}, {" X", -1, -1}, {"", -1, -1}, {"a", -1, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(results.RowMnemonicToIndex(QString::fromUtf8(c.text)), c.row) << c.text;
        EXPECT_EQ(results.ColMnemonicToIndex(QString::fromUtf8(c.text)), c.col) << c.text;
    }
    EXPECT_EQ(results.ColNameToIndex(fakeText(40065)), 4);
    // Case matters in names too.
    EXPECT_EQ(results.ColNameToIndex(QStringLiteral("TEXT40065")), -1);
    EXPECT_EQ(results.ColNameToIndex(QString()), -1); // "" is GetColName(-1), not a column

    // Orders 0..19 map back to their rows. Anything outside that range gives -1.
    EXPECT_EQ(results.RowOrderToIndex(0), 0);
    EXPECT_EQ(results.RowOrderToIndex(19), 19);
    EXPECT_EQ(results.RowOrderToIndex(20), -1);
    EXPECT_EQ(results.RowOrderToIndex(-1), -1);
}

TEST(RptResultsNames, LoadedFromTheLocalizedStrings)
{
    TestStrings strings;
    RptResults results;
    for (int16_t i = 0; i < 7; ++i)
        EXPECT_EQ(results.GetColName(i), GetResString(40061 + i));
    // Column names read from the real strings must differ, or a name lookup could not tell the
    // columns apart.
    EXPECT_NE(results.GetColName(0), results.GetColName(1));
    results.SetTolMode(1);
    EXPECT_EQ(results.GetColName(2), GetResString(40068));
}

TEST(RptResultsNames, TwoColumnsWithTheSameNameFindTheFirst)
{
    // Every column gets the same text, so name lookup returns the first match, column 0.
    RptResults same([](int32_t) { return QStringLiteral("Error: Resource File Not Found"); });
    EXPECT_EQ(same.ColNameToIndex(QStringLiteral("Error: Resource File Not Found")), 0);
}

TEST_F(RptResultsTest, SelectionIgnoresIndexesOutsideTheTable)
{
    // -1 and 20 are ignored, and row 0 is selected twice but counted once, so rows 0, 19 and 7
    // make 3.
    for (int16_t i : {int16_t(-1), int16_t(20), int16_t(0), int16_t(19), int16_t(7), int16_t(0)})
        results.SetRowSelected(i, true);
    EXPECT_EQ(results.RowsSelected(), 3);
    EXPECT_TRUE(results.GetRowSelected(0));
    EXPECT_TRUE(results.GetRowSelected(7));
    EXPECT_FALSE(results.GetRowSelected(-1));
    EXPECT_FALSE(results.GetRowSelected(20));
    results.SetRowSelected(7, false);
    EXPECT_EQ(results.RowsSelected(), 2);

    // -1 and 7 are outside the table. Column 6 lies inside it but is still refused.
    for (int16_t i : {int16_t(-1), int16_t(7), int16_t(6), int16_t(0), int16_t(5)})
        results.SetColSelected(i, true);
    EXPECT_TRUE(results.GetColSelected(0));
    EXPECT_TRUE(results.GetColSelected(5));
    EXPECT_FALSE(results.GetColSelected(6)) << "column B can never be selected";
    results.SetColSelected(0, false);
    EXPECT_FALSE(results.GetColSelected(0));
}

TEST_F(RptResultsTest, GettersOutsideTheTableRaiseSubscriptOutOfRange)
{
    // Mnemonic, name, selection and order getters raise SubscriptOutOfRange outside the table.
    EXPECT_EQ(errorOf([&] { results.GetRowMnemonic(20); }), errors::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { results.GetColMnemonic(-1); }), errors::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { results.GetColName(7); }), errors::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { results.GetColSelected(7); }), errors::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { results.GetRowOrder(-1); }), errors::SubscriptOutOfRange);
    // GetDAIndex reports an out-of-range index as -1 instead of raising.
    EXPECT_EQ(results.GetDAIndex(-1), -1);
    EXPECT_EQ(results.GetDAIndex(20), -1);
}

TEST_F(RptResultsTest, MovingARowUpShiftsTheRowsBetweenDown)
{
    // Row 3 moves to order 0, so rows 0..2 each move down one place, to orders 1..3.
    results.SetRowOrder(3, 0);
    auto expected = identity();
    expected[0] = 1, expected[1] = 2, expected[2] = 3, expected[3] = 0;
    EXPECT_EQ(orders(), expected);
    EXPECT_EQ(results.RowOrderToIndex(0), 3);

    // Moving row 3 back to order 3 undoes that shift exactly.
    results.SetRowOrder(3, 3);
    EXPECT_EQ(orders(), identity());
}

TEST_F(RptResultsTest, MovingARowDownShiftsTheRowsBetweenUp)
{
    // Row 2 moves to order 5, so rows 3..5 each move up one place, to orders 2..4.
    results.SetRowOrder(2, 5);
    auto expected = identity();
    expected[2] = 5, expected[3] = 2, expected[4] = 3, expected[5] = 4;
    EXPECT_EQ(orders(), expected);
    results.SetRowOrder(2, 2);
    EXPECT_EQ(orders(), identity());
}

TEST_F(RptResultsTest, OrdersStayAPermutation)
{
    // A fixed sequence of moves, some of them ignored, must keep every order 0..19 used once.
    const std::pair<int16_t, int16_t> moves[] = {{0, 19}, {19, 0}, {5, 5}, {10, 3}, {-1, 4}, {20, 0},
                                                 {7, 20}, {7, -1}, {12, 18}, {3, 11}, {18, 0}, {0, 0}};
    for (const auto &[index, order] : moves) {
        results.SetRowOrder(index, order);
        std::array<bool, 20> used{};
        for (int16_t i = 0; i < 20; ++i) {
            const int16_t o = results.GetRowOrder(i);
            ASSERT_TRUE(o >= 0 && o < 20) << index << "->" << order;
            ASSERT_FALSE(used[std::size_t(o)]) << index << "->" << order;
            used[std::size_t(o)] = true;
        }
        // Only a move inside the table must leave the row at the order asked for.
        if (index >= 0 && index < 20 && order >= 0 && order < 20) {
            EXPECT_EQ(results.GetRowOrder(index), order);
        }
    }
}

TEST_F(RptResultsTest, IgnoredMovesChangeNothing)
{
    // Each move is out of range on one side, and each must leave the starting order untouched.
    for (const auto &[index, order] :
         {std::pair<int16_t, int16_t>{-1, 0}, {20, 3}, {4, -1}, {4, 20}}) {
        results.SetRowOrder(index, order);
        EXPECT_EQ(orders(), identity()) << index << "->" << order;
    }
}

TEST(RptResultsAutomation, CallableByName)
{
    // Names are resolved at run time: TolMode is a property, and GetColName and SetRowSelected are
    // methods.
    auto results = std::make_shared<RptResults>(fakeText);
    results->put(u"TolMode", 1);
    EXPECT_EQ(results->call(u"GetColName", 2).toString(), fakeText(40068));
    results->call(u"SetRowSelected", 4, true);
    EXPECT_EQ(results->call(u"GetRowSelected", 4), Variant(true));
    EXPECT_EQ(results->get(u"RowsSelected"), Variant(int16_t(1)));
    // Y is row 4, returned as a 16-bit integer.
    EXPECT_EQ(results->call(u"RowMnemonicToIndex", "Y"), Variant(int16_t(4)));
    try {
        results->call(u"GetRowMnemonic", 99);
        FAIL() << "expected error 9";
    } catch (const AutomationError &e) {
        // An out-of-range row called by name still raises error 9, with the class's automation
        // name as its source.
        EXPECT_EQ(e.number(), errors::SubscriptOutOfRange);
        EXPECT_EQ(e.source(), "Quorvane.RptResults");
    }
}

} // namespace
} // namespace quorvane

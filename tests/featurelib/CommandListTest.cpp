/*
 * Checks the keyed record list. Keys are handed out from 1 in order of creation, and inserts
 * before a key land in front of it in call order. A finished list refuses changes until cleared,
 * and the read cursor keeps its place while records are inserted or appended.
 */
#include "RecordLines.h"

#include "featurelib/CommandList.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::recordLines;
using Lines = std::vector<std::string>;

// Reads from the current cursor to the end, collecting each record's key.
std::vector<int32_t> readAll(CommandList &list)
{
    std::vector<int32_t> keys;
    CommandRecord r;
    while (list.next(r))
        keys.push_back(r.key);
    return keys;
}

TEST(CommandList, KeysAreUniqueAndInsertsBeforeAKeyKeepTheirOrder)
{
    CommandList list;
    const int32_t a = list.append(1, "CB INTERNAL");
    const int32_t marker = list.append(256, "");
    const int32_t b = list.append(1, "BC INTERNAL");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(marker, 2);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(list.insertBefore(marker, 11, "AM X1,Y2,Z3"), 4);
    EXPECT_EQ(list.insertBefore(marker, 75, "SU INTERNAL,X1,Y2,Z0"), 5);
    // Key 0 appends at the end; the new record still takes the next key, 6.
    EXPECT_EQ(list.insertBefore(0, 1, "SF CIR1"), 6); // key 0 appends
    EXPECT_EQ(recordLines(list.records()),
              (Lines{"1|CB INTERNAL", "11|AM X1,Y2,Z3", "75|SU INTERNAL,X1,Y2,Z0", "256|", "1|BC INTERNAL", "1|SF CIR1"}));
}

TEST(CommandList, AnUnknownKeyInsertsNothing)
{
    CommandList list;
    list.append(1, "MN");
    // No record has key 42, so the answer is 0 and the list is unchanged.
    EXPECT_EQ(list.insertBefore(42, 75, "SU INTERNAL,X0,Y0,Z0"), 0);
    EXPECT_EQ(list.records().size(), 1u);
}

TEST(CommandList, AFinishedListTakesNothingUntilCleared)
{
    CommandList list;
    list.append(1, "MN");
    list.finish();
    EXPECT_EQ(list.append(1, "SF X"), 0);
    EXPECT_EQ(list.insertBefore(0, 1, "SF X"), 0);
    EXPECT_EQ(list.insertBefore(1, 1, "SF X"), 0);
    EXPECT_EQ(list.records().size(), 1u);
    list.clear();
    EXPECT_FALSE(list.finished());
    // Clearing also restarts key numbering at 1.
    EXPECT_EQ(list.append(1, "MN"), 1); // keys start again
}

TEST(CommandList, TheCursorStaysOnItsRecordWhenOthersAreInserted)
{
    CommandList list;
    for (const char *t : {"A", "B", "C", "D"})
        list.append(1, t);
    CommandRecord r;
    ASSERT_TRUE(list.next(r));
    ASSERT_TRUE(list.next(r));
    EXPECT_EQ(r.text, "B");
    list.insertBefore(1, 1, "before A"); // behind the cursor
    ASSERT_TRUE(list.next(r));
    EXPECT_EQ(r.text, "C");
    // Key 4 is D, which has not been read yet, so the new record (key 6) is read before it: the
    // remaining keys come out as 6, then 4.
    list.insertBefore(4, 1, "before D"); // at the cursor: not read yet, so read next
    EXPECT_EQ(readAll(list), (std::vector<int32_t>{6, 4}));
}

TEST(CommandList, RecordsAppendedAtTheEndAreReadNext)
{
    CommandList list;
    list.append(1, "A");
    EXPECT_EQ(readAll(list), std::vector<int32_t>{1});
    CommandRecord r;
    EXPECT_FALSE(list.next(r));
    // An exhausted cursor picks up a record appended afterwards.
    list.append(1, "SF CIR1");
    ASSERT_TRUE(list.next(r));
    EXPECT_EQ(r.text, "SF CIR1");
    list.rewind();
    EXPECT_EQ(readAll(list), (std::vector<int32_t>{1, 2}));
}

} // namespace
} // namespace quorvane

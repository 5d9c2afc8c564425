#include "scenario/UnifiedDiff.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct DiffCase {
    const char *before;
    const char *after;
    const char *diff;
};

class UnifiedDiffCases : public ::testing::TestWithParam<DiffCase> {};

TEST_P(UnifiedDiffCases, AsDiffUPrintsThem)
{
    EXPECT_EQ(UnifiedDiff::make(QString::fromUtf8(GetParam().before), QString::fromUtf8(GetParam().after),
                                QStringLiteral("a"), QStringLiteral("b"))
                  .toStdString(),
              GetParam().diff);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnifiedDiffCases,
    ::testing::Values(
        DiffCase{"x\ny\n", "x\ny\n", ""},
        DiffCase{"1\n2\n3\n4\n5\n6\n7\n8\n", "1\n2\n3\n4\nX\n6\n7\n8\n",
                 "--- a\n+++ b\n@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+X\n 6\n 7\n 8\n"},
        // An added line at the end; an empty range names the line before it.
        DiffCase{"1\n", "1\n2\n", "--- a\n+++ b\n@@ -1 +1,2 @@\n 1\n+2\n"},
        DiffCase{"", "1\n", "--- a\n+++ b\n@@ -0,0 +1 @@\n+1\n"},
        // Two changes far apart make two hunks; close ones share a hunk.
        DiffCase{"a\n1\n2\n3\n4\n5\n6\n7\nb\n", "A\n1\n2\n3\n4\n5\n6\n7\nB\n",
                 "--- a\n+++ b\n@@ -1,4 +1,4 @@\n-a\n+A\n 1\n 2\n 3\n@@ -6,4 +6,4 @@\n 5\n 6\n 7\n-b\n+B\n"},
        DiffCase{"a\n1\n2\n3\n4\n5\n6\nb\n", "A\n1\n2\n3\n4\n5\n6\nB\n",
                 "--- a\n+++ b\n@@ -1,8 +1,8 @@\n-a\n+A\n 1\n 2\n 3\n 4\n 5\n 6\n-b\n+B\n"},
        DiffCase{"x", "x\n", "--- a\n+++ b\n@@ the texts differ only in their final newline @@\n"}));

} // namespace
} // namespace quorvane

#pragma once

#include <QString>

namespace quorvane {

// The unified diff of two texts by lines ("--- a", "+++ b", hunks "@@ -l,n +l,n @@" with three
// lines of context), as diff -u prints it; empty when the texts are equal.
class UnifiedDiff {
public:
    static QString make(const QString &before, const QString &after, const QString &beforeName,
                        const QString &afterName, int context = 3);
};

} // namespace quorvane

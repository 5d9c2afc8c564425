#include "scenario/UnifiedDiff.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace quorvane {

namespace {

QStringList linesOf(const QString &text)
{
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the newline that ends the last line starts no line of its own
    return lines;
}

enum class Op { Same, Remove, Add };

// The edit script by the longest common subsequence of the lines between the common head and
// tail. Transcripts differ in a few places, so the middle is small; a middle too large for the
// table is shown as removed and added whole rather than refused.
std::vector<Op> script(const QStringList &a, const QStringList &b)
{
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const qsizetype n = a.size() - head - tail, m = b.size() - head - tail;
    std::vector<Op> ops(std::size_t(head), Op::Same);
    constexpr qsizetype TableLimit = 16 * 1024 * 1024;
    if (n * m > TableLimit) {
        ops.insert(ops.end(), std::size_t(n), Op::Remove);
        ops.insert(ops.end(), std::size_t(m), Op::Add);
    } else {
        // lcs[i][j]: the longest common subsequence of a[i..] and b[j..] (middles only).
        std::vector<int> lcs(std::size_t((n + 1) * (m + 1)), 0);
        const auto at = [&](qsizetype i, qsizetype j) -> int & { return lcs[std::size_t(i * (m + 1) + j)]; };
        for (qsizetype i = n - 1; i >= 0; --i)
            for (qsizetype j = m - 1; j >= 0; --j)
                at(i, j) = a[head + i] == b[head + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        qsizetype i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && a[head + i] == b[head + j]) {
                ops.push_back(Op::Same);
                ++i;
                ++j;
            } else if (j < m && (i == n || at(i, j + 1) > at(i + 1, j))) {
                ops.push_back(Op::Add);
                ++j;
            } else {
                ops.push_back(Op::Remove);
                ++i;
            }
        }
    }
    ops.insert(ops.end(), std::size_t(tail), Op::Same);
    return ops;
}

QString range(qsizetype start, qsizetype count)
{
    // diff -u numbers from 1; an empty range names the line before it.
    if (count == 0)
        return QString::number(start) + QStringLiteral(",0");
    if (count == 1)
        return QString::number(start + 1);
    return QString::number(start + 1) + u',' + QString::number(count);
}

} // namespace

QString UnifiedDiff::make(const QString &before, const QString &after, const QString &beforeName,
                          const QString &afterName, int context)
{
    if (before == after)
        return {};
    const QStringList a = linesOf(before), b = linesOf(after);
    const std::vector<Op> ops = script(a, b);
    QString out = QStringLiteral("--- ") + beforeName + QStringLiteral("\n+++ ") + afterName + u'\n';
    // The line numbers in a and b before each operation.
    std::vector<qsizetype> posA(ops.size() + 1, 0), posB(ops.size() + 1, 0);
    for (std::size_t x = 0; x < ops.size(); ++x) {
        posA[x + 1] = posA[x] + (ops[x] != Op::Add ? 1 : 0);
        posB[x + 1] = posB[x] + (ops[x] != Op::Remove ? 1 : 0);
    }
    const auto changed = [&](std::size_t x) { return ops[x] != Op::Same; };
    const std::size_t ctx = std::size_t(std::max(context, 0));
    std::size_t k = 0;
    bool anyChange = false;
    while (k < ops.size()) {
        if (!changed(k)) {
            ++k;
            continue;
        }
        anyChange = true;
        // A hunk runs from `ctx` lines before its first change to `ctx` lines after its last,
        // and takes in every change with at most 2 * ctx unchanged lines before it.
        std::size_t last = k;
        for (std::size_t j = k; j < ops.size() && j - last <= 2 * ctx + 1; ++j)
            if (changed(j))
                last = j;
        const std::size_t start = k >= ctx ? k - ctx : 0;
        const std::size_t end = std::min(ops.size(), last + 1 + ctx);
        out += QStringLiteral("@@ -") + range(posA[start], posA[end] - posA[start]) + QStringLiteral(" +")
               + range(posB[start], posB[end] - posB[start]) + QStringLiteral(" @@\n");
        for (std::size_t x = start; x < end; ++x) {
            switch (ops[x]) {
            case Op::Same: out += u' ' + a[posA[x]] + u'\n'; break;
            case Op::Remove: out += u'-' + a[posA[x]] + u'\n'; break;
            case Op::Add: out += u'+' + b[posB[x]] + u'\n'; break;
            }
        }
        k = end;
    }
    if (!anyChange) {
        // Same lines, different bytes: only the final newline differs.
        out += QStringLiteral("@@ the texts differ only in their final newline @@\n");
    }
    return out;
}

} // namespace quorvane

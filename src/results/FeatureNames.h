#pragma once

#include <QString>

#include <cstdint>

namespace quorvane {

// Names the agent gives to measured features, by the host's feature code: a prefix by kind and a
// sequence number kept per kind in the section "LastSeqUsed" of the host's program information
// file.

// The key under which the information file counts the features of a code ("MeasureCircle" for
// the three circle codes, "RelationPosition" for 5007, ...); "" for a code that has none.
QString FeatureSequenceKey(int32_t code);

// The prefix of the code followed by the number ("_CIRC8"); a code without a prefix gives the
// number alone.
QString MakeFeatureName(int32_t code, int32_t number);

// The section of the program information file that holds the last number used per kind.
inline const QString LastSeqUsedSection = QStringLiteral("LastSeqUsed");

// The name for the next feature of a code: the number after the one kept in the information
// file (1 when there is none, or no file), which is stored back at once. Counts have no upper
// limit, so a name is never given twice. A failed write is
// reported to the operator (message 40074, title 40071) and the name is still returned: losing
// the count must not stop a measurement. Without a file, or for a code that has no sequence key,
// nothing is read or written and the number is 1.
QString NextFeatureName(const QString &informationFile, int32_t code);

} // namespace quorvane

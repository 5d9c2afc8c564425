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
QString MakeFeatureName(int32_t code, const QString &number);

// The section of the program information file that holds the last number used per kind.
inline const QString LastSeqUsedSection = QStringLiteral("LastSeqUsed");

// The sequence number the next feature of a code gets, as text: the one after the number kept in
// the information file, 1 when there is none. The stored text may hold anything: its leading
// whole number is read exactly, however long, other numeric text is rounded, and text without a
// number counts as 0. Counts have no upper limit, so a number is never given twice. Without a
// file, or for a code that has no sequence key, nothing is read and the number is 1.
QString NextSequenceNumber(const QString &informationFile, int32_t code);

// Keeps `number` as the last one used for the code's kind. False only when the write failed;
// without a file or a sequence key there is nowhere to keep it and nothing is written.
bool StoreSequenceNumber(const QString &informationFile, int32_t code, const QString &number);

// The name for the next feature of a code (NextSequenceNumber), whose number is stored back at
// once. A failed write is reported to the operator (message 40074, title 40071) and the name is
// still returned: losing the count must not stop a measurement.
QString NextFeatureName(const QString &informationFile, int32_t code);

} // namespace quorvane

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

} // namespace quorvane

#pragma once

#include "wizard/FeatureSettings.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace quorvane {

// An instruction recorded in teach mode, inserted into the command list after it is made.
struct PendingInsert {
    QString text;
    int16_t kind = 0;
};

// The state of one measurement that the step machine reads and writes. The requests and the
// command in flight belong to the command channel, not here. Booleans are plain here and -1/0 at
// the automation boundary.
struct AgentState {
    int16_t Step = 0;
    // Type, key, title, point counts, mode, process and probe compensation: what choosing the
    // feature sets and what is remembered between measurements.
    FeatureState feature;
    QString Prompt;
    QString ProbeCompType = QStringLiteral("off");
    QString ActivePlane;
    bool OkToBack = false;
    bool IncludeReport = true;
    bool ActualsOnly = false;
    bool MeasureOnly = false;
    bool TeachNonQualify = false;
    bool QualifyPoint = false;
    std::vector<PendingInsert> PendingInserts;
};

} // namespace quorvane

#pragma once

#include "wizard/FeatureSequence.h"

#include <cstdint>
#include <vector>

namespace quorvane {

// The step-5 sequence of a feature that follows the skeleton (point, radial point, line, plane,
// circular plane, sphere, cylinder, cone), as data: what it posts without touches, how it builds,
// how it rebuilds after the compensation review, and what it hands to the library.
struct SequenceRow {
    int16_t featureType = 0;

    // Without touches: the posts that define the feature by its type, each a post of its own,
    // given the library's token after the operator's choice.
    std::vector<SequenceCommand> (*offline)(const QString &token) = nullptr;

    // With touches.
    SequenceCommand (*build)(const SequenceInputs &) = nullptr;
    bool buildReportsErrors = false;
    // The build list ends with the compensation query itself: no separate "CP" follows.
    bool buildQueriesCompensation = false;
    // A failed build ends the sequence (single points hand on whatever the host made).
    bool testsStatus = true;
    // A compensation text from the host beginning with "S" counts as none (radial point).
    bool hostSMeansOff = false;
    QStringList (*compensatedRebuild)(const SequenceInputs &) = nullptr;
    QStringList (*uncompensatedRebuild)(const SequenceInputs &) = nullptr;
    bool copiesToken = false;
    void (*handOver)(FeatureSequence &) = nullptr;

    // The row of a feature type, or nothing for a type whose sequence departs from the skeleton
    // or that is not in the catalogue.
    static const SequenceRow *find(int16_t featureType);
};

} // namespace quorvane

#pragma once

#include "featurelib/CommandList.h"
#include "featurelib/MeasuredFeature.h"

#include <QStringList>

namespace quorvane {

// Makes a feature's part-program command list in the host's command language: a note naming the
// feature, the feature's definition, the start of acquisition, the touches as the mode takes
// them (prompted touch queries by hand, surface touches at the held positions with the machine
// moving, nothing of its own when taught), the insertion point for taught instructions, the
// working plane, the compensation side and the build.
class CommandListMaker {
public:
    // Result codes of make(); 0 is success.
    enum Result : int16_t {
        Made = 0,
        TooFewPoints = 1,   // fewer points than the feature's geometry needs
        NoFeature = 2,      // no feature chosen with NewFeature
        NotComputed = 3,    // the feature's data was not computed since it last changed
        TouchesMissing = 4, // moving automatically, fewer touches held than points to take
        TooManyPoints = 5,  // more points than a part program takes (MaximumPoints)
    };
    static constexpr int32_t MaximumPoints = 10000;

    // The fewest points the feature type can be built from (0 for an unknown type).
    static int32_t minimumPoints(int16_t featureType);
    // The feature type's name as the note record carries it.
    static QString featureName(int16_t featureType);

    // Fills `list` (cleared first) for `points` points and returns the result; a failure
    // leaves the list empty.
    static Result make(const MeasuredFeature &feature, int32_t points, CommandList &list);

    // Single texts, public so that tests can hold them against the command catalogue.
    static QString definitionText(const MeasuredFeature &feature, bool secondStep = false);
    static QStringList buildTexts(const MeasuredFeature &feature, int32_t touches);
    static QString surfaceTouchText(const MeasuredFeature &feature, const MeasuredFeature::Triple &p);
    // A linear value with the feature's decimal places and "." whatever the locale.
    static QString linear(double value, int places);
};

} // namespace quorvane

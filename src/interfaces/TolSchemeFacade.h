#pragma once

#include "interfaces/LateBoundObject.h"

namespace quorvane {

// The tolerance scheme as the agent and the report call it: the feature it serves, the scheme
// it reads, and the tolerances and nominals it proposes.
class TolSchemeFacade : public LateBoundObject {
public:
    using LateBoundObject::LateBoundObject;

    bool initialize() const;
    void setCurrentFeature(int16_t featureType) const;
    void load(const QString &key) const;
    void setFeatureLevel(const QString &key, const QString &level) const;
    double currentTolerance() const;
    void setTolerances(double low, double mid, double high, double angle) const;
    double nominalGuess(double actual) const;
    // The factor applied to the tolerance when guessing.
    void setTolRange(float factor) const;
};

} // namespace quorvane

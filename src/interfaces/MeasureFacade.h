#pragma once

#include "interfaces/LateBoundObject.h"

namespace quorvane {

// The agent's public members that its windows set by name, so that a window's input has exactly
// the effect a host's put of the same member has (QualifyPoint, for instance, also tells the
// waiting touch loop that the choice changed).
class MeasureFacade : public LateBoundObject {
public:
    using LateBoundObject::LateBoundObject;

    void setQualifyPoint(bool qualify) const;
    void setPointsNeeded(int32_t points) const;
    void setMode(int16_t mode) const;
    void sendCommand(const Variant &command, bool reportErrors) const;
};

} // namespace quorvane

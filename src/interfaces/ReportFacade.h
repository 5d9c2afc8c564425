#pragma once

#include "interfaces/LateBoundObject.h"

namespace quorvane {

// The report of the finish step, as the step machine drives it: set up, told what to include,
// shown on the results page, finished into records, and ended.
class ReportFacade : public LateBoundObject {
public:
    using LateBoundObject::LateBoundObject;

    // Initialize(0, agent): the agent is the automation object the report reads back by name.
    bool initialize(const DispatchPtr &agent) const;
    void terminate() const;
    void setGuess(bool guess) const;
    void internalSetup() const;
    void setInclude(QStringView option, bool on) const; // "IncludeFeatureName", ...
    void setActualsOnly(bool on) const;
    void finishProcessing() const;
    QString featureName() const;
    // The text naming what the report shows, as the "RP" record and the host's result display take it.
    QString createRptCmd() const;
};

} // namespace quorvane

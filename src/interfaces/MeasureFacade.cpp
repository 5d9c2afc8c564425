/*
 * Sets the agent's members by name through the late-bound put and forwards commands to its
 * InternalSendCommand method, adding no checks of its own.
 */
#include "interfaces/MeasureFacade.h"

namespace quorvane {

void MeasureFacade::setQualifyPoint(bool qualify) const { put(u"QualifyPoint", qualify); }
void MeasureFacade::setPointsNeeded(int32_t points) const { put(u"PointsNeeded", points); }
void MeasureFacade::setMode(int16_t mode) const { put(u"Mode", mode); }

void MeasureFacade::sendCommand(const Variant &command, bool reportErrors) const
{
    call(u"InternalSendCommand", command, reportErrors);
}

} // namespace quorvane

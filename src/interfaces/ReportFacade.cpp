/*
 * Each method is a single late-bound call, put or get on the report object, with results converted
 * to bool or QString where one is returned.
 */
#include "interfaces/ReportFacade.h"

namespace quorvane {

bool ReportFacade::initialize(const DispatchPtr &agent) const
{
    // The leading 0 goes out as a 16-bit integer, and the call's result, converted to bool, is
    // returned as the success flag.
    return call(u"Initialize", int16_t(0), agent).toBool();
}

void ReportFacade::terminate() const { call(u"Terminate"); }
void ReportFacade::setGuess(bool guess) const { put(u"Guess", guess); }
void ReportFacade::internalSetup() const { call(u"InternalSetup"); }
// The option text itself is the member that is put, so any boolean member of the report can be
// switched through this one method.
void ReportFacade::setInclude(QStringView option, bool on) const { put(option, on); }
void ReportFacade::setActualsOnly(bool on) const { put(u"ActualsOnly", on); }
void ReportFacade::finishProcessing() const { call(u"FinishProcessing"); }
QString ReportFacade::featureName() const { return get(u"FeatureName").toString(); }
QString ReportFacade::createRptCmd() const { return call(u"CreateRptCmd").toString(); }

} // namespace quorvane

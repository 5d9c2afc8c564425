/*
 * Wraps the tolerance scheme's late-bound methods one to one and converts numeric results to
 * double. Only TolRange is set as a member instead of being called.
 */
#include "interfaces/TolSchemeFacade.h"

namespace quorvane {

bool TolSchemeFacade::initialize() const { return call(u"Initialize").toBool(); }
void TolSchemeFacade::setCurrentFeature(int16_t featureType) const { call(u"SetCurrentFeature", featureType); }
void TolSchemeFacade::load(const QString &key) const { call(u"Load", key); }
void TolSchemeFacade::setFeatureLevel(const QString &key, const QString &level) const
{
    call(u"SetFeatureLevel", key, level);
}
double TolSchemeFacade::currentTolerance() const { return call(u"GetCurrentTolerance").toDouble(); }
void TolSchemeFacade::setTolerances(double low, double mid, double high, double angle) const
{
    call(u"SetTolerances", low, mid, high, angle);
}
// TolRange is put as a float, so the member receives single precision, unlike the doubles passed
// everywhere else here.
void TolSchemeFacade::setTolRange(float factor) const { put(u"TolRange", factor); }
double TolSchemeFacade::nominalGuess(double actual) const { return call(u"GetNominalGuess", actual).toDouble(); }

} // namespace quorvane

#pragma once

#include "wizard/FeatureSequence.h"

#include <QString>
#include <QStringList>

// The step-5 sequences that depart from the skeleton: the circle and the ellipse, which work in a
// working plane and can take it from the built feature; the width, which also works in a plane;
// the step cylinder, which is two cylinders; and the offset plane, which asks the host for a
// direction first and builds with two offsets.
namespace quorvane::sequences {

SequenceResult ComputeCircle(FeatureSequence &sequence);
SequenceResult ComputeEllipse(FeatureSequence &sequence);
SequenceResult ComputeWidth(FeatureSequence &sequence);
SequenceResult ComputeStepCylinder(FeatureSequence &sequence);
SequenceResult ComputeOffsetPlane(FeatureSequence &sequence);

// The working planes a feature built in automatic plane matches by its axis, in the order they
// are tested: I > 0.5 "YZ", J > 0.5 "ZX", K > 0.5 "XY"; each is set in turn, so the last one wins.
// The signed components are compared: an axis pointing the other way matches nothing, and
// without a match the plane stays as it was.
QStringList PlanesFromAxis(double i, double j, double k);

// The side proposed for an offset plane from the direction the host reports after "QV": "+z" for
// no direction; otherwise the larger of x and y ("+x"/"-x", "+y"/"-y" by sign, y when they are
// equal), unless z is larger still ("+z"/"-z"; equal keeps x or y). Zero counts as positive.
QString ProposedOffsetPlaneSide(double x, double y, double z);

} // namespace quorvane::sequences

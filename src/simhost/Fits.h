#pragma once
// Every fit class, for code that picks the shape at run time (fitShape, the fit program).

#include "simhost/CircleFit.h"
#include "simhost/ConeFit.h"
#include "simhost/CylinderFit.h"
#include "simhost/EllipseFit.h"
#include "simhost/LineFit.h"
#include "simhost/PlaneFit.h"
#include "simhost/SphereFit.h"

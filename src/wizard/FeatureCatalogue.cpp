/*
 * Maps command-string keywords to feature entries and answers the flags that follow from a feature
 * type alone. The entries and the keyword table are constants with static storage, so the
 * reference `LookupFeature` returns and the span `FeatureKeywords` returns stay valid for the
 * whole run. Several spellings, with and without an underscore, point at one shared entry. Each
 * flag function is a membership test of the type against a fixed list through `oneOf`.
 */
#include "wizard/FeatureCatalogue.h"

#include <array>
#include <initializer_list>

namespace quorvane {

namespace {

using namespace featuretypes;

// Besides the "POINT" keywords, this entry is what `LookupFeature` falls back to for any unknown
// keyword.
constexpr FeatureEntry PointEntry{Point, u"Point", 41030, 1, true};
constexpr FeatureEntry RadialPointEntry{RadialPoint, u"RadialPoint", 41031, 1, true};
constexpr FeatureEntry LineEntry{Line, u"Line", 41032, 2, false};
constexpr FeatureEntry CircleEntry{Circle, u"Circle", 41033, 3, false};
constexpr FeatureEntry PlaneEntry{Plane, u"Plane", 41034, 3, false};
constexpr FeatureEntry EllipseEntry{Ellipse, u"Ellipse", 41035, 5, false};
constexpr FeatureEntry CylinderEntry{Cylinder, u"Cylinder", 41036, 5, false};
constexpr FeatureEntry StepCylinderEntry{StepCylinder, u"StepCylinder", 41037, 6, true};
constexpr FeatureEntry SphereEntry{Sphere, u"Sphere", 41038, 4, false};
constexpr FeatureEntry ConeEntry{Cone, u"Cone", 41039, 6, false};
constexpr FeatureEntry OffsetPlaneEntry{OffsetPlane, u"OffsetPlane", 41040, 3, true};
constexpr FeatureEntry CircularPlaneEntry{CircularPlane, u"Plane", 41041, 3, false};
constexpr FeatureEntry WidthEntry{Width, u"Width", 41042, 3, false};

// Searched front to back. Every keyword is stored upper-case, because lookups upper-case their
// input first.
constexpr FeatureKeyword Keywords[] = {
    {u"POINT", &PointEntry},
    {u"AXIALPOINT", &PointEntry},
    {u"AXIAL_POINT", &PointEntry},
    {u"RADIALPOINT", &RadialPointEntry},
    {u"RADIAL_POINT", &RadialPointEntry},
    {u"LINE", &LineEntry},
    {u"CIRCLE", &CircleEntry},
    {u"PLANE", &PlaneEntry},
    {u"ELLIPSE", &EllipseEntry},
    {u"CYLINDER", &CylinderEntry},
    {u"STEPCYLINDER", &StepCylinderEntry},
    {u"STEP_CYLINDER", &StepCylinderEntry},
    {u"SPHERE", &SphereEntry},
    {u"CONE", &ConeEntry},
    {u"OFFSETPLANE", &OffsetPlaneEntry},
    {u"OFFSET_PLANE", &OffsetPlaneEntry},
    {u"CIRCULARPLANE", &CircularPlaneEntry},
    {u"CIRCULAR_PLANE", &CircularPlaneEntry},
    {u"WIDTH", &WidthEntry},
};

// A linear scan over the list. An empty list answers false.
bool oneOf(int16_t type, std::initializer_list<int16_t> types)
{
    for (int16_t t : types)
        if (t == type)
            return true;
    return false;
}

} // namespace

const FeatureEntry &LookupFeature(const QString &keyword)
{
    // Upper-cased once, so "Step_Cylinder" becomes "STEP_CYLINDER" and finds the step-cylinder
    // entry.
    const QString upper = keyword.toUpper();
    for (const FeatureKeyword &k : Keywords)
        if (k.keyword == upper)
            return *k.feature;
    // An unknown keyword raises no error; it quietly selects the point.
    return PointEntry;
}

std::span<const FeatureKeyword> FeatureKeywords() { return Keywords; }

bool Feature2D(int16_t type) { return oneOf(type, {Circle, Ellipse, Line, RadialPoint, Width}); }

bool FeatureIntExt(int16_t type)
{
    return oneOf(type, {Circle, Cone, Cylinder, Ellipse, RadialPoint, Sphere, StepCylinder, Width});
}

bool IsStepPlane(int16_t type) { return type == OffsetPlane; }

bool ExtrasNeeded(int16_t type) { return type == OffsetPlane; }

bool AlwaysTeach(int16_t type) { return oneOf(type, {OffsetPlane, Plane, Width}); }

// Any type outside this list, including one the catalogue does not know, allows more points.
bool AllowMorePoints(int16_t type) { return !oneOf(type, {Point, OffsetPlane, RadialPoint, StepCylinder}); }

bool AutoPlaneAllowed(int16_t type, int16_t process, const std::function<bool()> &machineOnline)
{
    if (!oneOf(type, {Circle, Ellipse, Width}))
        return false;
    // Teaching records into the part program and skip mode has no machine: neither can let the
    // machine pick the plane.
    constexpr int16_t Teach = 1, Skip = 2;
    // By the order of `&&`, `machineOnline` is called before the process is tested, so it runs for
    // Teach and Skip too.
    return machineOnline() && process != Teach && process != Skip;
}

bool FeatureInternal(const QString &probeCompType)
{
    const QString upper = probeCompType.toUpper();
    return upper == u"INT" || upper == u"RPR";
}

QString ClearDirection(QString &activePlane, const std::function<QString()> &libraryPlane)
{
    // The resolved plane is not checked again. If the library also answers something other than
    // the three planes, the result below is "".
    if (activePlane == u"AUTO")
        activePlane = libraryPlane();
    if (activePlane == u"XY")
        return QStringLiteral("Z");
    if (activePlane == u"YZ")
        return QStringLiteral("X");
    if (activePlane == u"ZX")
        return QStringLiteral("Y");
    return QString();
}

} // namespace quorvane

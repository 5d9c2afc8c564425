/*
 * Describes, as one table of function pointers and flags, how each feature on the common path is
 * defined without touches, built from touches, rebuilt with or without probe compensation, and
 * handed to the feature library. The small functions only assemble command text from commandtext
 * helpers, or move values from the sequence into the library. A caller picks a row with find and
 * calls its functions. Round features build with compensation off and set a compensation side
 * again only in the compensated rebuild.
 */
#include "wizard/SequenceRow.h"

#include "interfaces/FeatureTypes.h"
#include "interfaces/CommandText.h"

#include <algorithm>
#include <array>

namespace quorvane {

namespace {

using namespace commandtext;
namespace ft = featuretypes;
using Commands = std::vector<SequenceCommand>;
using In = SequenceInputs;

// --- offline definitions ---------------------------------------------------------------------

Commands pointOffline(const QString &token) { return {DefineFeature(ft::Point, token, {})}; }
// Each offline definition for a point, line, plane or sphere is a single post, defined by type and
// token alone, with no further values.
Commands lineOffline(const QString &token) { return {DefineFeature(ft::Line, token, {})}; }
Commands planeOffline(const QString &token) { return {DefineFeature(ft::Plane, token, {})}; }
Commands sphereOffline(const QString &token) { return {DefineFeature(ft::Sphere, token, {})}; }
// The cylinder's side and definition go as two posts, the cone's as one list.
Commands cylinderOffline(const QString &token)
{
    // These are two separate elements, so the compensation side is posted on its own before the
    // definition.
    return {CompensationSide(token), DefineFeature(ft::Cylinder, token, {})};
}
Commands coneOffline(const QString &token)
{
    // The inner QStringList makes one SequenceCommand holding both texts, so the cone's side and
    // definition go as one post.
    return {QStringList{CompensationSide(token), DefineFeature(ft::Cone, token, {})}};
}

// --- builds ----------------------------------------------------------------------------------

SequenceCommand pointBuild(const In &in) { return BuildPointList(in.touches, false); }
// A radial point differs from a point only by the flag passed to BuildPointList.
SequenceCommand radialBuild(const In &in) { return BuildPointList(in.touches, true); }
// The working plane from the inputs is posted ahead of the line build in the same list.
SequenceCommand lineBuild(const In &in) { return QStringList{WorkingPlane(in.plane), BuildLine()}; }
SequenceCommand planeBuild(const In &) { return BuildPlane(); }
// Sphere, cylinder and cone switch compensation off before building; the side is applied only by
// the compensated rebuild.
SequenceCommand sphereBuild(const In &) { return QStringList{CompensationOff(), BuildSphere()}; }
SequenceCommand cylinderBuild(const In &) { return QStringList{CompensationOff(), BuildCylinder()}; }
SequenceCommand coneBuild(const In &) { return QStringList{CompensationOff(), BuildCone()}; }

// --- rebuilds --------------------------------------------------------------------------------

QStringList pointCompensated(const In &in)
{
    // Every rebuild first pops the feature built earlier and builds it again. A compensated point
    // rebuilds from the touches, then compensates by the token.
    return {PopFeature(), BuildPoint(in.touches), CompensatePoint(in.token)};
}
QStringList pointUncompensated(const In &in) { return {PopFeature(), BuildPoint(in.touches)}; }
QStringList lineCompensated(const In &in) { return {PopFeature(), BuildLineCompensated(in.token)}; }
QStringList lineUncompensated(const In &) { return {PopFeature(), BuildLine()}; }
QStringList planeCompensated(const In &in) { return {PopFeature(), BuildPlaneCompensated(in.token)}; }
// The uncompensated plane still uses the token, through BuildPlaneAlong.
QStringList planeUncompensated(const In &in) { return {PopFeature(), BuildPlaneAlong(in.token)}; }
QStringList sphereCompensated(const In &in)
{
    return {PopFeature(), CompensationSide(in.token), BuildSphere()};
}
QStringList sphereUncompensated(const In &) { return {PopFeature(), CompensationOff(), BuildSphere()}; }
QStringList cylinderCompensated(const In &in)
{
    return {PopFeature(), CompensationSide(in.token), BuildCylinder()};
}
QStringList cylinderUncompensated(const In &) { return {PopFeature(), CompensationOff(), BuildCylinder()}; }
QStringList coneCompensated(const In &in) { return {PopFeature(), CompensationSide(in.token), BuildCone()}; }
QStringList coneUncompensated(const In &) { return {PopFeature(), CompensationOff(), BuildCone()}; }

// --- hand-over -------------------------------------------------------------------------------

void firstPosition(FeatureSequence &s)
{
    // position() and axis() each yield three values, unpacked into the library's three-argument
    // setters.
    const auto [x, y, z] = s.position();
    s.library().setFirstPosition(x, y, z);
}
void secondPosition(FeatureSequence &s)
{
    const auto [x, y, z] = s.position();
    s.library().setSecondPosition(x, y, z);
}
void direction(FeatureSequence &s)
{
    const auto [i, j, k] = s.axis();
    s.library().setDirectionVector(i, j, k);
}

void pointHandOver(FeatureSequence &s) { firstPosition(s); }
// Lines, cylinders and cones hand over the second position; points, planes and spheres hand over
// the first.
void lineHandOver(FeatureSequence &s)
{
    secondPosition(s);
    direction(s);
}
void planeHandOver(FeatureSequence &s)
{
    firstPosition(s);
    direction(s);
}
void sphereHandOver(FeatureSequence &s)
{
    firstPosition(s);
    // Sphere and cylinder both pass the actual value of the diameter row as the library's
    // diameter.
    s.library().setDiameter(s.actual(FeatureSequence::DiameterRow));
}
void cylinderHandOver(FeatureSequence &s)
{
    secondPosition(s);
    s.library().setDiameter(s.actual(FeatureSequence::DiameterRow));
    direction(s);
}
void coneHandOver(FeatureSequence &s)
{
    secondPosition(s);
    // The cone passes the actual value of its angle row to the library as an offset.
    s.library().setOffset(s.actual(FeatureSequence::AngleRow));
    direction(s);
}

// One row per feature; a field a row leaves out keeps its default.
const std::array<SequenceRow, 8> Rows{{
    {.featureType = ft::Point, .offline = pointOffline, .build = pointBuild,
     .buildReportsErrors = true, .buildQueriesCompensation = true, .testsStatus = false,
     .compensatedRebuild = pointCompensated, .uncompensatedRebuild = pointUncompensated,
     .handOver = pointHandOver},
    {.featureType = ft::RadialPoint, .offline = pointOffline, .build = radialBuild,
     .buildReportsErrors = true, .buildQueriesCompensation = true, .testsStatus = false, .hostSMeansOff = true,
     .compensatedRebuild = pointCompensated, .uncompensatedRebuild = pointUncompensated,
     .handOver = pointHandOver},
    {.featureType = ft::Line, .offline = lineOffline, .build = lineBuild,
     .compensatedRebuild = lineCompensated, .uncompensatedRebuild = lineUncompensated,
     .handOver = lineHandOver},
    {.featureType = ft::Plane, .offline = planeOffline, .build = planeBuild,
     .compensatedRebuild = planeCompensated, .uncompensatedRebuild = planeUncompensated,
     .handOver = planeHandOver},
    {.featureType = ft::CircularPlane, .offline = planeOffline, .build = planeBuild,
     .compensatedRebuild = planeCompensated, .uncompensatedRebuild = planeUncompensated,
     .handOver = planeHandOver},
    {.featureType = ft::Sphere, .offline = sphereOffline, .build = sphereBuild,
     .compensatedRebuild = sphereCompensated, .uncompensatedRebuild = sphereUncompensated,
     .copiesToken = true, .handOver = sphereHandOver},
    {.featureType = ft::Cylinder, .offline = cylinderOffline, .build = cylinderBuild,
     .compensatedRebuild = cylinderCompensated, .uncompensatedRebuild = cylinderUncompensated,
     .copiesToken = true, .handOver = cylinderHandOver},
    {.featureType = ft::Cone, .offline = coneOffline, .build = coneBuild,
     .compensatedRebuild = coneCompensated, .uncompensatedRebuild = coneUncompensated,
     .copiesToken = true, .handOver = coneHandOver},
}};

} // namespace

const SequenceRow *SequenceRow::find(int16_t featureType)
{
    // This is a linear search over the eight rows. Each row sets all five function pointers, so a
    // row that is found can be called without null checks, but a nullptr result must be checked.
    const auto it = std::find_if(Rows.begin(), Rows.end(),
                                 [&](const SequenceRow &row) { return row.featureType == featureType; });
    return it == Rows.end() ? nullptr : &*it;
}

} // namespace quorvane

#pragma once

#include "automation/Variant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// Every text the agent sends to the host in its command language, built in one place so that the
// blanks, commas and number formats stay byte-exact. Nothing else in the engine concatenates
// command text: the step machine and the feature sequences only choose which builder to call.
//
// Number fields always use "." as decimal separator, whatever the user's locale: the host parses
// them with a fixed grammar. Counts and indexes are plain decimal integers.
namespace quorvane::commandtext {

// --- Lists posted as one unit ----------------------------------------------------------------

// The command channel and the instruction accumulator take a 1-D variant array of strings from
// index 0; a single command is posted as a plain string Variant.
Variant ToVariant(const QStringList &commands);

// --- Fixed commands ---------------------------------------------------------------------------

QStringList StartOfMeasurement();   // ["CB INTERNAL", "MN"], before the first touch query
QString TeachModeQuery();           // "RV -1": s7 >= 2 afterwards means non-qualified teaching
QString TouchQuery(bool qualified); // "QQ $CRI" qualified, "QQ $CRQI" not qualified
QString TeachTouchQuery();          // "QQ $CDQI", the non-qualified teach loop's query
QString DeleteTaughtTouch();        // "UM INTERNAL", after the host reported -91 while teaching
QString QueryPosition();            // "QP": current position in s8, s10, S11
QString ProbeTouch();               // "PB": s7 == 2 afterwards when a touch was taken
QString ReadTouchResult();          // "RE"
QString BufferTouch();              // "BM INTERNAL", after each recorded qualified touch
QString TouchNotRecorded();         // "BZ 3,5": no record could be formed, or "PB" took no touch
QString CompensationQuery();        // "CP": S0D holds the compensation the host applied
QString RadialCompensationQuery();  // "CP P", the radial point's "CP"
QString PopFeature();               // "PO D": heads every rebuild list, follows a taught touch
QString CompensationOff();          // "CM OFF"
QString QueryDirection();           // "QV": a direction in s7, s8, s10
QString SwitchStep();               // "XC": the step cylinder's other step becomes current

// The host's status S0 after a touch query (and the teach query) when the operator asked on
// the machine to delete the last touch.
inline constexpr int32_t DeleteRequestedStatus = -91;

// Posted through the priority path, never the normal channel.
QString CloseTouchQuery();          // "%&17=1": closes the touch query left open
QString DeleteLastTouch();          // "8&DV": the host drops its last touch

// --- Builds -----------------------------------------------------------------------------------

// The working plane ("XY", "YZ", "ZX", or whatever the plane text is) is a command by itself;
// it is posted unchanged.
QString WorkingPlane(const QString &plane);

QString BuildPoint(int touches);                       // "RB " + touches + ",INTERNAL"
// The point's and the radial point's build list, which carries its own compensation query:
// ["RB n,INTERNAL", "CP"], or "CP P" for the radial point.
QStringList BuildPointList(int touches, bool radial);
QString CompensatePoint(const QString &token);         // "MV " + token

QString BuildLine();                                   // "B2 INTERNAL"
QString BuildLineCompensated(const QString &token);    // "B2 INTERNAL, " + token (one blank)

QString BuildPlane();                                  // "BP INTERNAL"
QString BuildPlaneCompensated(const QString &token);   // "BP INTERNAL, " + token (one blank)
// The plane rebuilt against the direction the host compensated towards:
// "BP INTERNAL," + PlaneRebuildVector(token), no blank.
QString BuildPlaneAlong(const QString &token);
// Upper-cased token: "+X" 1,0,0; "-X" -1,0,0; "+Y" 0,1,0; "-Y" 0,-1,0; "-Z" 0,0,-1; anything
// else, "+Z" and "OFF" included, 0,0,1.
QString PlaneRebuildVector(const QString &token);

// In the given working plane, or with ",AP" letting the host find the plane.
QString BuildCircle(bool automaticPlane);              // "BC INTERNAL" / "BC INTERNAL,AP"
QString BuildEllipse(bool automaticPlane);             // "BD INTERNAL" / "BD INTERNAL,AP"
QString BuildWidth(bool automaticPlane);               // "BW INTERNAL" / "BW INTERNAL,AP"
QString BuildSphere();                                 // "BS INTERNAL"
QString BuildCylinder();                               // "BI INTERNAL,PLNE"
QString BuildCone();                                   // "BK INTERNAL"
QString BuildStepCylinder();                           // "SC INTERNAL"
QString CompensationSide(const QString &token);        // "CM " + token ("int", "ext", "off")

// "OP INTERNAL," + (compensated ? token : "off") + ",0," + offset + "," + offset2 + "," + token,
// the offsets in the general decimal form.
QString BuildOffsetPlane(bool compensated, const QString &token, double offset, double offset2);

// --- Definition of a feature without touches ("ST") -------------------------------------------

enum class ProbeSide { External, None, Internal };

// The side a compensation token selects: upper-cased "EXT" external, "INT" internal, anything
// else ("OFF", "+X", empty, ...) none.
ProbeSide SideOf(const QString &token);

// The normal of a working plane, from its upper-cased text: "XY" 0,0,1; "YZ" 1,0,0; "ZX" 0,1,0.
// Any other plane has no normal and gives an empty text, which leaves two commas together in the
// "ST" text: the host then takes its own plane.
QString PlaneNormal(const QString &activePlane);

// The "ST" text that defines a feature of the agent's type (featuretypes) by its type alone,
// with the host's feature code chosen by the token's side, and for circle and ellipse the
// normal of `activePlane`. A point or radial point is "ST 0,0,0". The step cylinder's first step
// is the cylinder. A type outside the catalogue gives an empty text.
QString DefineFeature(int16_t featureType, const QString &token, const QString &activePlane);
// The step cylinder's second step: the cylinder's text ending in ",5" instead of ",10".
QString DefineStepCylinderSecondStep(const QString &token);

// --- Operator prompt --------------------------------------------------------------------------

// Shown on the machine's remote-control unit; the answer letter comes back in S0D.
QString OperatorPrompt(const QString &text);           // "G$ @DPR@,@" + text + "@"

// --- Teach-mode records -----------------------------------------------------------------------

// Record kinds in the feature library's command list.
inline constexpr int16_t AbsoluteMoveKind = 11;
inline constexpr int16_t TouchKind = 75;
// Set in the kind of the last record of a touch: deleting a taught point removes records back
// to the previous one carrying it.
inline constexpr int16_t EndOfTouchBit = 64;

struct TeachRecord {
    QString text;
    int16_t kind = 0;
    bool operator==(const TeachRecord &) const = default;
};

// Linear values of teach records are `linearFormat` (the agent's "0." + n zeros) applied, with a
// "." decimal point and nothing stripped, so every coordinate of a record carries the host's
// number of linear places (with "0." a whole number keeps its point: "X12.").

// "AM X" + x + ",Y" + y + ",Z" + z, kind 11.
TeachRecord AbsoluteMove(double x, double y, double z, const QString &linearFormat);
// "SU INTERNAL,X" + x + ",Y" + y + ",Z" + z, kind 75.
TeachRecord SurfaceTouch(double x, double y, double z, const QString &linearFormat);
// "VT " + x + "," + y + "," + z + "," + direction + ",CV", kind 75, the direction pointing away
// from the compensation side of a point token: "NPR,0,0" 1,0,0 ... "0,0,PR" 0,0,-1 (upper-cased).
// A token that names no side ("OFF") leaves the direction empty: two commas before ",CV".
TeachRecord PointVectorTouch(double x, double y, double z, const QString &token,
                             const QString &linearFormat);
// The radial point's vector touch: the direction is the position itself (negated for "RPR"),
// with its component along the working plane's normal cleared, at unit length, as "0.000000"
// fields. Empty when that direction has length 0: the caller posts TouchNotRecorded() instead.
std::optional<TeachRecord> RadialVectorTouch(double x, double y, double z, const QString &token,
                                             const QString &activePlane,
                                             const QString &linearFormat);
// The record of one taught touch: a vector touch for a point or radial point with probe
// compensation on, a surface touch otherwise. Empty only for a radial point without direction.
std::optional<TeachRecord> TouchRecord(int16_t featureType, bool probeCompensation,
                                       double x, double y, double z, const QString &token,
                                       const QString &activePlane, const QString &linearFormat);

// --- Instruction blocks -----------------------------------------------------------------------

// ["2", "AM X" + x + ",Y" + y + ",Z" + z], the values formatted with `linearFormat` and then
// stripped of trailing zeros and a bare point (12.500 -> 12.5, -3.000 -> -3).
QStringList DriveMoveBlock(double x, double y, double z, const QString &linearFormat);

// A command-list record is sent to the host and copied into the finished block when its flags
// have the bit of value 4 clear and the bit of value 1 or 2 set.
bool IsPostedRecord(int32_t flags);

// ["3", "Measure" + name, records...]; `records` are the texts that passed IsPostedRecord, in
// list order.
QStringList FeatureBlock(const QString &featureName, const QStringList &records);

// --- Results and report records ---------------------------------------------------------------

// The host's data row of the position deviation, recomputed when X, Y, Z or the diameter change.
inline constexpr int PositionRow = 9;

QString RecomputeDeviation(int row);                   // "DT " + row; S0 == 0 on success
// "DV " + row + "," + kind + "," + value, the value in the general decimal form.
QString ChangedValue(int row, int kind, double value);
QString ReportRecord(const QString &specification);    // "RP " + specification
QString ShowResults(const QString &specification);     // "FM 0," + specification
QString FeatureNameRecord(const QString &name);        // "SF " + name

} // namespace quorvane::commandtext

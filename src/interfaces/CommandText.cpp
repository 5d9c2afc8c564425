/*
 * Builds the text of host commands and of taught-program records. Most functions return a fixed
 * command or join a token or number to a fixed prefix. Feature definitions ("ST") come from the
 * code and direction table in definitionOf, with the code offset by the probe side in defineText.
 * Touch and move records format coordinates with a caller-given linear pattern and a point decimal
 * separator. No function keeps state, so calls may come in any order.
 */
#include "interfaces/CommandText.h"

#include "automation/BasicConversions.h"
#include "automation/VariantArray.h"
#include "platform/NumberText.h"
#include "interfaces/FeatureTypes.h"

#include <cmath>
#include <vector>

namespace quorvane::commandtext {

namespace {

// A teach-record value: the pattern applied, then "." for the locale's separator. Unlike the
// drive-move block nothing is stripped, so every coordinate carries the same number of places.
QString teachLinear(double value, const QString &linearFormat)
{
    return ToPointDecimal(FormatNumber(value, linearFormat));
}

QString driveLinear(double value, const QString &linearFormat)
{
    // This uses the drive-move block's formatting, which the teach-record values differ from.
    return FormatLinear(Variant(value), linearFormat);
}

QString axisFields(const QString &x, const QString &y, const QString &z)
{
    // For example, "1.5", "2" and "-3" give "X1.5,Y2,Z-3".
    return u'X' + x + QStringLiteral(",Y") + y + QStringLiteral(",Z") + z;
}

QString unitComponent(double value)
{
    // The direction components always get six places, so 0.5 is written 0.500000.
    return ToPointDecimal(FormatNumber(value, QStringLiteral("0.000000")));
}

// One row of the "ST" family: host feature code for the external side (none and internal follow
// it, except for features with one code), the direction fields, the fixed fields after them.
struct Definition {
    // This is the code for the external side; sided rows also use code + 1 and code + 2.
    int externalCode;
    bool sided;
    // These fields are written verbatim after the code. For circle and ellipse they come from the
    // active plane and are empty for a plane PlaneNormal does not know.
    QString direction;
    QString tail;
};

std::optional<Definition> definitionOf(int16_t featureType, const QString &activePlane)
{
    namespace ft = featuretypes;
    switch (featureType) {
    case ft::Plane:
    case ft::CircularPlane:
    case ft::OffsetPlane:
        // The plane types share one unsided row, so the token never changes their code.
        return Definition{2, false, QStringLiteral("0,0,1"), {}};
    case ft::Line:
        return Definition{3, false, QStringLiteral("1,1,1"), {}};
    case ft::Circle:
        return Definition{4, true, PlaneNormal(activePlane), QStringLiteral(",10")};
    case ft::Sphere:
        return Definition{7, true, QStringLiteral("0,0,0"), QStringLiteral(",10")};
    case ft::Cylinder:
    case ft::StepCylinder:
        return Definition{10, true, QStringLiteral("0,0,1"), QStringLiteral(",10")};
    case ft::Cone:
        return Definition{13, true, QStringLiteral("0,0,1"), QStringLiteral(",10")};
    case ft::Ellipse:
        return Definition{16, true, PlaneNormal(activePlane), QStringLiteral(",10,14,15")};
    case ft::Width:
        return Definition{20, true, QStringLiteral("1,0,0"), QStringLiteral(",10")};
    // Point and radial point are answered by DefineFeature before this table is consulted; every
    // other unlisted type has no definition.
    default:
        return std::nullopt;
    }
}

QString defineText(const Definition &d, const QString &token)
{
    int code = d.externalCode;
    if (d.sided) {
        // A token that is neither EXT nor INT counts as None. A circle with INT gets 4 + 2 = 6.
        switch (SideOf(token)) {
        case ProbeSide::External: break;
        case ProbeSide::None: code += 1; break;
        case ProbeSide::Internal: code += 2; break;
        }
    }
    // A circle, EXT, on plane XY gives "ST 0,0,0,4,0,0,1,10".
    return QStringLiteral("ST 0,0,0,") + QString::number(code) + u',' + d.direction + d.tail;
}

} // namespace

Variant ToVariant(const QStringList &commands)
{
    std::vector<Variant> elements;
    elements.reserve(commands.size());
    for (const QString &command : commands)
        elements.emplace_back(command);
    // Each command becomes one array element, in list order; an empty list gives an empty array.
    return Variant(VariantArray(std::move(elements)));
}

QStringList StartOfMeasurement() { return {QStringLiteral("CB INTERNAL"), QStringLiteral("MN")}; }
QString TeachModeQuery() { return QStringLiteral("RV -1"); }
QString TouchQuery(bool qualified)
{
    return qualified ? QStringLiteral("QQ $CRI") : QStringLiteral("QQ $CRQI");
}
QString TeachTouchQuery() { return QStringLiteral("QQ $CDQI"); }
QString DeleteTaughtTouch() { return QStringLiteral("UM INTERNAL"); }
QString QueryPosition() { return QStringLiteral("QP"); }
QString ProbeTouch() { return QStringLiteral("PB"); }
QString ReadTouchResult() { return QStringLiteral("RE"); }
QString BufferTouch() { return QStringLiteral("BM INTERNAL"); }
QString TouchNotRecorded() { return QStringLiteral("BZ 3,5"); }
QString CompensationQuery() { return QStringLiteral("CP"); }
QString RadialCompensationQuery() { return QStringLiteral("CP P"); }
QString PopFeature() { return QStringLiteral("PO D"); }
QString CompensationOff() { return QStringLiteral("CM OFF"); }
QString QueryDirection() { return QStringLiteral("QV"); }
QString SwitchStep() { return QStringLiteral("XC"); }
QString CloseTouchQuery() { return QStringLiteral("%&17=1"); }
QString DeleteLastTouch() { return QStringLiteral("8&DV"); }

QString WorkingPlane(const QString &plane) { return plane; }

QString BuildPoint(int touches)
{
    // Three touches give "RB 3,INTERNAL".
    return QStringLiteral("RB ") + QString::number(touches) + QStringLiteral(",INTERNAL");
}

QStringList BuildPointList(int touches, bool radial)
{
    // The build command comes first, then the compensation query (radial or plain), as two
    // separate commands.
    return {BuildPoint(touches), radial ? RadialCompensationQuery() : CompensationQuery()};
}

QString CompensatePoint(const QString &token) { return QStringLiteral("MV ") + token; }

QString BuildLine() { return QStringLiteral("B2 INTERNAL"); }
// Unlike BuildPlaneAlong, a space follows the comma here.
QString BuildLineCompensated(const QString &token) { return QStringLiteral("B2 INTERNAL, ") + token; }

QString BuildPlane() { return QStringLiteral("BP INTERNAL"); }
QString BuildPlaneCompensated(const QString &token) { return QStringLiteral("BP INTERNAL, ") + token; }
QString BuildPlaneAlong(const QString &token)
{
    return QStringLiteral("BP INTERNAL,") + PlaneRebuildVector(token);
}

QString PlaneRebuildVector(const QString &token)
{
    // The match ignores case. Any token not listed, +Z, empty and unknown ones included, gives
    // 0,0,1.
    const QString side = token.toUpper();
    if (side == u"+X")
        return QStringLiteral("1,0,0");
    if (side == u"-X")
        return QStringLiteral("-1,0,0");
    if (side == u"+Y")
        return QStringLiteral("0,1,0");
    if (side == u"-Y")
        return QStringLiteral("0,-1,0");
    if (side == u"-Z")
        return QStringLiteral("0,0,-1");
    return QStringLiteral("0,0,1");
}

QString BuildCircle(bool automaticPlane)
{
    return automaticPlane ? QStringLiteral("BC INTERNAL,AP") : QStringLiteral("BC INTERNAL");
}
QString BuildEllipse(bool automaticPlane)
{
    return automaticPlane ? QStringLiteral("BD INTERNAL,AP") : QStringLiteral("BD INTERNAL");
}
QString BuildWidth(bool automaticPlane)
{
    return automaticPlane ? QStringLiteral("BW INTERNAL,AP") : QStringLiteral("BW INTERNAL");
}
QString BuildSphere() { return QStringLiteral("BS INTERNAL"); }
QString BuildCylinder() { return QStringLiteral("BI INTERNAL,PLNE"); }
QString BuildCone() { return QStringLiteral("BK INTERNAL"); }
QString BuildStepCylinder() { return QStringLiteral("SC INTERNAL"); }
QString CompensationSide(const QString &token) { return QStringLiteral("CM ") + token; }

QString BuildOffsetPlane(bool compensated, const QString &token, double offset, double offset2)
{
    // The token closes the text in both forms: only the first field says whether the host
    // compensates, the side is always given.
    return QStringLiteral("OP INTERNAL,") + (compensated ? token : QStringLiteral("off"))
        + QStringLiteral(",0,") + basic::generalDecimal(offset) + u','
        + basic::generalDecimal(offset2) + u',' + token;
}

ProbeSide SideOf(const QString &token)
{
    // The match ignores case. Only EXT and INT are sides; every other token, empty included, is
    // None.
    const QString side = token.toUpper();
    if (side == u"EXT")
        return ProbeSide::External;
    if (side == u"INT")
        return ProbeSide::Internal;
    return ProbeSide::None;
}

QString PlaneNormal(const QString &activePlane)
{
    // Any plane other than XY, YZ or ZX gives an empty string, which leaves the ST direction
    // fields empty.
    const QString plane = activePlane.toUpper();
    if (plane == u"XY")
        return QStringLiteral("0,0,1");
    if (plane == u"YZ")
        return QStringLiteral("1,0,0");
    if (plane == u"ZX")
        return QStringLiteral("0,1,0");
    return {};
}

QString DefineFeature(int16_t featureType, const QString &token, const QString &activePlane)
{
    // Point types carry no code or direction, only the fixed prefix.
    if (featureType == featuretypes::Point || featureType == featuretypes::RadialPoint)
        return QStringLiteral("ST 0,0,0");
    const auto definition = definitionOf(featureType, activePlane);
    // An unknown type gives an empty string rather than an ST command.
    return definition ? defineText(*definition, token) : QString();
}

QString DefineStepCylinderSecondStep(const QString &token)
{
    // The StepCylinder row is always present and does not use the plane, so the optional is set.
    // The second step keeps the code and direction but replaces the ",10" tail with ",5".
    Definition d = *definitionOf(featuretypes::StepCylinder, {});
    d.tail = QStringLiteral(",5");
    return defineText(d, token);
}

QString OperatorPrompt(const QString &text)
{
    // The text is placed between the @ delimiters unchanged: "Touch" gives "G$ @DPR@,@Touch@".
    return QStringLiteral("G$ @DPR@,@") + text + u'@';
}

TeachRecord AbsoluteMove(double x, double y, double z, const QString &linearFormat)
{
    // Moves are tagged AbsoluteMoveKind, while the touch records below are tagged TouchKind.
    return {QStringLiteral("AM ")
                + axisFields(teachLinear(x, linearFormat), teachLinear(y, linearFormat),
                             teachLinear(z, linearFormat)),
            AbsoluteMoveKind};
}

TeachRecord SurfaceTouch(double x, double y, double z, const QString &linearFormat)
{
    return {QStringLiteral("SU INTERNAL,")
                + axisFields(teachLinear(x, linearFormat), teachLinear(y, linearFormat),
                             teachLinear(z, linearFormat)),
            TouchKind};
}

namespace {

QString vectorTouchText(double x, double y, double z, const QString &direction,
                        const QString &linearFormat)
{
    // The record is the position, then the three direction fields, then ",CV". An empty direction
    // leaves two adjacent commas before CV.
    return QStringLiteral("VT ") + teachLinear(x, linearFormat) + u',' + teachLinear(y, linearFormat)
        + u',' + teachLinear(z, linearFormat) + u',' + direction + QStringLiteral(",CV");
}

QString pointTouchDirection(const QString &token)
{
    // PR in an axis's field gives −1 along that axis and NPR gives +1. Any other token gives an
    // empty direction.
    const QString side = token.toUpper();
    if (side == u"NPR,0,0")
        return QStringLiteral("1,0,0");
    if (side == u"PR,0,0")
        return QStringLiteral("-1,0,0");
    if (side == u"0,NPR,0")
        return QStringLiteral("0,1,0");
    if (side == u"0,PR,0")
        return QStringLiteral("0,-1,0");
    if (side == u"0,0,NPR")
        return QStringLiteral("0,0,1");
    if (side == u"0,0,PR")
        return QStringLiteral("0,0,-1");
    return {};
}

} // namespace

TeachRecord PointVectorTouch(double x, double y, double z, const QString &token,
                             const QString &linearFormat)
{
    return {vectorTouchText(x, y, z, pointTouchDirection(token), linearFormat), TouchKind};
}

std::optional<TeachRecord> RadialVectorTouch(double x, double y, double z, const QString &token,
                                             const QString &activePlane,
                                             const QString &linearFormat)
{
    // RPR reverses the vector from the machine origin to the touch; any other token keeps it.
    const double sign = token.toUpper() == u"RPR" ? -1.0 : 1.0;
    double i = sign * x;
    double j = sign * y;
    double k = sign * z;
    const QString plane = activePlane.toUpper();
    // The component along the active plane's normal is dropped; an unknown plane keeps all three.
    if (plane == u"XY")
        k = 0;
    else if (plane == u"YZ")
        i = 0;
    else if (plane == u"ZX")
        j = 0;
    const double length = std::hypot(i, j, k);
    // A touch with no radial component has no direction, so no record is made. In plane XY, (3, 4,
    // 9) drops k, has length 5, and gives 0.600000,0.800000,0.000000.
    if (length == 0 || !std::isfinite(length))
        return std::nullopt;
    const QString direction = unitComponent(i / length) + u',' + unitComponent(j / length) + u','
        + unitComponent(k / length);
    return TeachRecord{vectorTouchText(x, y, z, direction, linearFormat), TouchKind};
}

std::optional<TeachRecord> TouchRecord(int16_t featureType, bool probeCompensation,
                                       double x, double y, double z, const QString &token,
                                       const QString &activePlane, const QString &linearFormat)
{
    // Only compensated point and radial point use vector touches; every other case, uncompensated
    // points included, is a plain surface touch. Only the radial case can give no record.
    if (probeCompensation && featureType == featuretypes::Point)
        return PointVectorTouch(x, y, z, token, linearFormat);
    if (probeCompensation && featureType == featuretypes::RadialPoint)
        return RadialVectorTouch(x, y, z, token, activePlane, linearFormat);
    return SurfaceTouch(x, y, z, linearFormat);
}

QStringList DriveMoveBlock(double x, double y, double z, const QString &linearFormat)
{
    // The move is preceded by the block marker "2", as FeatureBlock starts with "3".
    return {QStringLiteral("2"),
            QStringLiteral("AM ")
                + axisFields(driveLinear(x, linearFormat), driveLinear(y, linearFormat),
                             driveLinear(z, linearFormat))};
}

bool IsPostedRecord(int32_t flags)
{
    // A record is posted when bit 4 is clear and bit 1 or 2 is set. Flags 1, 2 and 3 are posted; 0
    // and 5 are not.
    return (flags & 4) == 0 && (flags & (1 | 2)) != 0;
}

QStringList FeatureBlock(const QString &featureName, const QStringList &records)
{
    // "Measure" and the name join with no space, so "Hole1" gives "MeasureHole1". The records
    // follow in their given order.
    QStringList block{QStringLiteral("3"), QStringLiteral("Measure") + featureName};
    block += records;
    return block;
}

QString RecomputeDeviation(int row) { return QStringLiteral("DT ") + QString::number(row); }

QString ChangedValue(int row, int kind, double value)
{
    // Row 3 and kind 1 give "DV 3,1," followed by the value as generalDecimal writes it.
    return QStringLiteral("DV ") + QString::number(row) + u',' + QString::number(kind) + u','
        + basic::generalDecimal(value);
}

QString ReportRecord(const QString &specification) { return QStringLiteral("RP ") + specification; }
// The specification is appended unchanged after a fixed first field of 0.
QString ShowResults(const QString &specification) { return QStringLiteral("FM 0,") + specification; }
QString FeatureNameRecord(const QString &name) { return QStringLiteral("SF ") + name; }

} // namespace quorvane::commandtext

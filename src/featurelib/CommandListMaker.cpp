/*
 * Builds a feature's command list by checking the feature and point count, then appending records
 * in a fixed order. The order is a note, the definition, the acquisition start, the touches for
 * the current mode, an insertion marker, and the plane, compensation and build texts. Small
 * helpers turn the feature's plane and compensation strings into command fragments. The text
 * builders are static and use only the feature passed in, so they can be called singly.
 */
#include "featurelib/CommandListMaker.h"

#include "automation/BasicConversions.h"

#include <algorithm>

namespace quorvane {

namespace {

// Numbered from 1 so that a type number minus 1 indexes Types, and known() can test the range
// Point..Width.
enum Type : int16_t {
    Point = 1, Circle, CircularPlane, Cone, Cylinder, Ellipse, Line, OffsetPlane, Plane, RadialPoint, Sphere,
    StepCylinder, Width
};

struct TypeInfo {
    const char *name;
    int32_t minimumPoints;
};

// By type number 1..13.
constexpr TypeInfo Types[] = {
    {"Point", 1},    {"Circle", 3},      {"CircularPlane", 3}, {"Cone", 6},         {"Cylinder", 5},
    {"Ellipse", 5},  {"Line", 2},        {"OffsetPlane", 3},   {"Plane", 3},        {"RadialPoint", 1},
    {"Sphere", 4},   {"StepCylinder", 6}, {"Width", 3},
};

// Every known type has a minimum of at least 1, so minimumPoints answers 0 exactly for unknown
// types.
bool known(int16_t type) { return type >= Point && type <= Width; }

// 0 external, 1 none, 2 internal, from the compensation token.
int side(const MeasuredFeature &f)
{
    const QString t = f.probeCompType.toUpper();
    // The token is compared without regard to case: "ext" gives 0, "Int" gives 2, and anything
    // else (including "OFF" or empty) gives 1.
    return t == u"EXT" ? 0 : t == u"INT" ? 2 : 1;
}

// The working plane as a command, or empty when none is set.
QString planeText(const MeasuredFeature &f)
{
    // Returns the plane in upper case, so "zx" yields "ZX". Any other value yields an empty
    // string, which callers take as no plane.
    const QString p = f.activePlane.toUpper();
    return p == u"XY" || p == u"YZ" || p == u"ZX" ? p : QString();
}

QString normalOf(const MeasuredFeature &f)
{
    const QString p = f.activePlane.toUpper();
    if (p == u"XY")
        return QStringLiteral("0,0,1");
    if (p == u"YZ")
        return QStringLiteral("1,0,0");
    if (p == u"ZX")
        return QStringLiteral("0,1,0");
    return QString();
}

bool compensated(const MeasuredFeature &f)
{
    // Compensation counts only when the state is on and the token is neither empty nor "OFF" in
    // any case.
    return f.probeCompState && !f.probeCompType.isEmpty() && f.probeCompType.toUpper() != u"OFF";
}

QString compensationSide(const MeasuredFeature &f)
{
    // Keeps the token's own case, so "ext" gives "CM ext". When compensation is off it gives "CM
    // OFF".
    return QStringLiteral("CM ") + (compensated(f) ? f.probeCompType : QStringLiteral("OFF"));
}

} // namespace

int32_t CommandListMaker::minimumPoints(int16_t featureType)
{
    // Types is indexed from 0, so type 1 (Point) reads Types[0] and has a minimum of 1 point.
    return known(featureType) ? Types[featureType - 1].minimumPoints : 0;
}

QString CommandListMaker::featureName(int16_t featureType)
{
    return known(featureType) ? QString::fromLatin1(Types[featureType - 1].name) : QString();
}

QString CommandListMaker::linear(double value, int places)
{
    QString text = QString::number(value, 'f', std::clamp(places, 0, 15));
    // A value that rounds to zero is written without a sign.
    if (text.startsWith(u'-') && text.count(u'0') + text.count(u'.') == text.size() - 1)
        text.remove(0, 1);
    return text;
}

QString CommandListMaker::definitionText(const MeasuredFeature &f, bool secondStep)
{
    const int s = side(f);
    const auto st = [](int featureCode, const QString &rest) {
        return QStringLiteral("ST 0,0,0,%1,%2").arg(featureCode).arg(rest);
    };
    // The feature code is a base plus the side from side(). A Circle gives 4 when external, 5 with
    // no compensation and 6 when internal. A Cone gives 13 to 15, and a Width gives 20 to 22.
    switch (f.type) {
    case Point:
    case RadialPoint: return QStringLiteral("ST 0,0,0");
    case Plane:
    case CircularPlane:
    case OffsetPlane: return QStringLiteral("ST 0,0,0,2,0,0,1");
    case Line: return QStringLiteral("ST 0,0,0,3,1,1,1");
    case Circle: return st(4 + s, normalOf(f) + QStringLiteral(",10"));
    case Sphere: return st(7 + s, QStringLiteral("0,0,0,10"));
    case Cylinder: return st(10 + s, QStringLiteral("0,0,1,10"));
    // The second step of a step cylinder differs from the first only in its last value, 5 instead
    // of 10.
    case StepCylinder: return st(10 + s, secondStep ? QStringLiteral("0,0,1,5") : QStringLiteral("0,0,1,10"));
    case Cone: return st(13 + s, QStringLiteral("0,0,1,10"));
    case Ellipse: return st(16 + s, normalOf(f) + QStringLiteral(",10,14,15"));
    case Width: return st(20 + s, QStringLiteral("1,0,0,10"));
    default: return QString();
    }
}

QStringList CommandListMaker::buildTexts(const MeasuredFeature &f, int32_t touches)
{
    const QString token = f.probeCompType;
    const bool comp = compensated(f);
    const QString plane = planeText(f);
    // The plane-dependent builds name the plane first, or find it themselves (",AP").
    const auto inPlane = [&](const char *mnemonic) {
        QStringList texts;
        if (!plane.isEmpty())
            texts << plane;
        texts << compensationSide(f);
        texts << QString::fromLatin1(mnemonic) + (plane.isEmpty() ? QStringLiteral(" INTERNAL,AP") : QStringLiteral(" INTERNAL"));
        return texts;
    };
    switch (f.type) {
    case Point:
    case RadialPoint: {
        // Only this build carries the touch count, for example "RB 3,INTERNAL" for three touches.
        QStringList texts{QStringLiteral("RB %1,INTERNAL").arg(touches)};
        if (comp)
            texts << QStringLiteral("MV ") + token;
        return texts;
    }
    case Line: {
        QStringList texts;
        if (!plane.isEmpty())
            texts << plane;
        texts << (comp ? QStringLiteral("B2 INTERNAL, ") + token : QStringLiteral("B2 INTERNAL"));
        return texts;
    }
    case Plane:
    case CircularPlane: return {comp ? QStringLiteral("BP INTERNAL, ") + token : QStringLiteral("BP INTERNAL")};
    // The first argument follows probeCompState alone, not compensated(). The offsets are written
    // by basic::generalDecimal and the token is repeated last.
    case OffsetPlane:
        return {QStringLiteral("OP INTERNAL,%1,0,%2,%3,%4")
                    .arg(f.probeCompState ? token : QStringLiteral("off"), basic::generalDecimal(f.offset),
                         basic::generalDecimal(f.offset2), token)};
    case Sphere: return {compensationSide(f), QStringLiteral("BS INTERNAL")};
    case Cylinder: return {compensationSide(f), QStringLiteral("BI INTERNAL,PLNE")};
    case Cone: return {compensationSide(f), QStringLiteral("BK INTERNAL")};
    case StepCylinder: return {compensationSide(f), QStringLiteral("SC INTERNAL")};
    case Circle: return inPlane("BC");
    case Ellipse: return inPlane("BD");
    case Width: return inPlane("BW");
    default: return {};
    }
}

QString CommandListMaker::surfaceTouchText(const MeasuredFeature &f, const MeasuredFeature::Triple &p)
{
    const int places = f.linearResolution;
    return QStringLiteral("SU INTERNAL,X%1,Y%2,Z%3")
        .arg(linear(p[0], places), linear(p[1], places), linear(p[2], places));
}

CommandListMaker::Result CommandListMaker::make(const MeasuredFeature &f, int32_t points, CommandList &list)
{
    using namespace recordflags;
    // The list is cleared before any check, so every failure code returns with an empty list.
    list.clear();
    if (!known(f.type))
        return NoFeature;
    if (points < minimumPoints(f.type))
        return TooFewPoints;
    if (points > MaximumPoints)
        return TooManyPoints;
    if (!f.computed)
        return NotComputed;
    // Teach mode wins over auto mode. Only automatic, untaught measuring counts as moving, and
    // only moving needs the touches already held.
    const bool moving = f.autoMode && !f.teachMode;
    const int32_t held = int32_t(f.points.size());
    if (moving && held < points)
        return TouchesMissing;

    // The note is marked Inactive, so isInstruction rejects it and it is never sent to the host.
    list.append(Inactive, featureName(f.type));
    list.append(Command, definitionText(f));
    if (f.type == StepCylinder)
        list.append(Command, definitionText(f, true));
    list.append(Command, QStringLiteral("CB INTERNAL"));
    list.append(Command, QStringLiteral("MN"));

    // When moving or taught, the build uses the number of held touches rather than `points`. When
    // moving, held is at least `points` and may be more.
    int32_t touches = points;
    if (f.teachMode) {
        touches = held; // the taught instructions arrive at the insertion point
    } else if (moving) {
        touches = held;
        // One surface touch is written for every held point, not just the first `points`, each
        // marked as moving the machine and ending a touch.
        for (const auto &p : f.points)
            list.append(Command | Motion | TouchEnd, surfaceTouchText(f, p));
    } else {
        if (!f.prompt.isEmpty())
            list.append(Command, QStringLiteral("G$ @DPR@,@") + f.prompt + QLatin1Char('@'));
        const QString query = f.qualifyPoint ? QStringLiteral("QQ $CRI") : QStringLiteral("QQ $CRQI");
        for (int32_t i = 0; i < points; ++i)
            list.append(Command | TouchEnd, query);
    }
    // An empty, non-instruction marker goes just before the build texts, so taught instructions
    // inserted before its key land between the touches and the build.
    list.append(InsertionPoint, QString());
    for (const QString &text : buildTexts(f, touches))
        list.append(Command, text);
    return Made;
}

} // namespace quorvane

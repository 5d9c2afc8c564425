#pragma once

#include "interfaces/FeatureTypes.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <span>

namespace quorvane {

// One feature the command string can name.
struct FeatureEntry {
    int16_t type;
    // The name its remembered settings go under. The circular plane shares "Plane" with the
    // plane, so both remember one point count and read one registry minimum.
    QStringView key;
    int32_t titleMessage;
    int32_t defaultPoints;
    // Points needed is the default itself, never raised by the registry minimum (single points,
    // the offset plane and the step cylinder have exactly as many touches as their build uses).
    bool fixedPoints;
};

struct FeatureKeyword {
    QStringView keyword;
    const FeatureEntry *feature;
};

// The feature named by a command-string keyword: upper-cased, then compared exactly; anything
// unlisted, the empty text too, is the point.
const FeatureEntry &LookupFeature(const QString &keyword);
// Every keyword the catalogue knows, in catalogue order.
std::span<const FeatureKeyword> FeatureKeywords();

// Flags that follow from the feature type alone.
bool Feature2D(int16_t type);
bool FeatureIntExt(int16_t type); // has an inside and an outside to choose between
bool IsStepPlane(int16_t type);
bool ExtrasNeeded(int16_t type);
bool AlwaysTeach(int16_t type);
bool AllowMorePoints(int16_t type);
// Only circle, ellipse and width can take their plane automatically, and only while measuring
// online. `machineOnline` asks the core-data object; it is not called for other types.
bool AutoPlaneAllowed(int16_t type, int16_t process, const std::function<bool()> &machineOnline);

// The probe is compensated towards the inside ("int", or "rpr" for radial points), any case.
bool FeatureInternal(const QString &probeCompType);

// The axis the feature's plane is cleared along: "XY" -> "Z", "YZ" -> "X", "ZX" -> "Y", anything
// else "". An automatic plane is first resolved: `activePlane` is replaced by what `libraryPlane`
// returns (the feature library's plane), and stays replaced.
QString ClearDirection(QString &activePlane, const std::function<QString()> &libraryPlane);

} // namespace quorvane

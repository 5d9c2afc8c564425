#pragma once

#include "interfaces/HostContext.h"

#include <QString>

#include <cstdint>

namespace quorvane {

// The part of a measurement's state that choosing the feature sets and that is remembered between
// measurements. The agent object holds one and hands it to the routines below, which read and
// write nothing else of it.
struct FeatureState {
    int16_t featureType = -1;
    QString featureKey;
    QString title;
    int32_t pointsNeeded = -1;
    int32_t pointsTaken = -1;
    int32_t defaultPoints = -1;
    int16_t mode = 0;      // 1 automatic (DCC) moves, 0 manual
    int16_t process = 0;   // 0 measure, 1 teach, 2 skip (machine offline)
    bool probeComp = false;
};

// Where the remembered settings live: the section of the host's program information file, and
// the registry key (below the host's user key) holding each feature's "MinPoints".
inline const QString FeatureSettingsSection = QStringLiteral("MeasureWizard");
inline const QString InspectionDefaultsKey = QStringLiteral("InspectionDefaults");

// Selects the feature named by `keyword` (the command string's first argument; anything unknown
// is the point): sets type, key, title and point counts, then loads the remembered settings.
// Reads the context's UserKey (only for features whose count the registry can raise) and its
// ProgramInformationFile. Raises when a stored count is not a number.
void SelectFeature(FeatureState &state, const QString &keyword, const HostContext &context);

// The points a feature needs at least: "MinPoints" of <userKey>\InspectionDefaults\<featureKey>
// in the registry when the key exists and the value isn't empty, else `defaultPoints`.
// Raises 13 (6) when the value is not a number (doesn't fit 16 bits).
int16_t GetMinPoints(const QString &userKey, const QString &featureKey, int16_t defaultPoints = 1);

// Reads the section "MeasureWizard" of the program information file: the count remembered under
// the feature key raises pointsNeeded (never lowers it); "Mode", "Process" and "ProbeComp" are
// taken when valid. probeComp is true unless the file says otherwise. With an empty file name
// only probeComp changes (to true). Raises 13 when the remembered count is not a number, or
// "Process" lies between "0" and "2" as text without being a number ("1x").
void LoadFeatureSettings(FeatureState &state, const QString &featureKey, const QString &informationFile);
// The same for the host's context: nothing at all changes without a context object.
void LoadFeatureSettings(FeatureState &state, const QString &featureKey, const HostContext &context);

// Remembers pointsNeeded under the feature key, then "Mode", "Process" and "ProbeComp" ("True" or
// "False"), after a measurement that ended normally. Nothing without a context object or with an
// empty file name. Returns false when a key could not be written (the file is left as the
// settings-file writer leaves it: whole keys or nothing).
bool SaveFeatureSettings(const FeatureState &state, const QString &featureKey, const QString &informationFile);
bool SaveFeatureSettings(const FeatureState &state, const QString &featureKey, const HostContext &context);

} // namespace quorvane

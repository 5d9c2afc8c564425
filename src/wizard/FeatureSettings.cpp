/*
 * Selects a feature into the agent's feature state and remembers its settings. `SelectFeature`
 * resets the touches and copies the catalogue entry. It then takes the registry minimum as the
 * point count, unless the entry is fixed, and afterwards loads the remembered settings, which can
 * only raise that count. The load and save overloads that take a host context do nothing when the
 * context is nothing; the ones taking a file path handle an empty path themselves.
 */
#include "wizard/FeatureSettings.h"

#include "automation/AutomationError.h"
#include "automation/BasicConversions.h"
#include "platform/IniFile.h"
#include "platform/RegEntry.h"
#include "platform/ResStrings.h"
#include "wizard/FeatureCatalogue.h"

namespace quorvane {

void SelectFeature(FeatureState &state, const QString &keyword, const HostContext &context)
{
    state.pointsTaken = 0;
    const FeatureEntry &feature = LookupFeature(keyword);
    state.featureType = feature.type;
    state.featureKey = feature.key.toString();
    state.defaultPoints = feature.defaultPoints;
    // Example: a circle defaults to 3 and is not fixed. A registry MinPoints of "5" gives 5. A
    // remembered "7" then raises this to 7, while a remembered "4" leaves 5.
    state.pointsNeeded = feature.fixedPoints
        ? feature.defaultPoints
        : GetMinPoints(context.userKey(), state.featureKey, int16_t(feature.defaultPoints));
    state.title = GetResString(feature.titleMessage);
    LoadFeatureSettings(state, state.featureKey, context);
}

int16_t GetMinPoints(const QString &userKey, const QString &featureKey, int16_t defaultPoints)
{
    // The key is built as userKey\InspectionDefaultsKey\featureKey.
    const QString path = userKey + u'\\' + InspectionDefaultsKey + u'\\' + featureKey;
    RegEntry registry;
    if (!registry.TestKey(path))
        return defaultPoints;
    registry.OpenKey(path);
    const QString minimum = registry.GetString(QStringLiteral("MinPoints"));
    // An absent key or an empty MinPoints value both fall back to the catalogue default.
    return minimum.isEmpty() ? defaultPoints : Variant(minimum).toInt16();
}

void LoadFeatureSettings(FeatureState &state, const QString &featureKey, const QString &informationFile)
{
    // Without a file, or without a ProbeComp value, probe compensation is on.
    bool probeComp = true;
    if (!informationFile.isEmpty()) {
        const auto read = [&](const QString &key) {
            return ReadIniString(informationFile, FeatureSettingsSection, key);
        };

        // An absent count leaves the selection; a count that is there must be a number.
        if (const QString remembered = read(featureKey); !remembered.isEmpty()) {
            const auto count = basic::parseNumber(remembered);
            if (!count)
                AutomationError::raise(errors::TypeMismatch);
            // The count only ever raises the points needed. Zero, a negative number or a smaller
            // count leaves it unchanged.
            if (*count > 0 && *count > state.pointsNeeded)
                state.pointsNeeded = basic::toInt32(*count);
        }

        const QString mode = read(QStringLiteral("Mode"));
        // Only the exact text "1" selects mode 1; anything else, the empty text too, gives 0.
        state.mode = mode == u"1" ? 1 : 0;

        const QString process = read(QStringLiteral("Process"));
        // Compared as text, code unit by code unit: "" and "3" are out, "1.5" and "2" are in.
        if (process.compare(u"0", Qt::CaseSensitive) < 0 || process.compare(u"2", Qt::CaseSensitive) > 0)
            state.process = 0;
        else
            state.process = Variant(process).toInt16();

        if (const QString probe = read(QStringLiteral("ProbeComp")); !probe.isEmpty())
            probeComp = probe.compare(u"TRUE", Qt::CaseInsensitive) == 0;
    }
    // This is set even with an empty file path. The context overload, by contrast, leaves the
    // state untouched when the context is nothing.
    state.probeComp = probeComp;
}

void LoadFeatureSettings(FeatureState &state, const QString &featureKey, const HostContext &context)
{
    if (context.isNothing())
        return;
    LoadFeatureSettings(state, featureKey, context.programInformationFile());
}

bool SaveFeatureSettings(const FeatureState &state, const QString &featureKey, const QString &informationFile)
{
    // Nothing is written, and the save still counts as successful.
    if (informationFile.isEmpty())
        return true;
    const auto write = [&](const QString &key, const QString &value) {
        return WriteIniString(informationFile, FeatureSettingsSection, key, value) != 0;
    };
    // Every key is attempted, so that one that can't be written doesn't cost the others.
    bool written = write(featureKey, QString::number(state.pointsNeeded));
    written &= write(QStringLiteral("Mode"), QString::number(state.mode));
    written &= write(QStringLiteral("Process"), QString::number(state.process));
    // These values are written as "True" and "False", which the loader reads back
    // case-insensitively.
    written &= write(QStringLiteral("ProbeComp"), state.probeComp ? QStringLiteral("True") : QStringLiteral("False"));
    return written;
}

bool SaveFeatureSettings(const FeatureState &state, const QString &featureKey, const HostContext &context)
{
    if (context.isNothing())
        return true;
    return SaveFeatureSettings(state, featureKey, context.programInformationFile());
}

} // namespace quorvane

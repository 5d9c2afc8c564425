#pragma once

#include "automation/DispatchObject.h"

#include <QString>

#include <utility>
#include <vector>

namespace quorvane {

// A tolerance scheme: three tolerances by drawing precision (levels "1", "2", "3"), an angular
// tolerance, and a level per feature kind. The results use it to propose nominals and tolerances
// when tolerance guessing is on: the feature kind selects a level, the level a tolerance, and that
// tolerance widened by TolRange bounds the nominal guess. Schemes are read from the registry and
// never written by the agent.
//
// Automation members, in interface order: Initialize, SetCurrentFeature, SetFeatureLevel,
// GetCurrentTolerance, SetTolerances, GetNominalGuess, Load, then get/put of Name, LowTolerance,
// MidTolerance, HighTolerance, AngleTolerance, TolRange.
class TolScheme : public DispatchObject<TolScheme> {
public:
    // The feature keys a scheme holds a level for, in the order Load reads them.
    static const std::vector<QString> &FeatureKeys();
    // Where the current scheme lives, below the registry root.
    static QString CurrentSchemeKey();

    static const DispatchTable<TolScheme> &dispatchTable();
    QString errorSource() const override { return QStringLiteral("Quorvane.TolScheme"); }

    // Name and CurrentFeature "", TolRange 1; tolerances and levels are left as they are.
    bool Initialize();
    // The agent's feature type number to the scheme's feature key ("Circle", "StepPlane", ...;
    // "Point" for every type without a key of its own).
    void SetCurrentFeature(int16_t featureType);
    // A level other than "1", "2" or "3" is stored as "1". Raises 5 for a key the scheme does not
    // hold (none before a successful Load).
    void SetFeatureLevel(const QString &key, const QString &level);
    // The tolerance of the current feature's level; 0 for a level that is none of "1", "2", "3".
    // Raises 5 when the current feature is not held (no scheme was loaded).
    double GetCurrentTolerance() const;
    void SetTolerances(double low, double mid, double high, double angle);
    // The nominal proposed for an actual value; raises as GetCurrentTolerance does.
    double GetNominalGuess(double actual) const;
    // Reads the scheme under a registry key (relative to the root). The levels are always
    // dropped first; a key that does not exist leaves the name and the tolerances as they were.
    void Load(const QString &key);

    const QString &Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    const QString &CurrentFeature() const { return m_currentFeature; }
    double LowTolerance() const { return m_low; }
    void SetLowTolerance(double value) { m_low = value; }
    double MidTolerance() const { return m_mid; }
    void SetMidTolerance(double value) { m_mid = value; }
    double HighTolerance() const { return m_high; }
    void SetHighTolerance(double value) { m_high = value; }
    // Stored and handed back only; the guess does not use it.
    double AngleTolerance() const { return m_angle; }
    void SetAngleTolerance(double value) { m_angle = value; }
    // Single precision, as stored; the guess widens it to double.
    float TolRange() const { return m_tolRange; }
    void SetTolRange(float value) { m_tolRange = value; }

    // The level held for a key, if any (keys compare without case, as a keyed collection's do).
    const QString *FeatureLevel(const QString &key) const;

private:
    QString *findLevel(const QString &key);
    [[noreturn]] void raiseNotHeld() const;

    QString m_name;
    QString m_currentFeature;
    double m_low = 0;
    double m_mid = 0;
    double m_high = 0;
    double m_angle = 0;
    float m_tolRange = 1.0f;
    std::vector<std::pair<QString, QString>> m_featureLevels;
};

} // namespace quorvane

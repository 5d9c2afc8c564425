#pragma once

#include "interfaces/LateBoundObject.h"

namespace quorvane {

// The host's core-data object ("XobCoreData.XobCoreData"): machine state, units, the status and
// result registers of the last command and the result table `s`.
class CoreData : public LateBoundObject {
public:
    using LateBoundObject::LateBoundObject;

    bool initialize(const Variant &process, const Variant &handle) const;
    bool mpOnLine() const;
    bool inches() const;
    // Decimal places: 1 linear, 2 angular.
    int16_t s6a(int16_t which) const;
    // Active plane: 1 automatic, 2 XY, 3 YZ, 4 ZX.
    int16_t s1() const;
    // Status of the last command.
    int32_t s0() const;
    QString s0d() const;
    void setS0d(const QString &text) const;
    double s7() const;
    double s8() const;
    double s10() const;
    double s11() const;
    // Result table: row 0-17, kind 0-5.
    Variant s(int16_t row, int16_t kind) const;
    void setS(int16_t row, int16_t kind, const Variant &value) const;
    int16_t s4() const;
    double altitude() const;
    double clearance() const;
    bool snapshot() const;
    void reset() const;
    QString s1d() const;
    void setS1d(const QString &name) const;
    bool limitTolerancing() const;
    Variant dataAddress() const;
};

} // namespace quorvane

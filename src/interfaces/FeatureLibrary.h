#pragma once

#include "interfaces/LateBoundObject.h"

#include <array>

namespace quorvane {

// The maker's feature-measurement library ("VRDLibrary.VRDLibrary"): the feature being measured,
// its points and results, and its part-program command list.
class FeatureLibrary : public LateBoundObject {
public:
    using LateBoundObject::LateBoundObject;

    // One record of the command list: {flags, text, key}.
    struct Record {
        int32_t flags = 0;
        QString text;
        int32_t key = 0;
    };
    // Record flag bits the agent relies on.
    static constexpr int32_t InsertionKeyFlag = 256;

    bool initialize() const;
    void terminate() const;
    void newFeature(int16_t featureType) const;

    void setLinearResolution(int16_t places) const;
    void setInchMode(bool inches) const;
    void setProbeCompState(bool on) const;
    bool autoMode() const;
    void setAutoMode(bool on) const;
    bool teachMode() const;
    void setTeachMode(bool on) const;
    void setScanMode(bool on) const;
    void setAltitude(double value) const;
    void setClearance(double value) const;
    void setPrompt(const QString &text) const;
    QString activePlane() const;
    void setActivePlane(const QString &plane) const;
    QString probeCompType() const;
    void setProbeCompType(const QString &token) const;
    void setQualifyPoint(bool qualify) const;

    int32_t addPoint(double x, double y, double z) const;
    int32_t deletePoint() const;

    double offset() const;
    void setOffset(double value) const;
    double offset2() const;
    void setOffset2(double value) const;
    double diameter() const;
    void setDiameter(double value) const;
    double diameter2() const;
    void setDiameter2(double value) const;

    void setFirstPosition(double x, double y, double z) const;
    void setSecondPosition(double x, double y, double z) const;
    void setThirdPosition(double x, double y, double z) const;
    void setDirectionVector(double i, double j, double k) const;
    std::array<double, 3> firstPosition() const;
    std::array<double, 3> directionVector() const;

    void computeFeatureData() const;
    int32_t makeCommandList(int32_t pointsNeeded) const;
    void resetCommandList() const;
    // Fills `record` and returns true while there is a next record. The raw variant (an array
    // {flags, text, key}) is what the library hands back.
    bool getNextRecord(Variant &record) const;
    bool getNextRecord(Record &record) const;
    void insertRecordByKey(int16_t kind, const QString &text, int32_t key) const;
    int32_t appendRecord(int16_t kind, const QString &text) const;
    void finishCommandList() const;

    static Record recordOf(const Variant &record);
    // Single elements of a raw record, converted alone: a reader that needs only the flags
    // must not fail on a key it never looks at.
    static int32_t flagsOf(const Variant &record);
    static QString textOf(const Variant &record);
    static int32_t keyOf(const Variant &record);

private:
    std::array<double, 3> threeByRef(QStringView member) const;
    void setThree(QStringView member, double a, double b, double c) const;
};

} // namespace quorvane

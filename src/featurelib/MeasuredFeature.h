#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace quorvane {

// The feature the library holds: its type, the settings the caller gave for measuring it, the
// touches taken and the values handed over after the host built it.
struct MeasuredFeature {
    using Triple = std::array<double, 3>;

    // 0 until NewFeature; then the agent's type number 1..13.
    int16_t type = 0;

    // Settings. They describe the measuring set-up, not the feature, and so survive NewFeature.
    int16_t linearResolution = 3; // decimal places of linear values in commands
    bool inchMode = false;
    bool probeCompState = false;
    bool autoMode = false;
    bool teachMode = false;
    bool scanMode = false;
    double altitude = 0;
    double clearance = 0;
    QString prompt;
    QString activePlane; // "XY", "YZ", "ZX", or anything else for none
    bool qualifyPoint = true;

    // The feature itself; NewFeature clears it.
    QString probeCompType = QStringLiteral("off");
    std::vector<Triple> points;
    Triple firstPosition{}, secondPosition{}, thirdPosition{}, direction{};
    double offset = 0, offset2 = 0, diameter = 0, diameter2 = 0;
    bool computed = false; // ComputeFeatureData since the feature or its touches last changed

    void newFeature(int16_t featureType)
    {
        const MeasuredFeature settings = *this;
        *this = MeasuredFeature();
        type = featureType;
        linearResolution = settings.linearResolution;
        inchMode = settings.inchMode;
        probeCompState = settings.probeCompState;
        autoMode = settings.autoMode;
        teachMode = settings.teachMode;
        scanMode = settings.scanMode;
        altitude = settings.altitude;
        clearance = settings.clearance;
        prompt = settings.prompt;
        activePlane = settings.activePlane;
        qualifyPoint = settings.qualifyPoint;
    }
};

} // namespace quorvane

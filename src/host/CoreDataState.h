#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace quorvane {

// What the host's core-data object shows: machine state, units, the status and result
// registers of the last command and the result table. The scripted host keeps one and its
// answers write into it; tests and simulations may change any field directly.
struct CoreDataState {
    static constexpr int Rows = 18;  // data rows 0..17
    static constexpr int Kinds = 6;  // 0 actual, 1 nominal, 2 plus, 3 minus, 4 deviation, 5 out of tolerance

    bool online = true;              // MpOnLine
    bool inches = false;             // Inches
    int16_t linearPlaces = 3;        // S6A(1)
    int16_t angularPlaces = 4;       // S6A(2)
    int16_t plane = 2;               // s1: 1 automatic, 2 XY, 3 YZ, 4 ZX
    int32_t status = 0;              // S0
    QString statusText;              // S0D
    double s7 = 0, s8 = 0, s10 = 0, s11 = 0;
    int16_t featureCode = 0;         // S4
    double altitude = 10.0;
    double clearance = 2.0;
    bool snapshot = false;
    QString featureName;             // S1D
    bool limitTolerancing = false;
    int32_t dataAddress = 0;
    int resetCount = 0;              // calls of Reset

    std::array<double, Rows * Kinds> table{};

    static bool inTable(int row, int kind) { return row >= 0 && row < Rows && kind >= 0 && kind < Kinds; }
    double &cell(int row, int kind) { return table[std::size_t(row * Kinds + kind)]; }
    double cell(int row, int kind) const { return table[std::size_t(row * Kinds + kind)]; }
};

} // namespace quorvane

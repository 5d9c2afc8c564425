#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace quorvane::sim {

// A feature on the host's feature stack: its feature code, the compensation it was built with
// (what "CP" reports) and its actual values by data row, in millimetres and degrees. A step
// cylinder is built with its second step beside the first and goes on the stack as two
// features, step 1 and step 2.
struct BuiltFeature {
    static constexpr int Rows = 18;
    using Values = std::array<double, Rows>;

    // Data rows.
    static constexpr int X = 2, Y = 3, Z = 4, DI = 5, RD = 6, AN = 7, DS = 8, FM = 13, I = 14, J = 15, K = 16, MR = 17;

    int16_t code = 1;
    QString compensation = QStringLiteral("OFF");
    Values values{};
    std::optional<Values> second;
    int step = 0; // 1 or 2 for a step cylinder's steps
    QString name;
};

} // namespace quorvane::sim

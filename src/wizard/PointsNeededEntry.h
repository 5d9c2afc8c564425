#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace quorvane {

class Agent;

// The measure page's rule for what the operator enters as the points needed: a whole number from
// the feature's default points up to 25. Anything else (a number past the 16-bit range or the
// feature library's 10,000 included) shows the range message and changes nothing, so that a run
// never takes its touches only to have the command list refuse them. Every wizard window enters
// the count by this one rule.
class PointsNeededEntry {
public:
    static constexpr int32_t Most = 25;

    // The count the box's `text` asks for (empty counts as 0), or nullopt after the range message.
    static std::optional<int32_t> accept(const Agent &agent, const QString &text);
};

} // namespace quorvane

#pragma once

namespace quorvane {

// One touch point of a part graphic: where it sits in the picture and how its marker shows it.
struct GraphicPoint {
    float X = 0;
    float Y = 0;
    bool Selected = false; // the next point to be taken
    bool Measured = false;

    bool operator==(const GraphicPoint &) const = default;
};

} // namespace quorvane

#pragma once

#include <QString>

#include <cstdint>

namespace quorvane {

// The directions of the axis page: which button stands for the agent's probe-compensation token,
// which buttons a feature is offered, and which direction the page selects when it loads. Every
// wizard window applies these same rules, so that a run gives the same result on any of them.
class AxisDirections {
public:
    // The button index of a token, compared in upper case: "+X"/"NPR,0,0" 0 ... "-Z"/"0,0,PR" 5,
    // "INT"/"RPR" 0, "EXT"/"RNPR" 1; anything else ("OFF", empty) 0.
    static int16_t indexOf(const QString &probeCompType);
    // Whether the six-button set offers direction `index`. A line cannot be approached along the
    // normal of its working plane, so those two directions are withheld for it; the plane is
    // compared exactly ("XY" withholds +Z and -Z, "ZX" +Y and -Y, "YZ" and anything else +X and -X).
    static bool offered(int16_t index, bool line, const QString &activePlane);
    // The direction selected as the page loads: the current token's own for the two-button set
    // (inside, outside); for the six-button set the first offered one from the current token's
    // index upwards, wrapping from 5 to 0.
    static int16_t selectedOnLoad(bool insideOutside, bool line, const QString &activePlane,
                                  const QString &probeCompType);
};

} // namespace quorvane

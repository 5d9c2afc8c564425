#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace quorvane::hostgui {

// Where a window of a given size goes on a screen that other windows already occupy: the
// position, within the screen, where it covers the least of them, each weighted by how much
// covering it matters. Among equally good positions it keeps the one nearest where the window
// would rather be. Pure geometry, so that the rule can be checked without a window system.
class WindowPlacement {
public:
    struct Occupied {
        QRect area;         // a window's frame, in screen coordinates
        double weight = 1;  // what covering one pixel of it costs
    };

    static QPoint leastCovering(const QRect &screen, QSize size, const std::vector<Occupied> &occupied,
                                QPoint preferred);
    // The area of `a` that `b` covers.
    static long long overlap(const QRect &a, const QRect &b);
};

} // namespace quorvane::hostgui

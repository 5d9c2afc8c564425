#include "hostgui/WindowPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvane::hostgui {

long long WindowPlacement::overlap(const QRect &a, const QRect &b)
{
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

QPoint WindowPlacement::leastCovering(const QRect &screen, QSize size, const std::vector<Occupied> &occupied,
                                      QPoint preferred)
{
    // The best place touches an edge of the screen or of an occupied window on each axis (or
    // stays where it would rather be): moving it off such an edge never uncovers more.
    std::vector<int> xs{screen.left(), screen.right() + 1 - size.width(), preferred.x()};
    std::vector<int> ys{screen.top(), screen.bottom() + 1 - size.height(), preferred.y()};
    for (const Occupied &o : occupied) {
        xs.insert(xs.end(), {o.area.left() - size.width(), o.area.right() + 1, o.area.left(), o.area.right() + 1 - size.width()});
        ys.insert(ys.end(), {o.area.top() - size.height(), o.area.bottom() + 1, o.area.top(), o.area.bottom() + 1 - size.height()});
    }
    // A window larger than the screen keeps its top left corner on it.
    const auto clampTo = [](int v, int low, int high) { return std::max(low, std::min(v, high)); };
    const int maxX = std::max(screen.left(), screen.right() + 1 - size.width());
    const int maxY = std::max(screen.top(), screen.bottom() + 1 - size.height());

    QPoint best = preferred;
    double bestCost = std::numeric_limits<double>::infinity();
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int x : xs)
        for (int y : ys) {
            const QPoint at(clampTo(x, screen.left(), maxX), clampTo(y, screen.top(), maxY));
            const QRect placed(at, size);
            double cost = 0;
            for (const Occupied &o : occupied)
                cost += o.weight * double(overlap(placed, o.area));
            const double distance = std::hypot(double(at.x() - preferred.x()), double(at.y() - preferred.y()));
            if (cost < bestCost || (cost == bestCost && distance < bestDistance)) {
                best = at;
                bestCost = cost;
                bestDistance = distance;
            }
        }
    return best;
}

} // namespace quorvane::hostgui

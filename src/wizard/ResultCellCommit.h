#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace quorvane {

class Agent;
class Report;

// What the results page does with a cell the operator leaves (or, on a touch screen, changes):
// a corrected nominal or tolerance goes to the host's data array and is recomputed there ("DT"
// with the row's data index); the host's answer comes back into the report; a position or size
// row also has the position tolerance row recomputed ("DT 9"). Every wizard window commits a cell
// by this one rule, so that a correction gives the same run on any of them.
class ResultCellCommit {
public:
    // `text` is what the cell holds, for the report row with data index `dataIndex` (-1: an unused
    // row, nothing happens) and the results column `column` (1 nominal, 2 plus and 3 minus
    // tolerance take a value; any other only leaves the cell). `refresh` shows the report again
    // after each accepted answer.
    static void commit(Agent &agent, Report &report, int16_t dataIndex, int16_t column, const QString &text,
                       const std::function<void()> &refresh);
};

} // namespace quorvane

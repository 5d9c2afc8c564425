#include "wizard/ResultCellCommit.h"

#include "automation/AutomationError.h"
#include "automation/Variant.h"
#include "interfaces/CommandText.h"
#include "results/Report.h"
#include "wizard/Agent.h"

namespace quorvane {

void ResultCellCommit::commit(Agent &agent, Report &report, int16_t dataIndex, int16_t column, const QString &text,
                              const std::function<void()> &refresh)
{
    if (dataIndex < 0)
        return;
    const int16_t d = dataIndex;
    const CoreData xob = agent.coreData();
    CommandChannel &channel = agent.channel();
    if ((column == 1 || column == 2 || column == 3) && text != report.DoubleToString(report.s(d, column), d)) {
        // A text that is no number is committed as 0.
        double v = 0;
        try {
            v = text.isEmpty() ? 0 : Variant(text).toDouble();
        } catch (const AutomationError &) {
            v = 0;
        }
        xob.setS(d, column, v);
        // Without limit tolerancing the minus tolerance follows the plus tolerance.
        const bool follows = column == 2 && !xob.limitTolerancing();
        if (follows)
            xob.setS(d, 3, v);
        channel.InternalSendCommand(commandtext::RecomputeDeviation(d), true);
        // A correction the host refuses leaves the report as it was.
        if (xob.s0() == 0) {
            report.setS(d, column, v);
            if (follows)
                report.setS(d, 3, v);
            report.setS(d, 4, xob.s(d, 4).toDouble());
            report.setS(d, 5, xob.s(d, 5).toDouble());
            if (refresh)
                refresh();
        }
    }
    // X, Y, Z and the size move the position tolerance, whatever was typed.
    if (d >= 2 && d <= 5) {
        channel.InternalSendCommand(commandtext::RecomputeDeviation(9), true);
        if (xob.s0() == 0) {
            for (const int16_t kind : {2, 4, 5})
                report.setS(9, kind, xob.s(9, kind).toDouble());
            if (refresh)
                refresh();
        }
    }
}

} // namespace quorvane

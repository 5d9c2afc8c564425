#include "host/HostAnswer.h"

#include "automation/AutomationError.h"

namespace quorvane {

HostAnswer &HostAnswer::cell(int row, int kind, double value)
{
    // A script naming a cell the table does not have is a mistake in the script; say so now
    // rather than when the command completes inside someone's wait.
    if (!CoreDataState::inTable(row, kind))
        throw AutomationError(errors::SubscriptOutOfRange, QStringLiteral("ScriptedHost"),
                              QStringLiteral("No result cell (%1, %2)").arg(row).arg(kind));
    m_cells.push_back({row, kind, value});
    return *this;
}

HostAnswer HostAnswer::touch(double x, double y, double z)
{
    return HostAnswer().status(0).s7(x).s8(y).s10(z);
}

HostAnswer HostAnswer::position(double x, double y, double z)
{
    return HostAnswer().status(0).s8(x).s10(y).s11(z);
}

HostAnswer HostAnswer::direction(double i, double j, double k)
{
    return HostAnswer().status(0).s7(i).s8(j).s10(k);
}

bool HostAnswer::isEmpty() const
{
    return !m_status && !m_statusText && !m_s7 && !m_s8 && !m_s10 && !m_s11 && !m_featureCode
        && m_cells.empty() && !m_action;
}

void HostAnswer::applyTo(CoreDataState &state) const
{
    if (m_status)
        state.status = *m_status;
    if (m_statusText)
        state.statusText = *m_statusText;
    if (m_s7)
        state.s7 = *m_s7;
    if (m_s8)
        state.s8 = *m_s8;
    if (m_s10)
        state.s10 = *m_s10;
    if (m_s11)
        state.s11 = *m_s11;
    if (m_featureCode)
        state.featureCode = *m_featureCode;
    for (const Cell &c : m_cells)
        state.cell(c.row, c.kind) = c.value;
}

} // namespace quorvane

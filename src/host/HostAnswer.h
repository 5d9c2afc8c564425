#pragma once

#include "host/CoreDataState.h"
#include "host/PostedCommand.h"

#include <functional>
#include <optional>
#include <vector>

namespace quorvane {

class ScriptedHost;

// What the host leaves in its core data when a command completes: the status, the status text,
// the result registers, cells of the result table, and optionally a step of its own (a
// simulation computing its answer). Fields left unset keep their value.
class HostAnswer {
public:
    using Action = std::function<void(ScriptedHost &host, const PostedCommand &post, const QString &text)>;

    HostAnswer &status(int32_t s0) { m_status = s0; return *this; }
    HostAnswer &statusText(QString s0d) { m_statusText = std::move(s0d); return *this; }
    HostAnswer &s7(double v) { m_s7 = v; return *this; }
    HostAnswer &s8(double v) { m_s8 = v; return *this; }
    HostAnswer &s10(double v) { m_s10 = v; return *this; }
    HostAnswer &s11(double v) { m_s11 = v; return *this; }
    HostAnswer &cell(int row, int kind, double value);
    HostAnswer &featureCode(int16_t s4) { m_featureCode = s4; return *this; }
    // Runs after the values above are in place.
    HostAnswer &then(Action action) { m_action = std::move(action); return *this; }

    // Status 0: the command succeeded.
    static HostAnswer ok() { return HostAnswer().status(0); }
    static HostAnswer failed(int32_t s0) { return HostAnswer().status(s0); }
    // A touch taken at x, y, z (status 0; s7, s8, s10).
    static HostAnswer touch(double x, double y, double z);
    // The operator asked on the machine to delete the last point (status -91).
    static HostAnswer deleteRequest() { return HostAnswer().status(-91); }
    // The operator's answer letter to a prompt, or the compensation the host applied (S0D).
    static HostAnswer text(QString s0d) { return HostAnswer().status(0).statusText(std::move(s0d)); }
    // The current position after "QP" (s8, s10, S11).
    static HostAnswer position(double x, double y, double z);
    // A direction after "QV" (s7, s8, s10).
    static HostAnswer direction(double i, double j, double k);

    bool isEmpty() const;
    void applyTo(CoreDataState &state) const;
    const Action &action() const { return m_action; }

private:
    struct Cell {
        int row;
        int kind;
        double value;
    };
    std::optional<int32_t> m_status;
    std::optional<QString> m_statusText;
    std::optional<double> m_s7, m_s8, m_s10, m_s11;
    std::optional<int16_t> m_featureCode;
    std::vector<Cell> m_cells;
    Action m_action;
};

} // namespace quorvane

#pragma once

#include "host/CoreDataState.h"
#include "simhost/BuiltFeature.h"
#include "simhost/FeatureBuilder.h"
#include "simhost/SimulatedMachine.h"

#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace quorvane::sim {

// A report the host printed ("RP"): the feature, the report specification and the values of
// the data rows as they stood, in the host's units.
struct PrintedReport {
    QString featureName;
    int16_t code = 0;
    QString specification;
    QStringList lines; // the printout
};

// The host's interpreter of its command language: it runs each command text the agent posts
// against the simulated machine and leaves its answers in the core data, as the agent reads
// them (S0, S0D, s7, s8, s10, S11, S4, the data rows). It keeps the touch buffer of the
// current measurement, a stack of built features, the compensation mode and the working plane.
// A command it does not understand sets S0 to 1 and is logged.
class CommandInterpreter {
public:
    CommandInterpreter(SimulatedMachine &machine, CoreDataState &core);

    // One command text, as the host's queue runs it.
    void execute(const QString &text);

    // The operator's answers to prompts ("G$"), used in order. Without one the operator takes
    // the prompt's "R" (done) when it offers one, else "P" (a point).
    void addPromptAnswer(QString letter) { m_promptAnswers.push_back(std::move(letter)); }
    // The operator pressed Delete: the next touch query takes no touch and answers the status
    // that asks the agent to delete its last point.
    void requestDelete() { m_deleteRequested = true; }

    const std::vector<Touch> &buffer() const { return m_buffer; }
    const std::vector<BuiltFeature> &features() const { return m_features; }
    const std::vector<PrintedReport> &reports() const { return m_reports; }
    // The result display as the last "FM" left it.
    const QStringList &display() const { return m_display; }
    // The data rows that display shows, in its order.
    const std::vector<int> &displayRows() const { return m_displayRows; }
    // Commands the host refused and prompts it answered, in order.
    const QStringList &log() const { return m_log; }

    // The printout of the current feature's data rows for a report specification
    // ("%?#!ANPMDO:X,Y,DI"): one line per row, one value per column.
    QStringList printout(const QString &specification) const;

private:
    enum class Mode { Automatic, Off, Internal, External };

    double unit() const { return m_core.inches ? 1 / 25.4 : 1.0; }
    // A length in millimetres as the host answers it: at the machine's resolution, in its units.
    double length(double mm) const;
    fit::WorkPlane workPlane(bool automatic) const;
    void fail(const QString &text, const QString &why, int32_t status = 1);
    void touchQuery(const QString &text);
    void prompt(const QString &text);
    void build(const QString &mnemonic, const QStringList &fields, const QString &text);
    void buildPoint(int count, const Compensation &c);
    void push(BuiltFeature feature);
    void pop();
    void load();
    void define(const QStringList &fields);
    void recomputeDeviation(int row);
    Compensation fromMode() const;
    QString radialSide(const BuiltFeature &f) const;
    void setCell(int row, int kind, double value) { m_core.cell(row, kind) = value; }

    SimulatedMachine &m_machine;
    CoreDataState &m_core;
    std::vector<Touch> m_buffer;
    bool m_deleteRequested = false;
    std::optional<Touch> m_probed; // "PB" took it, "RE" reads it, "BM" buffers it
    std::vector<BuiltFeature> m_features;
    int m_pointTouches = 0; // touches of the last point build, for "MV"
    Mode m_mode = Mode::Automatic;
    std::deque<QString> m_promptAnswers;
    std::vector<PrintedReport> m_reports;
    QStringList m_display;
    std::vector<int> m_displayRows;
    QStringList m_log;
};

} // namespace quorvane::sim

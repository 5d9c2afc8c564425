#pragma once

#include "automation/DispatchObject.h"
#include "interfaces/CoreData.h"
#include "interfaces/FeatureLibrary.h"
#include "interfaces/HostContext.h"

#include <QString>

#include <array>
#include <memory>

namespace quorvane {

class RptResults;

// The report of one measured feature: the host's results as the operator sees and corrects them
// on the results page, with nominals taken from the library or guessed from a tolerance scheme,
// and the part-program records that carry the operator's decisions back (changed nominals and
// tolerances, the feature's name, the report specification).
//
// The host's data array is the master copy of every value; the report mirrors it in `Values` and
// remembers what the host had in `InitialValues`, so only what changed is sent back.
class Report : public DispatchObject<Report> {
public:
    static constexpr int RowCount = 18;
    static constexpr int KindCount = 6;
    static constexpr int ColumnSlots = 6;

    Report();
    ~Report() override;

    static const DispatchTable<Report> &dispatchTable();
    QString errorSource() const override { return QStringLiteral("Quorvane.Report"); }

    // Keeps the agent and its library, core data and context; false on any error.
    bool Initialize(int16_t mode, const DispatchPtr &agent);
    void Terminate();
    // Feature code, decimals, sequence number and name, layout, values, nominals.
    void InternalSetup();
    bool DisplayGraphic() const { return m_reportMode < 5000; }
    // The report specification: flags, columns, ":", rows.
    QString CreateRptCmd();
    // Writes the four display options back to the user's headings key.
    void SaveSettings();
    DispatchPtr Results();
    double s(int16_t row, int16_t kind) const;
    void setS(int16_t row, int16_t kind, double value);
    QString DoubleToString(double value, int16_t row) const;
    QString ColTitle(int16_t index) const;
    // Emits the records; `rptCmd`, when passed, receives the "DV" and "RP" records.
    void FinishProcessing(Variant &rptCmd);

    QString FeatureName;
    bool IncludeFeatureName = false;
    bool IncludeFeatureType = false;
    bool IncludeSequence = false;
    bool IncludeIDData = false;
    bool IncludeValues = false;
    bool IncludeColHeadings = false;
    bool IncludeGraph = false;
    bool ActualsOnly = false;
    bool Guess = false;

    int16_t featureCode() const { return m_featureCode; }
    const QString &sequenceNumber() const { return m_sequenceNumber; }
    const QString &defaultFeatureName() const { return m_defaultFeatureName; }

private:
    void LoadReportLayout();
    void SetupNominals();
    RptResults &results();
    // The feature folder below the user's inspection defaults that holds the code's "Rows".
    static QString FeatureFolder(int16_t code);
    // Emits one record to the library; a refused one is reported and the rest go on.
    void Emit(const QString &text, QStringList *copy);

    DispatchPtr m_agent;
    FeatureLibrary m_vrd;
    CoreData m_xob;
    HostContext m_context;
    std::shared_ptr<RptResults> m_results;
    int16_t m_reportMode = 0;
    int16_t m_featureCode = 0;
    int16_t m_linearDecimals = 0;
    int16_t m_angularDecimals = 0;
    QString m_sequenceNumber;
    QString m_informationFile;
    QString m_defaultFeatureName;
    std::array<std::array<double, KindCount>, RowCount> m_values{};
    std::array<std::array<double, KindCount>, RowCount> m_initialValues{};
    std::array<QString, ColumnSlots> m_columnOrder;
};

} // namespace quorvane

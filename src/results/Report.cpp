/*
 * Implements the automation object "_Report" for one measured feature. Initialize binds the
 * agent's VRD, XOB and Context objects. InternalSetup reads the feature code, decimals, proposed
 * name, registry layout and the host's value grid, then fills in nominals. FinishProcessing writes
 * back edited cells, the feature name and the report command as records and stores the sequence
 * number. Values are kept in m_values, read and edited through s, and compared with the
 * m_initialValues snapshot at the end. The calls must run in that order, because each one relies
 * on the objects and values the one before it set.
 */
#include "results/Report.h"

#include "automation/AutomationError.h"
#include "automation/Bind.h"
#include "automation/VariantArray.h"
#include "interfaces/CommandText.h"
#include "interfaces/TolSchemeFacade.h"
#include "platform/MessageBoxService.h"
#include "platform/NumberText.h"
#include "platform/Paths.h"
#include "platform/RegEntry.h"
#include "platform/ResStrings.h"
#include "results/FeatureNames.h"
#include "results/RptResults.h"

namespace quorvane {

namespace {

constexpr int32_t NoInformationFile = 40073;
constexpr int32_t SequenceNotSaved = 40074;
constexpr int32_t RecordRefused = 41060;
constexpr int32_t MessageTitle = 40071;
constexpr int16_t InformationIcon = 64;
constexpr int16_t RecordKind = 1;
// Appended directly to the user key, so it begins with a backslash.
const QString InspectionDefaults = QStringLiteral("\\InspectionDefaults");
const QString CurrentScheme = QStringLiteral("Orlenda\\TolSchemes\\Current");

// The items of a registry list: a one-character list is one item; otherwise the texts between
// commas, each trimmed of blanks, the last one included.
QStringList SplitList(const QString &list)
{
    // A single character such as "X" stays one item; longer text splits on commas, so "DV, TP"
    // gives "DV" and "TP", a trailing comma yields an empty last item, and empty text gives one
    // empty item.
    if (list.size() == 1)
        return {list};
    QStringList items = list.split(u',');
    for (QString &item : items)
        item = TrimBlanks(item); // only blanks: a tab is part of the item
    return items;
}

// The working plane's three axes in the order its items "1", "2" and "3" name them.
QString PlaneAxis(const QString &item, int16_t plane)
{
    static const char *const axes[3][3] = {{"X", "Y", "Z"}, {"Y", "Z", "X"}, {"Z", "X", "Y"}};
    // Planes 2 to 4 each pick a rotation of X, Y, Z, so on plane 3 item "1" becomes "Y" and "3"
    // becomes "X"; any other plane or item passes through unchanged.
    if (plane < 2 || plane > 4 || (item != u"1" && item != u"2" && item != u"3"))
        return item;
    return QString::fromLatin1(axes[plane - 2][item.toInt() - 1]);
}

bool inRange(int16_t code, int16_t low, int16_t high) { return code >= low && code <= high; }

} // namespace

Report::Report() = default;
Report::~Report() = default;

const DispatchTable<Report> &Report::dispatchTable()
{
    using T = Report;
    // s has both a getter and a setter, the setter taking the extra dValue argument, and
    // FinishProcessing's vRptCmd may be left out.
    static const DispatchTable<T> table(QStringLiteral("_Report"), {
        Bind::method("Initialize", &T::Initialize, {"iMode", "objNewAgent"}),
        Bind::method("Terminate", &T::Terminate),
        Bind::method("InternalSetup", &T::InternalSetup),
        Bind::get("DisplayGraphic", &T::DisplayGraphic),
        Bind::method("CreateRptCmd", &T::CreateRptCmd),
        Bind::method("SaveSettings", &T::SaveSettings),
        Bind::get("Results", &T::Results),
        Bind::get("s", &T::s, {"nIndex", "nIndex2"}),
        Bind::put("s", &T::setS, {"nIndex", "nIndex2", "dValue"}),
        Bind::method("DoubleToString", &T::DoubleToString, {"dValue", "nIndex"}),
        Bind::get("ColTitle", &T::ColTitle, {"nIndex"}),
        Bind::property("FeatureName", &T::FeatureName, "sValue"),
        Bind::property("IncludeFeatureName", &T::IncludeFeatureName, "bValue"),
        Bind::property("IncludeFeatureType", &T::IncludeFeatureType, "bValue"),
        Bind::property("IncludeSequence", &T::IncludeSequence, "bValue"),
        Bind::property("IncludeIDData", &T::IncludeIDData, "bValue"),
        Bind::property("IncludeValues", &T::IncludeValues, "bValue"),
        Bind::property("IncludeColHeadings", &T::IncludeColHeadings, "bValue"),
        Bind::property("IncludeGraph", &T::IncludeGraph, "bValue"),
        Bind::property("ActualsOnly", &T::ActualsOnly, "bValue"),
        Bind::property("Guess", &T::Guess, "bValue"),
        Bind::method("FinishProcessing", &T::FinishProcessing, {Bind::optional("vRptCmd")}),
    });
    return table;
}

bool Report::Initialize(int16_t mode, const DispatchPtr &agent)
{
    // Any AutomationError, including a missing agent, turns into a false result; fields assigned
    // before the failure keep their new values.
    try {
        m_agent = agent;
        if (!m_agent)
            AutomationError::raise(errors::ObjectNotSet, errorSource());
        m_vrd = FeatureLibrary(m_agent->get(u"VRD").toObject());
        m_xob = CoreData(m_agent->get(u"XOB").toObject());
        m_context = HostContext(m_agent->get(u"Context").toObject());
        m_reportMode = mode;
        // Guess is reset here, so a caller must set it after Initialize and before InternalSetup
        // for SetupNominals to see it.
        Guess = false;
        m_informationFile = m_context.programInformationFile();
        // A missing file is only reported; later sequence counting then reads and writes nothing
        // and proposes number 1.
        if (m_informationFile.isEmpty())
            ShowMessageBox(GetResString(NoInformationFile), Variant(InformationIcon), GetResString(MessageTitle));
        return true;
    } catch (const AutomationError &) {
        return false;
    }
}

void Report::Terminate()
{
    m_results.reset();
    m_agent.reset();
    m_vrd.reset();
    // Only our reference goes: CoreData::reset() is the host's Reset member (it clears the
    // host's data array), which hides the base class's release.
    m_xob = CoreData();
    m_context.reset();
}

RptResults &Report::results()
{
    // Created on first use, so that LoadReportLayout, CreateRptCmd and Results all share one
    // table.
    if (!m_results)
        m_results = std::make_shared<RptResults>();
    return *m_results;
}

DispatchPtr Report::Results()
{
    // Ensures the table exists before the shared pointer is handed out, so Results never returns
    // an empty reference.
    results();
    return m_results;
}

void Report::InternalSetup()
{
    int16_t code = Variant(m_xob.s4()).toInt16();
    // Zero or negative codes fall back to 1, the point code.
    if (code <= 0)
        code = 1;
    m_featureCode = code;
    m_linearDecimals = m_xob.s6a(1);
    m_angularDecimals = m_xob.s6a(2);

    // The names the report proposes are the ones a measurement without report gets: one count,
    // read by one rule, that no stored text can make fail.
    m_sequenceNumber = NextSequenceNumber(m_informationFile, m_featureCode);
    // Kept apart from FeatureName, so FinishProcessing can tell whether the user renamed the
    // feature.
    m_defaultFeatureName = MakeFeatureName(m_featureCode, m_sequenceNumber);
    FeatureName = m_defaultFeatureName;

    LoadReportLayout();

    // Both grids start as the same snapshot of the host's values.
    for (int16_t i = 0; i < RowCount; ++i) {
        for (int16_t j = 0; j < KindCount; ++j)
            m_values[i][j] = m_initialValues[i][j] = m_xob.s(i, j).toDouble();
    }
    // Runs after the snapshot, so any nominal it alters differs from m_initialValues and is
    // written back by FinishProcessing.
    SetupNominals();
}

QString Report::FeatureFolder(int16_t code)
{
    if (code == 1) return QStringLiteral("Point");
    if (code == 2) return QStringLiteral("Plane");
    if (code == 3) return QStringLiteral("Line");
    // The result names the registry subkey that holds the row list. Codes without one, such as 23
    // or relations above 5003, make LoadReportLayout read the InspectionDefaults key itself.
    if (inRange(code, 4, 6)) return QStringLiteral("Circle");
    if (inRange(code, 7, 9)) return QStringLiteral("Sphere");
    if (inRange(code, 10, 12)) return QStringLiteral("Cylinder");
    if (inRange(code, 13, 15)) return QStringLiteral("Cone");
    if (inRange(code, 16, 18)) return QStringLiteral("Ellipse");
    if (code == 19) return QStringLiteral("Distance");
    if (inRange(code, 20, 22)) return QStringLiteral("Width");
    if (code == 5001) return QStringLiteral("Angle");
    if (code == 5002) return QStringLiteral("Parallelism");
    if (code == 5003) return QStringLiteral("Perpendicularity");
    return QString();
}

void Report::LoadReportLayout()
{
    const QString base = m_context.userKey() + InspectionDefaults;
    RptResults &table = results();

    RegEntry headings;
    headings.OpenKey(base + QStringLiteral("\\Headings"));
    IncludeFeatureName = headings.GetBoolean(QStringLiteral("FeatureName"));
    IncludeFeatureType = headings.GetBoolean(QStringLiteral("FeatureType"));
    IncludeSequence = headings.GetBoolean(QStringLiteral("SeqNum"));
    IncludeIDData = headings.GetBoolean(QStringLiteral("IDData"));
    IncludeValues = headings.GetBoolean(QStringLiteral("DisplayValues"));
    IncludeColHeadings = headings.GetBoolean(QStringLiteral("ColumnTitles"));
    IncludeGraph = headings.GetBoolean(QStringLiteral("FeatureGraph"));
    ActualsOnly = false;

    RegEntry columns;
    columns.OpenKey(base + QStringLiteral("\\Columns"));
    const bool limit = m_xob.limitTolerancing();
    // Limit tolerancing reads the "Limit" column list with tolerance mode -1; otherwise it reads
    // "Bilateral" with mode 0.
    table.SetTolMode(limit ? int16_t(-1) : int16_t(0));
    const QStringList columnItems = SplitList(columns.GetString(limit ? QStringLiteral("Limit") : QStringLiteral("Bilateral")));
    // Cleared first, so slots beyond a shorter list give empty titles in ColTitle and add nothing
    // in CreateRptCmd.
    m_columnOrder.fill(QString());
    for (int k = 0; k < columnItems.size(); ++k) {
        // Six slots: a longer list is an error of the user's settings, as a seventh slot would be.
        if (k >= ColumnSlots)
            AutomationError::raise(errors::SubscriptOutOfRange, errorSource());
        m_columnOrder[std::size_t(k)] = columnItems[k];
        table.SetColSelected(table.ColMnemonicToIndex(columnItems[k]), true);
    }

    const QString folder = FeatureFolder(m_featureCode);
    RegEntry rows;
    rows.OpenKey(folder.isEmpty() ? base : base + u'\\' + folder);
    const int16_t plane = m_xob.s1();
    const QStringList rowItems = SplitList(rows.GetString(QStringLiteral("Rows")));
    for (int k = 0; k < rowItems.size(); ++k) {
        // A numbered item is turned into the plane's axis before lookup, e.g. "1" on plane 3
        // becomes "Y".
        const int16_t r = table.RowMnemonicToIndex(PlaneAxis(rowItems[k], plane));
        table.SetRowSelected(r, true);
        // The list position becomes the row's order, so CreateRptCmd prints the rows in the order
        // the registry lists them.
        table.SetRowOrder(r, int16_t(k));
    }
}

void Report::SetupNominals()
{
    const int16_t code = m_featureCode;
    // Sets column 1 of both the local and the host's grid, ahead of the recompute loop below.
    const auto nominal = [&](int16_t row, double value) {
        m_values[row][1] = value;
        m_xob.setS(row, 1, value);
    };
    if (m_vrd.autoMode() && !m_vrd.teachMode()) {
        if (code == 1 || code == 3 || inRange(code, 4, 9) || inRange(code, 16, 18)) {
            const auto p = m_vrd.firstPosition();
            nominal(2, p[0]);
            nominal(3, p[1]);
            nominal(4, p[2]);
        }
        if (code == 2 || code == 3 || inRange(code, 10, 15)) {
            const auto d = m_vrd.directionVector();
            nominal(14, d[0]);
            nominal(15, d[1]);
            nominal(16, d[2]);
        }
        if (inRange(code, 4, 12) || inRange(code, 20, 22)) {
            const double diameter = m_vrd.diameter();
            nominal(5, diameter);
            nominal(6, diameter / 2);
        }
        if (inRange(code, 16, 18)) {
            nominal(5, m_vrd.diameter2());
            nominal(6, m_vrd.diameter2() / 2);
            nominal(7, m_vrd.offset());
            nominal(17, m_vrd.diameter() / 2);
        }
        if (inRange(code, 13, 15))
            nominal(7, m_vrd.offset());
    }

    if (Guess) {
        // Loads the current tolerance scheme and sets its range to 2 before any guess is made.
        TolSchemeFacade scheme(m_agent->get(u"TolScheme").toObject());
        scheme.load(CurrentScheme);
        scheme.setTolRange(2);
        for (int16_t i = 0; i < RowCount; ++i) {
            const double actual = m_xob.s(i, 0).toDouble();
            // Zero actuals are skipped, so their nominal and tolerances stay untouched.
            if (actual == 0)
                continue;
            m_xob.setS(i, 1, scheme.nominalGuess(actual));
            const double tolerance = scheme.currentTolerance();
            m_xob.setS(i, 2, tolerance);
            m_xob.setS(i, 3, tolerance);
            // Columns 1 to 3 are read back from the host, so m_values matches what the host
            // stored.
            for (int16_t k = 1; k <= 3; ++k)
                m_values[i][k] = m_xob.s(i, k).toDouble();
        }
    }

    for (int16_t i = 0; i < RowCount; ++i) {
        m_agent->call(u"InternalSendCommand", commandtext::RecomputeDeviation(i), true);
        // Columns 4 and 5 are taken over only when s0 reads 0 after the command; otherwise the
        // snapshot values stay.
        if (m_xob.s0() == 0) {
            m_values[i][4] = m_xob.s(i, 4).toDouble();
            m_values[i][5] = m_xob.s(i, 5).toDouble();
        }
        // The host computes these rows' nominal into the deviation column whatever the status.
        if (i >= 9 && i <= 13)
            m_values[i][1] = m_xob.s(i, 4).toDouble();
    }
}

QString Report::CreateRptCmd()
{
    // Builds flag characters, then the column mnemonics or "A", then a colon and the selected
    // rows. For example, name and graph on, headings on, columns "NM" and "DV" and rows X and Y
    // give "%!NMDV:X,Y"; '&' is added when headings are off.
    QString spec;
    if (IncludeFeatureName)
        spec += u'%';
    if (IncludeFeatureType)
        spec += u'?';
    if (IncludeSequence)
        spec += u'#';
    if (!IncludeColHeadings)
        spec += u'&';
    if (IncludeGraph)
        spec += u'!';
    if (ActualsOnly) {
        spec += u'A';
    } else {
        for (const QString &column : m_columnOrder)
            spec += column;
    }
    spec += u':';
    RptResults &table = results();
    QStringList rows;
    // Walks order positions rather than row indexes, skipping unselected rows wherever they sit.
    for (int16_t order = 0; order < RptResults::RowCountValue; ++order) {
        const int16_t r = table.RowOrderToIndex(order);
        if (!table.GetRowSelected(r))
            continue;
        const QString mnemonic = table.GetRowMnemonic(r);
        // The host prints true position under "TP"; the grid shows it as "PS".
        rows << (mnemonic == u"PS" ? QStringLiteral("TP") : mnemonic);
    }
    return spec + rows.join(u',');
}

void Report::Emit(const QString &text, QStringList *copy)
{
    // Records go to the feature library only in report mode 0, and a return of 0 is shown to the
    // operator; the caller's copy gets the text in every mode.
    if (m_reportMode == 0 && m_vrd.appendRecord(RecordKind, text) == 0)
        ShowMessageBox(FormatResString(RecordRefused, text), Variant::missing(), GetResString(MessageTitle));
    if (copy)
        *copy << text;
}

void Report::FinishProcessing(Variant &rptCmd)
{
    // A missing vRptCmd stays missing; otherwise it is replaced at the end, even by an empty
    // array.
    const bool wanted = !rptCmd.isMissing();
    QStringList copy;
    QStringList *target = wanted ? &copy : nullptr;

    for (int16_t i = 0; i < RowCount; ++i) {
        // Only columns 1 to 3 are compared. A nominal changed from 10 to 10.5 emits one
        // ChangedValue, while an edited column 0 or 4 emits nothing.
        for (int16_t k = 1; k <= 3; ++k) {
            if (m_values[i][k] != m_initialValues[i][k])
                Emit(commandtext::ChangedValue(i, k, m_values[i][k]), target);
        }
    }
    if (m_reportMode == 0) {
        // The name record bypasses Emit, so it never appears in the copy returned through vRptCmd,
        // and its refusal message puts a quote before the name.
        const QString name = commandtext::FeatureNameRecord(FeatureName);
        if (m_vrd.appendRecord(RecordKind, name) == 0)
            ShowMessageBox(FormatResString(RecordRefused, QStringLiteral("'") + name), Variant::missing(),
                           GetResString(MessageTitle));
    }
    if (IncludeValues)
        Emit(commandtext::ReportRecord(CreateRptCmd()), target);
    // A renamed feature leaves the count. Without an information file or a sequence key nothing
    // is written: the operator was told of a missing file at the start, and a second message
    // about it would only repeat that.
    if (FeatureName == m_defaultFeatureName
        && !StoreSequenceNumber(m_informationFile, m_featureCode, m_sequenceNumber))
        ShowMessageBox(GetResString(SequenceNotSaved), Variant::missing(), GetResString(MessageTitle));
    if (wanted) {
        std::vector<Variant> elements(copy.begin(), copy.end());
        rptCmd = Variant(VariantArray(std::move(elements)));
    }
}

QString Report::DoubleToString(double value, int16_t row) const
{
    // Rows 1 and 7 use the angular decimals and all others the linear ones. Three places give the
    // format "##0.000", and a negative count is treated as 0, giving "##0.".
    const int16_t places = row == 1 || row == 7 ? m_angularDecimals : m_linearDecimals;
    return FormatNumber(value, QStringLiteral("##0.") + QString(std::max<int16_t>(places, 0), u'0'));
}

QString Report::ColTitle(int16_t index) const
{
    // Valid indexes run from 0 to ColumnSlots - 1; anything else raises SubscriptOutOfRange.
    if (index < 0 || index >= ColumnSlots)
        AutomationError::raise(errors::SubscriptOutOfRange, errorSource());
    return m_columnOrder[std::size_t(index)];
}

double Report::s(int16_t row, int16_t kind) const
{
    // Reads the local grid, so it reflects edits made through setS rather than the host's values.
    if (row < 0 || row >= RowCount || kind < 0 || kind >= KindCount)
        AutomationError::raise(errors::SubscriptOutOfRange, errorSource());
    return m_values[std::size_t(row)][std::size_t(kind)];
}

void Report::setS(int16_t row, int16_t kind, double value)
{
    if (row < 0 || row >= RowCount || kind < 0 || kind >= KindCount)
        AutomationError::raise(errors::SubscriptOutOfRange, errorSource());
    // Changes only the local grid; FinishProcessing turns changes in columns 1 to 3 into
    // ChangedValue records.
    m_values[std::size_t(row)][std::size_t(kind)] = value;
}

void Report::SaveSettings()
{
    RegEntry headings;
    headings.OpenKey(m_context.userKey() + InspectionDefaults + QStringLiteral("\\Headings"));
    const auto text = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    // Only four heading switches are written, as "true" or "false" text. The name, type and
    // sequence switches and the column and row lists stay as the registry has them.
    headings.SetString(QStringLiteral("IDData"), text(IncludeIDData));
    headings.SetString(QStringLiteral("DisplayValues"), text(IncludeValues));
    headings.SetString(QStringLiteral("ColumnTitles"), text(IncludeColHeadings));
    headings.SetString(QStringLiteral("FeatureGraph"), text(IncludeGraph));
}

} // namespace quorvane

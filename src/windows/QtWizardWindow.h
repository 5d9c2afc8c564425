#pragma once

#include "windows/TwipsMapping.h"
#include "wizard/WizardWindow.h"

#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace quorvane {

class Agent;
class PaintBox;
class PartDrawing;
class PictureButton;
class Report;
class RptResults;
class ScreenRes;

// The wizard window on screen ("frmMeasure"): a banner at the left, the page title, one of five
// pages (measure, results, axis, offsets, remote control) and a toolbar with Repeat, Finish,
// Cancel and Help. It runs none of the measurement: its buttons raise the agent's flags, which
// the step machine polls, and its one-shot timer starts the step machine once the host's
// Initialize has returned. All geometry is computed in twips and placed through one
// TwipsMapping. Every control carries its design name as object name; a control with a caption
// is named by that caption, a box by its label, a picture by its design name.
class QtWizardWindow : public QWidget, public WizardWindow {
    Q_OBJECT
public:
    enum Page : int16_t { MeasurePage = 0, ResultsPage = 1, AxisPage = 2, OffsetsPage = 3, RemotePage = 4 };

    QtWizardWindow();
    ~QtWizardWindow() override;

    // WizardWindow.
    bool Initialize(const std::shared_ptr<Agent> &agent, const QString &command, int32_t language) override;
    void Load() override;
    void Show() override;
    void Hide() override;
    void PageLoad(int16_t step) override;
    void InitComplete() override;
    void MeasureComplete(bool pointTaken) override;
    void DeletePoint() override;
    void SetExtras() override;
    void GetDriveMoves(bool processing) override;
    void Suspend() override;
    void Terminate() override;
    void ShowSelf() override;
    void PostEnable() override;
    void PostDisable() override;
    QString Caption() const override;
    void SetPointer(int shape) override;
    void SetCancelEnabled(bool enabled) override;
    bool QualifyOption() const override;
    void SelectQualifyOption(bool qualify) override;

    void UpdateResultDisplay() override;

    // The rest of the window's interface.
    void SetButtons();
    void ToolbarResize();
    bool RCUActive() const { return m_rcuActive; }
    void setRCUActive(bool active) { m_rcuActive = active; }

    // What tests, the scenario runner and the benchmark look at.
    int16_t currentPage() const { return m_currentPage; }
    int32_t helpContext() const { return m_helpContext; }
    bool helpAvailable() const { return m_helpAvailable; }
    bool touchScreenMode() const { return m_touchScreenMode; }
    int16_t graphicType() const { return m_graphicType; }
    int16_t selectedPoint() const { return m_selectedPoint; }
    int16_t lastMeasuredPoint() const { return m_lastMeasuredPoint; }
    const TwipsMapping &mapping() const { return m_mapping; }
    const ScreenRes *scaling() const { return m_scaling.get(); }
    std::shared_ptr<Agent> agent() const { return m_agent; }
    QWidget *page(int16_t index) const { return m_pages[std::size_t(index)]; }
    // The grid's cells in order (cell k: grid row k / 6, column k % 6) and its titles.
    const std::vector<QLineEdit *> &resultCells() const { return m_cells; }
    const std::vector<QLabel *> &rowTitles() const { return m_rowTitles; }
    const std::vector<QLabel *> &columnTitles() const { return m_columnTitles; }
    const std::vector<PictureButton *> &axisButtons() const { return m_axisButtons; }
    // The grid cell of a result row and column, by their mnemonics ("DI", "N"), while the results
    // page shows it (none otherwise).
    QLineEdit *resultCell(const QString &rowMnemonic, const QString &columnMnemonic) const;
    // The graphic type of a command's feature keyword (-1: the keyword names none).
    static int16_t graphicTypeOf(const QString &keyword);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void ensureScaling();
    void ensureLoaded();
    void fitFrameToScreen();
    QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text);
    QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text);
    void guarded(const char *where, const std::function<void()> &handler);

    void HidePage();
    void LoadPageText(int16_t page);
    void SetPageButtons(int16_t page);
    void orderTabs(QWidget &page);
    void layoutFrame();
    void layoutPage(int16_t page);
    void layoutHeading(int16_t page);
    void layoutMeasurePage();
    void layoutResultsPage();
    void layoutAxisPage();
    void layoutOffsetsPage();
    void layoutRemotePage();
    void showHelp();
    void describePage();

    // Measure page.
    void prepareMeasurePage();
    void showTaken(int32_t taken);
    void setTakenText(int32_t taken);
    void neededChanged();
    void dccClicked();
    void attachDcc(QWidget *page, bool enabled);
    void placeOffsetBoxesOnMeasurePage();
    void placeTiles();
    void offsetEdited(int box);
    void fillOffsetBoxes();
    void openKeyPadFor(QLineEdit &box);
    void redrawDcc();

    // Results page.
    void prepareResultsPage();
    void buildResultGrid();
    void layoutResultGrid();
    void commitCell(int k);
    bool cellKeyDown(const QKeyEvent &event);
    bool cellKeyUp(int k, const QKeyEvent &event);
    std::shared_ptr<Report> report() const;
    RptResults *results() const;
    void paintResultGraph(QPainter &p);

    // Axis page.
    void prepareAxisPage();
    void removeExtraAxisButtons();
    void layoutAxisButtons();
    void axisClicked(int index);
    void selectAxis(int16_t index);
    void paintAxisPage(QPainter &p);

    // Offsets page.
    void prepareOffsetsPage();

    std::shared_ptr<Agent> m_agent;
    std::unique_ptr<ScreenRes> m_scaling;
    TwipsMapping m_mapping;
    std::shared_ptr<Report> m_report;
    QTimer *m_timer = nullptr;

    int16_t m_currentPage = 0;
    int16_t m_selectedPoint = 1;
    int16_t m_lastMeasuredPoint = 0;
    int16_t m_graphicType = 0;
    int16_t m_selectedAxis = 0;
    bool m_rcuActive = false;
    bool m_captionsPending = true;
    bool m_helpAvailable = false;
    int32_t m_helpContext = 30042;
    std::array<bool, 5> m_pageTextPending{true, true, true, true, true};
    bool m_resultGridPending = true;
    bool m_touchScreenMode = false;
    bool m_neededEditable = false;
    bool m_loaded = false;
    bool m_fillingGrid = false;
    int m_workingPicture = 1;
    int32_t m_dataAddress = 0;
    // The result cell Enter committed, until it is edited again or left.
    QLineEdit *m_cellCommittedByEnter = nullptr;

    // The frame.
    QLabel *m_banner = nullptr;
    QLabel *m_pageTitle = nullptr;
    PaintBox *m_toolbar = nullptr;
    QPushButton *m_repeat = nullptr;
    QPushButton *m_finish = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
    std::array<QWidget *, 5> m_pages{};
    std::array<QLabel *, 5> m_headings{};

    // Measure page.
    PartDrawing *m_draw = nullptr;
    QLabel *m_featureHelp = nullptr;
    std::array<QLineEdit *, 2> m_extra{};
    QLineEdit *m_needed = nullptr;
    QLabel *m_req = nullptr;
    QLabel *m_taken = nullptr;
    QLabel *m_take = nullptr;
    QLabel *m_touchMode = nullptr;
    std::array<QRadioButton *, 2> m_qualify{};
    PictureButton *m_dcc = nullptr;
    QPushButton *m_delete = nullptr;

    // Results page.
    std::vector<QLineEdit *> m_cells;
    std::vector<QLabel *> m_rowTitles;
    std::vector<QLabel *> m_columnTitles;
    PaintBox *m_graph = nullptr;
    QCheckBox *m_includeReport = nullptr;

    // Axis, offsets and remote-control pages.
    std::array<QLabel *, 2> m_offline{};
    std::vector<PictureButton *> m_axisButtons;
    std::array<QLabel *, 3> m_probeComp{};
    QLabel *m_workingPlane = nullptr;
    std::array<QLabel *, 2> m_offsetLabels{};
};

} // namespace quorvane

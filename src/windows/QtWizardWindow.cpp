/*
 * The wizard's top-level Qt window: a teal banner, a page title, five stacked pages (measure,
 * results, axis, offsets, remote control) and a bottom toolbar of Repeat, Finish, Cancel and Help.
 * Initialize binds an agent, fills in the captions and starts a single-shot timer whose timeout
 * runs the agent's MainThread. The agent then drives the window through PageLoad, InitComplete,
 * MeasureComplete and the like, and the toolbar only sets request flags on the agent. All geometry
 * is in twips through the TwipsMapping and the ScreenRes scaling, and layoutFrame places the
 * toolbar, banner, title and pages before each page lays out its own controls. Control handlers
 * run through guarded, with a label naming their source.
 */
#include "windows/QtWizardWindow.h"

#include "agent/CommandParser.h"
#include "interfaces/CommandText.h"
#include "interfaces/FeatureLibrary.h"
#include "interfaces/KeyPadFacade.h"
#include "interfaces/MeasureFacade.h"
#include "interfaces/ReportFacade.h"
#include "graphics/PartGraphic.h"
#include "platform/EventBoundary.h"
#include "platform/Help.h"
#include "platform/MessageBoxService.h"
#include "platform/NumberText.h"
#include "platform/RegEntry.h"
#include "platform/ResStrings.h"
#include "platform/ScreenMetrics.h"
#include "results/Report.h"
#include "results/RptResults.h"
#include "ui/ScreenRes.h"
#include "windows/Artwork.h"
#include "windows/CommandButton.h"
#include "windows/FormRoutines.h"
#include "windows/PaintBox.h"
#include "windows/PartDrawing.h"
#include "windows/PictureButton.h"
#include "windows/ScreenResControls.h"
#include "zendograph/ZendoGraphic.h"
#include "graphics/DeviceContext.h"
#include "graphics/GdiBitmap.h"
#include "wizard/Agent.h"
#include "wizard/AgentProcess.h"
#include "wizard/AxisDirections.h"
#include "wizard/FeatureCatalogue.h"
#include "wizard/PointsNeededEntry.h"
#include "wizard/ResultCellCommit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

// Shared by the banner's background fill and the page title's text.
const QColor Teal(0, 128, 128);
// Only Hourglass gives the wait cursor in SetPointer. Any other value, DefaultPointer included,
// restores the inherited cursor.
constexpr int Hourglass = 11;
constexpr int DefaultPointer = 0;

// The design size of the banner before scaling, and where it sits.
constexpr double BannerWidth = 1650;
// In twips. layoutFrame multiplies BannerWidth by the scaling's scale factor but keeps the left
// and top fixed, and BannerTop is also the top of the page title.
constexpr double BannerLeft = 120;
constexpr double BannerTop = 135;

// Every caption from the string tables goes through this lookup, so the captions follow the run's
// language.
QString text(int32_t id) { return GetResString(id); }

// A picture drawn for the label's size on its screen, drawn again only when that size or the
// screen's pixel ratio changes.
void setPicture(QLabel &label, QPixmap (*draw)(QSize, qreal))
{
    // The comparison uses the device-independent size, not the pixel size. With a ratio of 2, a
    // 100×50 label holds a 200×100-pixel pixmap whose device-independent size is 100×50, so it
    // matches and is not redrawn.
    const QPixmap shown = label.pixmap();
    const qreal ratio = label.devicePixelRatioF();
    if (shown.deviceIndependentSize().toSize() != label.size() || shown.devicePixelRatio() != ratio)
        label.setPixmap(draw(label.size(), ratio));
}

// Rounds with the current rounding mode, which is ties-to-even by default (2.5 gives 2, 3.5 gives
// 4), and narrows the result to 16 bits for the axis buttons' twip positions.
int16_t nearest16(double v) { return int16_t(std::nearbyint(v)); }

// The five rows whose actual, nominal and minus tolerance mean nothing (form and position
// tolerances, the size's own tolerance rows).
bool toleranceOnlyRow(const QString &mnemonic)
{
    // Mnemonics are matched exactly and case-sensitively. Any other mnemonic, an empty one
    // included, counts as a full row in UpdateResultDisplay.
    static const QStringList rows{QStringLiteral("PS"), QStringLiteral("FM"), QStringLiteral("PA"), QStringLiteral("PE"),
                                  QStringLiteral("RO")};
    return rows.contains(mnemonic);
}

// Gives each button a mnemonic: the first letter of its caption that no button before it has
// taken, so the main buttons have one in every language.
void assignMnemonics(std::initializer_list<QAbstractButton *> buttons)
{
    // Letters are claimed in lower case, so "Help" and "help" compete for the same h. The order of
    // the list decides who wins a shared letter.
    QString taken;
    for (QAbstractButton *button : buttons) {
        // An existing '&' is stripped first, so a repeated call works the mnemonics out afresh
        // instead of stacking markers. For Results, Cancel, Help, Repeat, Delete this gives
        // &Results, &Cancel, &Help, R&epeat (r is taken) and &Delete.
        QString caption = button->text().remove(u'&');
        for (qsizetype i = 0; i < caption.size(); ++i)
            if (caption[i].isLetter() && !taken.contains(caption[i].toLower())) {
                taken += caption[i].toLower();
                caption.insert(i, u'&');
                break;
            }
        // Only a changed caption is set back. A button whose letters are all taken ends up with no
        // mnemonic, because its stripped text differs from the old one and is set.
        if (caption != button->text())
            button->setText(caption);
    }
}

// Both the main Return key and the keypad's Enter key count.
bool isEnterKey(const QKeyEvent &event) { return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter; }

// Focus lost to window activation or to a popup has gone out of this window, not to another of its
// controls. The result cells use this to tell a message box or keypad coming up from a real leave.
bool leavesForAnotherWindow(const QFocusEvent &event)
{
    return event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason;
}

// The text shown over the top of the measure page's graphic for a graphic type (0: none).
int32_t featureHelpText(int16_t graphicType)
{
    // Graphic types as graphicTypeOf maps them: cylinder 5, cone 7 and step cylinder 10 (which
    // share one text), offset plane 9, circular plane 11. A return of 0 hides the help label, and
    // placeTiles then starts the tiles at the top.
    switch (graphicType) {
    case 5: return 41020;
    case 7:
    case 10: return 41019;
    case 9: return 41057;
    case 11: return 41018;
    default: return 0;
    }
}

// Sets both colour roles because a label paints with WindowText and a line edit with Text, so the
// same helper serves both kinds of widget.
void setTextColour(QWidget &widget, const QColor &colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

} // namespace

// CustomizeWindowHint with only the title, system-menu and close hints leaves the window without
// minimise or maximise buttons. fitFrameToScreen fixes its size in any case.
QtWizardWindow::QtWizardWindow() : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMeasure"));
    setWindowTitle(QStringLiteral("[Measure Feature Wizard]"));
    setWindowIcon(artwork::windowIcon());
    // Taken now so that controls can be created and placed. The drawing keeps a reference to this
    // member, so the mapping Initialize assigns later reaches it too.
    m_mapping = TwipsMapping::of(ScreenMetrics::current());
    // Single-shot: each Initialize starts it once, and its one timeout hands control to the agent.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Hold the agent while it runs: the host may terminate it from inside the run.
        const std::shared_ptr<Agent> agent = m_agent;
        if (agent)
            runGuarded("wizard timer", [&] { agent->MainThread(); });
    });
    // Every control exists from construction on. The string-table captions arrive later, in
    // Initialize, LoadPageText and PageLoad.
    createControls();
}

QtWizardWindow::~QtWizardWindow() = default;

// Every control handler below passes through here with a label naming the control, so each one
// runs under runGuarded.
void QtWizardWindow::guarded(const char *where, const std::function<void()> &handler)
{
    runGuarded(where, handler);
}

// The object name is the design name. Accessible names are set apart from it, from captions or
// from the string tables.
QLabel *QtWizardWindow::makeLabel(QWidget *parent, const QString &name, const QString &caption)
{
    // A label's caption is its accessible name, so it reads in the language of the string tables.
    // Its text starts at the top of its box: a box is sized for the longest text it may hold,
    // and a short one centred in it would sit lower than the layout expects.
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton *QtWizardWindow::makeButton(QWidget *parent, const QString &name, const QString &caption)
{
    // Page and toolbar buttons are CommandButtons, while callers see them as QPushButtons.
    auto *button = new CommandButton(caption, parent);
    button->setObjectName(name);
    return button;
}

void QtWizardWindow::createControls()
{
    m_banner = makeLabel(this, QStringLiteral("picWizard"), {});
    // Without autoFillBackground a label does not paint its Window colour. The teal shows wherever
    // the banner picture set in layoutFrame does not cover it.
    m_banner->setAutoFillBackground(true);
    QPalette bannerPalette = m_banner->palette();
    bannerPalette.setColor(QPalette::Window, Teal);
    m_banner->setPalette(bannerPalette);
    // Hidden until layoutFrame has sized it and given it its picture.
    m_banner->hide();

    m_pageTitle = makeLabel(this, QStringLiteral("lblPageTitle"), {});
    m_pageTitle->setWordWrap(true);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setBold(true);
    titleFont.setItalic(true);
    m_pageTitle->setFont(titleFont);
    setTextColour(*m_pageTitle, Teal);

    // Five pages share one place, and only the current one is shown. Each is a PaintBox, so the
    // axis page can paint icons behind its buttons. Each takes focus on a click, so clicking the
    // page leaves a result cell and commits it. Each is watched, so that a resize re-lays out its
    // controls.
    for (int i = 0; i < 5; ++i) {
        auto *page = new PaintBox(this);
        page->setObjectName(QStringLiteral("picAgent%1").arg(i));
        page->setFocusPolicy(Qt::ClickFocus);
        page->installEventFilter(this);
        m_pages[std::size_t(i)] = page;
        m_headings[std::size_t(i)] = makeLabel(page, QStringLiteral("lblHeading%1").arg(i), {});
        m_headings[std::size_t(i)]->setWordWrap(true);
        page->hide();
    }
    // Shown until LoadPageText or InitComplete puts a string-table heading in its place.
    m_headings[0]->setText(QStringLiteral("[Sending initialization commands...]"));

    // The measure page.
    QWidget *measure = m_pages[MeasurePage];
    // Created with the window's mapping member, which it holds by reference.
    m_draw = new PartDrawing(m_mapping, measure);
    m_draw->setObjectName(QStringLiteral("picDraw"));
    // Watched for Resize, so that its font, the help label and the tile start follow its size.
    m_draw->installEventFilter(this);
    m_featureHelp = makeLabel(m_draw, QStringLiteral("lblFeatureHelp"), QStringLiteral("[Feature help]"));
    m_featureHelp->setWordWrap(true);
    setTextColour(*m_featureHelp, Qt::red);
    // The two offset boxes are moved by reparenting between the measure page and the offsets page.
    // Box 0 maps to the library's offset and box 1 to offset2. textEdited fires only for the
    // operator's typing, never for setText, so filling the boxes from the library writes nothing
    // back.
    for (int i = 0; i < 2; ++i) {
        auto *box = new QLineEdit(measure);
        box->setObjectName(QStringLiteral("txtExtra%1").arg(i));
        new NumericKeyFilter(*box, true, true);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, i] { guarded("offset box", [&] { offsetEdited(i); }); });
        box->hide();
        m_extra[std::size_t(i)] = box;
    }
    // textChanged also fires for setText. Initialize's setText comes while m_neededEditable is
    // false and is dropped, while prepareMeasurePage's comes after the flag is set and is sent to
    // the host.
    m_needed = new QLineEdit(measure);
    m_needed->setObjectName(QStringLiteral("txtNeeded"));
    m_needed->setAlignment(Qt::AlignCenter);
    new NumericKeyFilter(*m_needed, false, false);
    connect(m_needed, &QLineEdit::textChanged, this, [this] { guarded("points needed", [&] { neededChanged(); }); });
    // It becomes the buddy of the needed box at the end of this method.
    m_req = makeLabel(measure, QStringLiteral("lblReq"), QStringLiteral("[Needed]"));
    m_req->setAlignment(Qt::AlignCenter);
    m_taken = makeLabel(measure, QStringLiteral("lblTaken"), QStringLiteral("0"));
    m_taken->setAlignment(Qt::AlignCenter);
    m_taken->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_take = makeLabel(measure, QStringLiteral("lblTake"), QStringLiteral("[Taken]"));
    m_take->setAlignment(Qt::AlignCenter);
    m_touchMode = makeLabel(measure, QStringLiteral("lblTouchMode"), QStringLiteral("[Touch Mode]"));
    // Option 1 is Qualify. A click sends the choice to the host at once, whereas
    // SelectQualifyOption only checks a button and sends nothing, because setChecked emits no
    // clicked.
    for (int i = 0; i < 2; ++i) {
        auto *option = new QRadioButton(i == 0 ? QStringLiteral("[Non-Qualify]") : QStringLiteral("[Qualify]"), measure);
        option->setObjectName(QStringLiteral("optQualify%1").arg(i));
        connect(option, &QRadioButton::clicked, this, [this, i] {
            guarded("qualify option", [&] {
                if (m_agent)
                    MeasureFacade(m_agent->automationObject()).setQualifyPoint(i == 1);
            });
        });
        m_qualify[std::size_t(i)] = option;
    }
    // Disabled until InitComplete or attachDcc enables it. attachDcc moves it between the measure,
    // axis and offsets pages.
    m_dcc = new PictureButton(measure);
    m_dcc->setObjectName(QStringLiteral("picDCC"));
    m_dcc->setEnabled(false);
    connect(m_dcc, &PictureButton::clicked, this, [this] { guarded("DCC button", [&] { dccClicked(); }); });
    m_delete = makeButton(measure, QStringLiteral("cmdDelete"), QStringLiteral("[Delete Point]"));
    m_delete->setEnabled(false);
    // showTaken enables it only while at least one point has been taken.
    connect(m_delete, &QPushButton::clicked, this, [this] { guarded("Delete Point", [&] { DeletePoint(); }); });

    // The results page: the grid is built when the page first shows.
    QWidget *resultsPage = m_pages[ResultsPage];
    // Painted on demand: UpdateResultDisplay calls update after each fill.
    m_graph = new PaintBox(resultsPage);
    m_graph->setObjectName(QStringLiteral("picGraph"));
    m_graph->setPainter([this](QPainter &p) { paintResultGraph(p); });
    m_includeReport = new QCheckBox(QStringLiteral("[Include Report]"), resultsPage);
    m_includeReport->setObjectName(QStringLiteral("chkReport"));
    // clicked carries the new state and fires only for the operator, so the setChecked in
    // prepareResultsPage does not write back to the report.
    connect(m_includeReport, &QCheckBox::clicked, this, [this](bool ticked) {
        guarded("include report", [&] {
            if (const auto r = report())
                r->put(u"IncludeValues", ticked);
        });
    });

    // The axis page.
    QWidget *axis = m_pages[AxisPage];
    // The axis page is one of the PaintBoxes made above, so this cast holds.
    static_cast<PaintBox *>(axis)->setPainter([this](QPainter &p) { paintAxisPage(p); });
    m_offline[0] = makeLabel(axis, QStringLiteral("lblOffline0"), QStringLiteral("[Offline Measure]"));
    // Pictures 0 and 1 are the probe-compensation pictures. prepareAxisPage shows the one
    // m_workingPicture picks, and picture 2 belongs to the remote page.
    for (int i = 0; i < 2; ++i) {
        m_probeComp[std::size_t(i)] = makeLabel(axis, QStringLiteral("imgProbeComp%1").arg(i), {});
        m_probeComp[std::size_t(i)]->hide();
    }
    m_workingPlane = makeLabel(axis, QStringLiteral("picWorkingPlane"), {});
    m_workingPlane->hide();
    // Only this first axis button is permanent. prepareAxisPage adds the rest, up to two or six,
    // and HidePage deletes them when the axis page is left, so the button count tells which layout
    // applies.
    auto *first = new PictureButton(axis);
    first->setObjectName(QStringLiteral("picButton0"));
    connect(first, &PictureButton::clicked, this, [this] { guarded("axis button", [&] { axisClicked(0); }); });
    m_axisButtons.push_back(first);

    // The offsets page.
    QWidget *offsets = m_pages[OffsetsPage];
    m_offline[1] = makeLabel(offsets, QStringLiteral("lblOffline1"), QStringLiteral("[Offline Step Plane Measure]"));
    m_offsetLabels[0] = makeLabel(offsets, QStringLiteral("lblOffset0"), QStringLiteral("[Offset 1]"));
    m_offsetLabels[1] = makeLabel(offsets, QStringLiteral("lblOffset1"), QStringLiteral("[Offset 2]"));
    // Both offline labels exist from here on, so they get the same bold red, centred, wrapping
    // look.
    for (QLabel *label : m_offline) {
        QFont font(QStringLiteral("Arial"));
        font.setBold(true);
        label->setFont(font);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        setTextColour(*label, Qt::red);
    }

    // The remote-control page.
    m_headings[4]->setText(QStringLiteral("[Press <Record> on the RCU to add drive moves to the part program. "
                                          "Press <Offline> or <Rtn to Screen> to proceed.]"));
    m_probeComp[2] = makeLabel(m_pages[RemotePage], QStringLiteral("imgProbeComp2"), {});

    // The toolbar.
    m_toolbar = new PaintBox(this);
    m_toolbar->setObjectName(QStringLiteral("picToolbar"));
    // A dark line over a light one along the top edge gives an etched border between the pages and
    // the toolbar.
    m_toolbar->setPainter([this](QPainter &p) {
        const int w = m_toolbar->width();
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(1, 0, w, 0);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(1, 1, w, 1);
    });
    m_repeat = makeButton(m_toolbar, QStringLiteral("cmdRepeat"), QStringLiteral("[Repeat]"));
    m_finish = makeButton(m_toolbar, QStringLiteral("cmdFinish"), QStringLiteral("[Results]"));
    m_cancel = makeButton(m_toolbar, QStringLiteral("cmdCancel"), QStringLiteral("[Cancel]"));
    m_help = makeButton(m_toolbar, QStringLiteral("cmdHelp"), QStringLiteral("[Help]"));
    m_repeat->hide();
    // Finish starts as the default button, which is the state keyPressEvent checks for Enter.
    m_finish->setDefault(true);
    // These three handlers only raise the agent's request flags and change nothing in the window
    // themselves. Without an agent a click does nothing.
    connect(m_finish, &QPushButton::clicked, this, [this] {
        if (m_agent)
            m_agent->requests().Advance = true;
    });
    connect(m_repeat, &QPushButton::clicked, this, [this] {
        if (m_agent)
            m_agent->requests().Back = true;
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_agent)
            m_agent->requests().Cancel = true;
    });
    connect(m_help, &QPushButton::clicked, this, [this] { guarded("help", [&] { showHelp(); }); });

    // The boxes without a caption are named by the label that tells what they hold.
    m_req->setBuddy(m_needed);
}

// ---------------------------------------------------------------------------------------------
// Loading, sizing, binding

void QtWizardWindow::ensureScaling()
{
    // Only the first caller creates the scaling, and Initialize replaces it with a fresh one on
    // each run.
    if (m_scaling)
        return;
    // A window loaded before its first Initialize (preloaded) still needs sizes.
    m_scaling = std::make_unique<ScreenRes>();
    m_scaling->initialize(ScreenMetrics::current());
    // The same X aspect that Initialize sets, so the sizes agree whoever creates the scaling.
    m_scaling->setXAspect(1.5f);
}

void QtWizardWindow::ensureLoaded()
{
    // Terminate leaves m_loaded set, so a later Initialize reuses this setup and only lays the
    // window out again.
    if (m_loaded)
        return;
    // Set before the work, so a call that comes back here during loading returns at once.
    m_loaded = true;
    ensureScaling();
    // Applied to the whole window before the title font is restored, so the title keeps its Arial
    // bold italic.
    ApplySystemFont(*this, m_mapping, UserDefaultLcid());
    // The fonts the design gives these controls stay theirs.
    QFont title(QStringLiteral("Arial"));
    title.setBold(true);
    title.setItalic(true);
    m_pageTitle->setFont(title);
    SetButtons();
    fitFrameToScreen();
    // The captions and page texts are loaded lazily. Initialize fills in the captions once, and
    // LoadPageText fills in each page's texts when that page first shows.
    m_captionsPending = true;
    m_pageTextPending.fill(true);
    m_pageTitle->hide();
    for (QWidget *page : m_pages) {
        // A starting position in twips. The layoutFrame call at the end places every page
        // properly.
        m_mapping.move(*page, 2070, 135);
        page->hide();
    }
    layoutFrame();
}

void QtWizardWindow::Load() { ensureLoaded(); }

void QtWizardWindow::fitFrameToScreen()
{
    // The window fills the screen, and the screen's size is the window's outer size, frame
    // included: on a desktop its title bar, border, panels and task bars all lie inside the
    // screen's available area, so Finish, Cancel and Help at the bottom are never cut off. A
    // screen the scaling rules are given that is not this display (a test's, a scenario's) is
    // filled as it is.
    const ScreenMetrics metrics = ScreenMetrics::current();
    // The size of the scaling's screen in pixels, at the origin.
    QRect outer(0, 0, metrics.widthPixels, metrics.heightPixels);
    // Off screen nothing is drawn around a window (the platform's margins are notional) and
    // there is no desktop to share: the window is the scaling's screen as it is.
    const QString platform = QGuiApplication::platformName();
    const bool desktop = platform != u"offscreen" && platform != u"minimal";
    // The available area replaces the full screen only when this display is the screen the metrics
    // describe. A 1920×1080 display with a 40-pixel task bar at the bottom gives 1920×1040 at (0,
    // 0).
    if (const QScreen *display = screen(); desktop && display && display->geometry().size() == outer.size())
        outer = display->availableGeometry();
    // The window manager's frame is known once it has taken the window; until then none is
    // counted, and the window is fitted again when it moves into its frame.
    const QMargins frame = desktop && windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // The frame comes off the outer size, with at least one pixel kept. An outer size of 1920×1040
    // with margins of 8 at left, right and bottom and 31 at the top leaves a client of 1904×1001.
    const QSize client = outer.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    // Compared first, so an unchanged size causes no resize and no extra run of layoutFrame
    // through resizeEvent.
    if (size() != client || minimumSize() != client || maximumSize() != client)
        setFixedSize(client);
    // A window's position is its frame's.
    if (pos() != outer.topLeft())
        move(outer.topLeft());
}

void QtWizardWindow::showEvent(QShowEvent *event)
{
    // The native window exists from the first show, so its frame margins can be counted from now
    // on.
    QWidget::showEvent(event);
    fitFrameToScreen();
}

void QtWizardWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Only once loaded and visible. Before that, loading and the show fit the window themselves.
    if (m_loaded && isVisible())
        fitFrameToScreen();
}

// Case-insensitive. An empty or point keyword gives 0 and an unknown one -1. "cylinder" is
// upper-cased to CYLINDER and gives 5, and each type is accepted with or without the underscore.
int16_t QtWizardWindow::graphicTypeOf(const QString &keyword)
{
    const QString k = keyword.toUpper();
    if (k.isEmpty() || k == u"POINT" || k == u"AXIALPOINT" || k == u"AXIAL_POINT")
        return 0;
    static const std::pair<const char *, int16_t> types[] = {
        {"LINE", 1}, {"PLANE", 2}, {"CIRCLE", 3}, {"ELLIPSE", 4}, {"CYLINDER", 5}, {"SPHERE", 6}, {"CONE", 7},
        {"WIDTH", 8}, {"OFFSETPLANE", 9}, {"OFFSET_PLANE", 9}, {"STEPCYLINDER", 10}, {"STEP_CYLINDER", 10},
        {"CIRCULARPLANE", 11}, {"CIRCULAR_PLANE", 11}, {"RADIALPOINT", 12}, {"RADIAL_POINT", 12}};
    for (const auto &[name, type] : types)
        if (k == QLatin1String(name))
            return type;
    return -1;
}

bool QtWizardWindow::Initialize(const std::shared_ptr<Agent> &agent, const QString &command, int32_t language)
{
    // Cleared first, so the needed count set near the end is not sent to the host as an operator's
    // change.
    m_neededEditable = false;
    m_agent = agent;
    m_currentPage = 0;
    m_helpAvailable = false;
    m_helpContext = 30042;
    // Makes the next results page build its grid afresh for this run's report.
    m_resultGridPending = true;
    m_touchScreenMode = false;
    // The mapping and the scaling are taken afresh each run, so a screen change between runs is
    // followed, and ensureLoaded then finds the scaling already present.
    m_mapping = TwipsMapping::of(ScreenMetrics::current());
    m_scaling = std::make_unique<ScreenRes>();
    m_scaling->initialize(ScreenMetrics::current());
    m_scaling->setXAspect(1.5f);
    // An 800-pixel-wide screen uses picture 0 and any other width picture 1. The value picks which
    // probe-compensation picture the axis page shows and places its buttons around.
    m_workingPicture = ScreenMetrics::current().widthPixels == 800 ? 0 : 1;
    ensureLoaded();
    // Decides whether Help opens the help file or shows a message box.
    m_helpAvailable = FindHelpFile(language, QStringLiteral("Halvo"));
    CommandParser parser;
    parser.parse(command);
    // Argument 1 of the command names the feature. An unknown name (-1) leaves m_graphicType as
    // the previous run set it.
    if (const int16_t type = graphicTypeOf(parser.argument(Variant(int32_t(1)))); type >= 0)
        m_graphicType = type;
    SetMessageBoxTouch(true);
    // Touch-screen mode is read only where the settings key exists, and otherwise stays false. In
    // that mode a click on an offset box or a result cell opens the keypad, and each edit of a
    // cell commits it.
    RegEntry settings;
    const QString settingsKey = QStringLiteral("Orlenda\\Settings");
    if (settings.TestKey(settingsKey)) {
        settings.OpenKey(settingsKey);
        m_touchScreenMode = settings.GetBoolean(QStringLiteral("Touchscreen"));
    }
    setWindowTitle(FormatResString(41001, agent->state().feature.title));
    // Set once per window. The design's bracketed placeholders are replaced by the string tables'
    // texts.
    if (m_captionsPending) {
        m_cancel->setText(text(40005));
        m_help->setText(text(40008));
        m_delete->setText(text(40070));
        m_repeat->setText(text(40012));
        m_extra[0]->setAccessibleName(text(41010));
        m_extra[1]->setAccessibleName(text(41009));
        // The pictures are named in the run's language, never by their design names.
        m_banner->setAccessibleName(text(40115));
        m_draw->setAccessibleName(text(40113));
        m_graph->setAccessibleName(text(40114));
        m_probeComp[0]->setAccessibleName(text(40116));
        m_probeComp[1]->setAccessibleName(text(40116));
        m_probeComp[2]->setAccessibleName(text(40117));
        m_workingPlane->setAccessibleName(text(40118));
        m_captionsPending = false;
    }
    // Run after the captions are set, since the mnemonics come from their letters.
    assignMnemonics({m_finish, m_cancel, m_help, m_repeat, m_delete});
    SetButtons();
    layoutFrame();
    // Ignored by neededChanged, because m_neededEditable is still false.
    m_needed->setText(QString::number(agent->state().feature.pointsNeeded));
    setTakenText(agent->state().feature.pointsTaken);
    // Fires once, a millisecond after control is back in the event loop, so the agent's MainThread
    // runs after Initialize has returned.
    m_timer->start(1);
    return true;
}

void QtWizardWindow::Show() { show(); }
void QtWizardWindow::Hide() { hide(); }
void QtWizardWindow::ShowSelf() { show(); }
void QtWizardWindow::PostEnable() { setEnabled(true); }
void QtWizardWindow::PostDisable() { setEnabled(false); }
QString QtWizardWindow::Caption() const { return windowTitle(); }

// Any shape other than Hourglass restores the cursor inherited from the parent.
void QtWizardWindow::SetPointer(int shape)
{
    if (shape == Hourglass)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void QtWizardWindow::SetCancelEnabled(bool enabled) { m_cancel->setEnabled(enabled); }
// The state is read from the Qualify option, so an unchecked pair reads as Non-Qualify.
bool QtWizardWindow::QualifyOption() const { return m_qualify[1]->isChecked(); }
void QtWizardWindow::SelectQualifyOption(bool qualify) { m_qualify[qualify ? 1 : 0]->setChecked(true); }

void QtWizardWindow::GetDriveMoves(bool) {}

// Drops the agent but keeps the graphic, the report and the scaling, unlike Terminate. Until an
// agent is bound again, the handlers that check m_agent do nothing.
void QtWizardWindow::Suspend()
{
    HidePage();
    m_timer->stop();
    m_agent.reset();
}

// Releases everything a run holds. The part graphic is created again on the next use of graphic(),
// and the working picture goes back to 1 until Initialize chooses one.
void QtWizardWindow::Terminate()
{
    m_timer->stop();
    m_workingPicture = 1;
    m_draw->releaseGraphic();
    m_report.reset();
    m_scaling.reset();
    m_agent.reset();
    hide();
}

void QtWizardWindow::closeEvent(QCloseEvent *event)
{
    // The operator's close box is a Cancel; a close by the program or the system proceeds.
    if (event->spontaneous()) {
        event->ignore();
        // click() does nothing while Cancel is disabled, so the close box then leaves the window
        // open.
        m_cancel->click();
        return;
    }
    event->accept();
}

void QtWizardWindow::keyPressEvent(QKeyEvent *event)
{
    // Keys no control took: Esc is Cancel, F1 Help. Enter presses the button that has the focus
    // (a push button or an axis or DCC button passes Enter on unused), as in any dialog; only
    // from a control with no use for Enter does it press Finish, while that is the enabled
    // default button. Finishing from Cancel would hand over a feature the operator meant to drop.
    const auto press = [](QAbstractButton *button) {
        if (button->isVisible() && button->isEnabled())
            button->click();
    };
    switch (event->key()) {
    case Qt::Key_Escape: press(m_cancel); return;
    case Qt::Key_F1: press(m_help); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QWidget *focus = focusWidget();
        // PictureButton is tested on its own because it is a QAbstractButton but not a
        // QPushButton.
        if (qobject_cast<QPushButton *>(focus) || qobject_cast<PictureButton *>(focus))
            press(static_cast<QAbstractButton *>(focus));
        else if (m_finish->isDefault())
            press(m_finish);
        return;
    }
    default: QWidget::keyPressEvent(event);
    }
}

void QtWizardWindow::resizeEvent(QResizeEvent *)
{
    // Before loading there is no scaling to lay out with, so a resize is ignored.
    if (m_loaded)
        layoutFrame();
}

bool QtWizardWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The offset boxes select their text when they get the focus and give it up when they lose
    // it; the keypad opens on a click in touch-screen mode.
    for (int i = 0; i < 2; ++i) {
        QLineEdit *box = m_extra[std::size_t(i)];
        if (watched != box)
            continue;
        // The selection is deferred because a click that gave the focus places the caret after
        // this filter runs and would undo a selection made now. Passing the box as context drops
        // the call if the box is gone.
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, box, [box] { SelectText(*box, true); });
        else if (event->type() == QEvent::FocusOut)
            guarded("offset box", [&] {
                SelectText(*box, false);
                // Leaving an offset box refreshes the page buttons. On the measure and offsets
                // pages that also refills the boxes, so a typed value is shown in the agent's
                // format.
                SetPageButtons(m_currentPage);
            });
        else if (event->type() == QEvent::MouseButtonRelease && m_touchScreenMode)
            guarded("offset keypad", [&] { openKeyPadFor(*box); });
        // Returning false lets the box still receive every event it is watched for.
        return false;
    }
    for (std::size_t k = 0; k < m_cells.size(); ++k) {
        if (watched != m_cells[k])
            continue;
        QLineEdit *cell = m_cells[k];
        switch (event->type()) {
        case QEvent::KeyPress:
            if (isEnterKey(*static_cast<QKeyEvent *>(event))) {
                // Enter commits the cell and stays on the page: the operator confirms what was
                // typed, and a cell the default button took along would be lost.
                guarded("result cell", [&] { commitCell(int(k)); });
                // Enter is consumed here, so it never reaches keyPressEvent and Finish. The marker
                // keeps the FocusOut that follows from committing the same text a second time.
                m_cellCommittedByEnter = cell;
                return true;
            }
            // Up, Down, Page Up and Page Down are consumed on the press, while any other key goes
            // on to the cell.
            return cellKeyDown(*static_cast<QKeyEvent *>(event));
        case QEvent::KeyRelease: return cellKeyUp(int(k), *static_cast<QKeyEvent *>(event));
        case QEvent::FocusIn:
            // Any new visit to the cell starts with no Enter commit on record.
            m_cellCommittedByEnter = nullptr;
            QTimer::singleShot(0, cell, [cell] { SelectText(*cell, true); });
            break;
        case QEvent::FocusOut:
            // The operator leaves the cell for another control of the window. A message box or
            // the keypad coming up, or another program taking the screen, leaves the focus where
            // it is: the cell is still being edited and commits when it is really left. A cell
            // Enter has committed, unchanged since, is not committed twice.
            if (!leavesForAnotherWindow(*static_cast<QFocusEvent *>(event))) {
                if (m_cellCommittedByEnter != cell)
                    guarded("result cell", [&] { commitCell(int(k)); });
                // Cleared on a real leave only. A focus loss to another window keeps the marker,
                // so returning and leaving unchanged still does not commit twice.
                m_cellCommittedByEnter = nullptr;
            }
            break;
        case QEvent::MouseButtonRelease:
            // The read-only test excludes the display-only cells, since their ClickFocus passes
            // the first test.
            if (m_touchScreenMode && cell->focusPolicy() != Qt::NoFocus && !cell->isReadOnly())
                guarded("cell keypad", [&] { openKeyPadFor(*cell); });
            break;
        default: break;
        }
        return false;
    }
    // A page's resize lays out that page, so a page resized by layoutFrame also arranges its own
    // controls.
    if (event->type() == QEvent::Resize) {
        for (int16_t i = 0; i < 5; ++i)
            if (watched == m_pages[std::size_t(i)])
                layoutPage(i);
        if (watched == m_draw) {
            // Until a scaling exists, the drawing uses an 8-point font.
            m_mapping.setPointSize(*m_draw, m_scaling ? m_scaling->labelFontSize() : 8);
            m_featureHelp->setFont(m_draw->font());
            // The help label starts 30 twips in, spans the drawing less 4 pixels and is two lines
            // tall, with the line height measured from the drawing's font.
            m_mapping.place(*m_featureHelp, 30, 0, m_mapping.width(*m_draw) - 4 * m_mapping.twipsPerPixelX(),
                            2 * m_mapping.textHeight(m_draw->font(), QStringLiteral("DUH")));
            // The tiles move with the help label's new height.
            placeTiles();
        }
    }
    return false;
}

// Sizes every command button from the scaling. The toolbar becomes as wide as the window and six
// pixels taller than a button, which covers ToolbarResize's 5-pixel top offset with one pixel to
// spare below.
void QtWizardWindow::SetButtons()
{
    ensureScaling();
    screenres::SetAllCommands(*m_scaling, m_mapping, *this);
    m_mapping.resize(*m_toolbar, m_mapping.width(*this), m_scaling->cmdButtonHeight() + 6 * m_mapping.twipsPerPixelY());
}

// The buttons are right-aligned from Help, each one width plus 45 twips left of the next, and
// Repeat has a wider gap. For a 9600-twip toolbar with 1200-twip buttons, Help sits at 8355,
// Cancel at 7110, Finish at 5865 and Repeat at 4440, which is 225 twips short of Finish.
void QtWizardWindow::ToolbarResize()
{
    if (!m_scaling)
        return;
    const double w = m_scaling->cmdButtonWidth();
    const double x = m_mapping.width(*m_toolbar) - w - 45;
    const double top = 5 * m_mapping.twipsPerPixelY();
    m_mapping.move(*m_help, x, top);
    m_mapping.move(*m_cancel, x - w - 45, top);
    m_mapping.move(*m_finish, x - 2 * w - 90, top);
    m_mapping.move(*m_repeat, x - 3 * w - 315, top);
    m_toolbar->update();
}

void QtWizardWindow::layoutFrame()
{
    ensureScaling();
    const double tx = m_mapping.twipsPerPixelX();
    const double clientW = m_mapping.width(*this);
    const double clientH = m_mapping.height(*this);
    // The toolbar is docked across the bottom.
    const double toolbarH = m_mapping.height(*m_toolbar);
    // Docked across the bottom at its own height, which SetButtons derives from the button height.
    m_mapping.place(*m_toolbar, 0, clientH - toolbarH, clientW, toolbarH);
    ToolbarResize();
    // The banner's width scales while its left and top stay fixed. Its height reaches down to the
    // toolbar less a 10-pixel gap.
    const double bannerW = BannerWidth * m_scaling->scaleFactor();
    const double bannerH = clientH - toolbarH - BannerTop - 10 * tx;
    m_mapping.place(*m_banner, BannerLeft, BannerTop, bannerW, bannerH);
    setPicture(*m_banner, artwork::banner);
    m_banner->show();
    // Pages and title start 10 pixels right of the banner.
    const double left = BannerLeft + bannerW + 10 * tx;
    m_mapping.setPointSize(*m_pageTitle, m_scaling->labelFontSize());
    const double titleW = clientW - left - 5 * tx;
    // The title's height follows its word-wrapped text at the width available, so a long title in
    // another language pushes the pages down rather than being cut off.
    const int titlePixels = m_pageTitle->heightForWidth(std::max(1, m_mapping.toPixelsX(titleW)));
    m_mapping.place(*m_pageTitle, left, BannerTop, titleW, m_mapping.toTwipsY(std::max(titlePixels, 1)));
    const double top = BannerTop + m_mapping.height(*m_pageTitle) + 5 * tx;
    const double pageW = clientW - left - 5 * tx;
    // The pages end where the banner ends, so their height is the banner's height less the title
    // and its gap.
    const double pageH = bannerH - (top - BannerTop);
    for (QWidget *page : m_pages)
        m_mapping.place(*page, left, top, pageW, pageH);
    // All five pages are laid out, hidden ones too, so that any page shows at the right size.
    for (int16_t i = 0; i < 5; ++i)
        layoutPage(i);
}

// The page's font is set as well, because the heading's height is measured from the page font. The
// heading is two lines tall and spans the page less 2 pixels.
void QtWizardWindow::layoutHeading(int16_t page)
{
    QWidget &p = *m_pages[std::size_t(page)];
    QLabel &heading = *m_headings[std::size_t(page)];
    m_mapping.setPointSize(p, m_scaling->labelFontSize());
    m_mapping.setPointSize(heading, m_scaling->labelFontSize());
    m_mapping.place(heading, 0, 0, m_mapping.width(p) - 2 * m_mapping.twipsPerPixelX(),
                    2 * m_mapping.textHeight(p.font(), QStringLiteral("DUH")));
}

void QtWizardWindow::layoutPage(int16_t page)
{
    // Without a scaling there are no button or font sizes to lay out with.
    if (!m_scaling)
        return;
    switch (page) {
    case MeasurePage: layoutMeasurePage(); break;
    case ResultsPage: layoutResultsPage(); break;
    case AxisPage: layoutAxisPage(); break;
    case OffsetsPage: layoutOffsetsPage(); break;
    case RemotePage: layoutRemotePage(); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Page switching

void QtWizardWindow::HidePage()
{
    // Only the current page is hidden. Deleting the extra axis buttons here makes each visit to
    // the axis page start from one button.
    if (m_currentPage == MeasurePage)
        m_featureHelp->hide();
    if (m_currentPage == AxisPage)
        removeExtraAxisButtons();
    m_pageTitle->hide();
    m_pages[std::size_t(m_currentPage)]->hide();
}

void QtWizardWindow::PageLoad(int16_t step)
{
    SetPointer(Hourglass);
    QWidget *focus = nullptr;
    HidePage();
    // On the measure and axis pages, Finish reads differently when the agent measures only.
    const auto finishCaption = [this] {
        return text(m_agent && m_agent->state().MeasureOnly ? 40011 : 40010);
    };
    // Agent steps map to pages: 1 to remote control, 2 and 3 to measure, 4 to offsets, 5 to axis
    // and 7 to results. Any other step keeps the current page, which HidePage hid and the code
    // below shows again.
    switch (step) {
    case 1:
        m_currentPage = RemotePage;
        m_helpContext = 30041;
        m_pageTitle->setText(text(41048));
        m_finish->setText(text(40010));
        break;
    case 2:
    case 3:
        m_currentPage = MeasurePage;
        m_helpContext = 30042;
        m_pageTitle->setText(text(41049));
        m_finish->setText(finishCaption());
        prepareMeasurePage();
        focus = m_draw;
        break;
    case 4:
        m_currentPage = OffsetsPage;
        m_helpContext = 30043;
        m_pageTitle->setText(text(41050));
        m_finish->setText(text(40011));
        prepareOffsetsPage();
        break;
    case 5:
        m_currentPage = AxisPage;
        m_helpContext = 30043;
        m_pageTitle->setText(text(41051));
        m_finish->setText(finishCaption());
        prepareAxisPage();
        // An axis index beyond the buttons built leaves the focus unset.
        if (m_selectedAxis < int16_t(m_axisButtons.size()))
            focus = m_axisButtons[std::size_t(m_selectedAxis)];
        break;
    case 7:
        m_currentPage = ResultsPage;
        m_helpContext = 30044;
        m_pageTitle->setText(text(41052));
        m_finish->setText(text(40011));
        prepareResultsPage();
        focus = m_pages[ResultsPage];
        break;
    default: break;
    }
    // Loads the page's texts on its first showing only.
    LoadPageText(m_currentPage);
    // The help context number travels as the window's What's This text.
    setWhatsThis(QString::number(m_helpContext));
    describePage();
    // Runs after the title text is set, because the title's wrapped height decides where the pages
    // start.
    layoutFrame();
    m_pageTitle->show();
    QWidget *page = m_pages[std::size_t(m_currentPage)];
    page->show();
    page->raise();
    // Run once the page is showing. It also re-places the toolbar buttons after their captions
    // change.
    SetPageButtons(m_currentPage);
    // Run last, because the order is taken from the controls' positions and their visibility on
    // the shown page.
    orderTabs(*page);
    if (focus)
        focus->setFocus();
    SetPointer(DefaultPointer);
}

void QtWizardWindow::orderTabs(QWidget &page)
{
    // Tab reads the page as an operator does: row by row from the top, each row from the left,
    // then the toolbar. Pages place their controls by computed geometry (the axis buttons around
    // the picture, the grid, the counters beside the DCC button), so the order comes from where
    // the controls are, taken when the page has been laid out.
    std::vector<std::pair<QRect, QWidget *>> controls;
    // findChildren searches the whole tree, so controls inside child widgets count too, mapped
    // into page coordinates. Hidden controls and controls with no focus are left out.
    for (QWidget *w : page.findChildren<QWidget *>())
        if (w->focusPolicy() != Qt::NoFocus && w->isVisibleTo(&page))
            controls.emplace_back(QRect(w->mapTo(&page, QPoint(0, 0)), w->size()), w);
    // Stable, so controls at the same top keep their creation order until the row sort.
    std::stable_sort(controls.begin(), controls.end(),
                     [](const auto &a, const auto &b) { return a.first.top() < b.first.top(); });
    std::vector<QWidget *> chain;
    for (auto row = controls.begin(); row != controls.end();) {
        // A row: the topmost control left and every one whose middle lies beside it.
        const QRect anchor = row->first;
        // A row ends at the first control whose middle lies below the anchor's bottom. With an
        // anchor spanning y 100 to 130, a control at top 110 and 30 high (middle 125) joins the
        // row, while one at 120 and 40 high (middle 140) starts the next row. The anchor always
        // qualifies, so each pass moves on.
        auto end = std::find_if(row, controls.end(), [&](const auto &c) { return c.first.center().y() > anchor.bottom(); });
        std::stable_sort(row, end, [](const auto &a, const auto &b) { return a.first.left() < b.first.left(); });
        for (auto c = row; c != end; ++c)
            chain.push_back(c->second);
        row = end;
    }
    // The toolbar always comes last, after every page control.
    for (QPushButton *button : {m_repeat, m_finish, m_cancel, m_help})
        chain.push_back(button);
    // Each pair links one control to the next, so Tab runs through the chain in order.
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void QtWizardWindow::LoadPageText(int16_t page)
{
    // m_pageTextPending is filled only in ensureLoaded, so each page loads its texts once per
    // window.
    if (!m_pageTextPending[std::size_t(page)])
        return;
    m_pageTextPending[std::size_t(page)] = false;
    switch (page) {
    case MeasurePage:
        m_headings[0]->setText(text(41003));
        m_req->setText(text(41004));
        m_take->setText(text(41005));
        break;
    case ResultsPage: m_headings[1]->setText(text(41006)); break;
    case AxisPage:
        m_headings[2]->setText(text(41011));
        m_offline[0]->setText(text(41012));
        break;
    case OffsetsPage:
        m_headings[3]->setText(text(41007));
        m_offline[1]->setText(text(41008));
        m_offsetLabels[0]->setText(text(41010));
        m_offsetLabels[1]->setText(text(41009));
        break;
    case RemotePage: m_headings[4]->setText(text(41047)); break;
    default: break;
    }
    // The new texts change label sizes, so the page is laid out again.
    layoutPage(page);
}

void QtWizardWindow::SetPageButtons(int16_t page)
{
    // Without an agent neither the buttons nor Finish change.
    if (!m_agent)
        return;
    Agent &a = *m_agent;
    bool finishEnabled = true;
    switch (page) {
    case MeasurePage:
        // Refilled only for features that need the extra values, so the boxes show the library's
        // current offsets.
        if (ExtrasNeeded(a.state().feature.featureType))
            fillOffsetBoxes();
        m_dcc->setVisible(a.AllowDCC());
        m_delete->show();
        m_repeat->hide();
        m_cancel->setEnabled(true);
        // Finish is enabled here only once the points taken reach the default count, so 3 taken of
        // a default 4 keeps it disabled. Every other page enables it.
        finishEnabled = a.state().feature.pointsTaken >= a.state().feature.defaultPoints;
        break;
    case ResultsPage:
        m_finish->setText(text(40011));
        m_repeat->show();
        break;
    case AxisPage:
        m_offline[0]->setVisible(!a.coreData().mpOnLine());
        m_repeat->hide();
        m_dcc->setVisible(a.AllowDCC());
        break;
    case OffsetsPage:
        fillOffsetBoxes();
        m_offline[1]->setVisible(!a.coreData().mpOnLine());
        m_repeat->hide();
        break;
    default: break;
    }
    m_finish->setEnabled(finishEnabled);
    // Default only while enabled. Enter in keyPressEvent also checks enablement.
    if (finishEnabled)
        m_finish->setDefault(true);
    // Recomputed because Finish's caption may have just changed.
    assignMnemonics({m_finish, m_cancel, m_help, m_repeat, m_delete});
    ToolbarResize();
}

void QtWizardWindow::describePage()
{
    // A page reads as its title, and tells what it asks for by its heading; the graphic by the
    // feature's help text where it has one.
    QWidget &page = *m_pages[std::size_t(m_currentPage)];
    page.setAccessibleName(m_pageTitle->text());
    page.setAccessibleDescription(m_headings[std::size_t(m_currentPage)]->text());
    // isVisibleTo the drawing follows the help label even while the page itself is hidden.
    m_draw->setAccessibleDescription(m_featureHelp->isVisibleTo(m_draw) ? m_featureHelp->text() : QString());
}

void QtWizardWindow::showHelp()
{
    // A missing help file gives a message box under the window's title instead.
    if (m_helpAvailable)
        ShowHelpContext(quintptr(winId()), m_helpContext);
    else
        ShowMessageBox(text(41013), int16_t(16), windowTitle());
}

// ---------------------------------------------------------------------------------------------
// The measure page

void QtWizardWindow::prepareMeasurePage()
{
    // Dereferences the agent without a check, so it needs one bound, as it is during PageLoad from
    // a run.
    Agent &a = *m_agent;
    // From here on, changes to the needed count go to the host.
    m_neededEditable = true;
    m_touchMode->setText(text(112042) + QStringLiteral(" : "));
    m_qualify[0]->setText(text(112044));
    m_qualify[1]->setText(text(112043));
    if (const int32_t help = featureHelpText(m_graphicType)) {
        m_featureHelp->setText(text(help));
        m_featureHelp->show();
    } else {
        m_featureHelp->hide();
    }
    // Run after the help label is shown or hidden, since the tile start depends on it.
    placeTiles();
    // With DCC, the button comes back disabled and the offset boxes return to this page, shown
    // only for a step plane.
    if (a.DCCAvailable()) {
        attachDcc(m_pages[MeasurePage], false);
        for (QLineEdit *box : m_extra) {
            box->setParent(m_pages[MeasurePage]);
            box->setVisible(IsStepPlane(a.state().feature.featureType));
            m_mapping.setPointSize(*box, m_scaling->labelFontSize());
        }
    }
    if (IsStepPlane(a.state().feature.featureType))
        placeOffsetBoxesOnMeasurePage();
    // Created on first use and cleared, so points from an earlier feature go away.
    PartGraphic &g = m_draw->graphic();
    g.GraphicClear();
    g.setGraphicType(m_graphicType);
    g.setShowPoints(true);
    // The vector is shown only for the offset plane (type 9).
    g.setShowVector(m_graphicType == 9);
    const double w = m_mapping.width(*m_draw);
    const double h = m_mapping.height(*m_draw);
    // Origin at the centre with half-extents, in twips. A 4800×3200-twip drawing gives origin
    // (2400, 1600), width 2400 and height 1600.
    g.setOriginX(Variant(w / 2));
    g.setOriginY(Variant(h / 2));
    g.setWidth(Variant(w / 2));
    g.setHeight(Variant(h / 2));
    g.setPoints(int16_t(a.state().feature.pointsNeeded));
    // Point 1 selected and none measured: the counters MeasureComplete and DeletePoint step.
    m_selectedPoint = 1;
    m_lastMeasuredPoint = 0;
    m_needed->setText(QString::number(a.state().feature.pointsNeeded));
    showTaken(a.state().feature.pointsTaken);
    m_mapping.setPointSize(*m_req, m_scaling->labelFontSize());
    m_mapping.setPointSize(*m_take, m_scaling->labelFontSize());
    m_draw->redraw();
}

void QtWizardWindow::placeTiles()
{
    // The tiles start below the help text, one pixel clear of it, so the text stays on a plain
    // background; without a help text they start at the top.
    m_draw->setTilesTop(featureHelpText(m_graphicType) ? m_featureHelp->height() + 1 : 0);
}

// Reparents only when the button moves. setParent leaves a widget hidden, so it must be shown
// again.
void QtWizardWindow::attachDcc(QWidget *page, bool enabled)
{
    m_dcc->setEnabled(enabled);
    m_dcc->setText(text(41014));
    if (m_dcc->parentWidget() != page) {
        m_dcc->setParent(page);
        m_dcc->show();
    }
}

void QtWizardWindow::redrawDcc()
{
    // Without a feature library the button keeps its state.
    if (const DispatchPtr vrd = AgentProcess::instance().featureLibrary())
        m_dcc->setOptionOn(FeatureLibrary(vrd).autoMode());
    m_dcc->update();
}

void QtWizardWindow::InitComplete()
{
    if (!m_agent)
        return;
    Agent &a = *m_agent;
    int32_t heading = 41015;
    // In teach mode without MeasureOnly, TeachNonQualify picks one of two teach headings.
    // Otherwise the plain heading is used.
    if (a.TeachMode() && !a.state().MeasureOnly)
        heading = a.state().TeachNonQualify ? 41061 : 41046;
    m_headings[0]->setText(text(heading));
    describePage();
    // Only an existing graphic is touched, so none is created here.
    if (m_draw->hasGraphic())
        m_draw->graphic().setSelectedPoint(Variant(m_selectedPoint));
    m_cancel->setEnabled(true);
    if (a.DCCAvailable()) {
        m_dcc->setEnabled(true);
        redrawDcc();
    }
}

void QtWizardWindow::setTakenText(int32_t taken)
{
    // The counter reads as what it counts, not as a bare number.
    m_taken->setText(QString::number(taken));
    // Uses the same string as the label above the counter, so a count of 3 reads as that label,
    // then ": 3".
    m_taken->setAccessibleName(text(41005) + QStringLiteral(": ") + m_taken->text());
}

void QtWizardWindow::showTaken(int32_t taken)
{
    setTakenText(taken);
    // Delete is enabled only while points exist. Once a point is taken DCC is disabled, and this
    // method never enables it again.
    m_delete->setEnabled(taken > 0);
    if (taken > 0)
        m_dcc->setEnabled(false);
    redrawDcc();
}

// A taken point moves the selection forward: with point 2 selected, 2 becomes the last measured
// and is drawn as measured, and point 3 is selected.
void QtWizardWindow::MeasureComplete(bool pointTaken)
{
    if (!m_agent)
        return;
    Agent &a = *m_agent;
    showTaken(a.state().feature.pointsTaken);
    if (pointTaken) {
        m_lastMeasuredPoint = m_selectedPoint;
        ++m_selectedPoint;
        PartGraphic &g = m_draw->graphic();
        g.setSelectedPoint(Variant(m_selectedPoint));
        g.MeasuredPoint(m_lastMeasuredPoint, true);
        m_draw->redraw();
    }
    // Same rule as SetPageButtons, which then settles the whole toolbar for the current page.
    m_finish->setEnabled(a.state().feature.pointsTaken >= a.state().feature.defaultPoints);
    SetPageButtons(m_currentPage);
}

// Steps back one point. After points 1 to 3, a delete unmarks 3 and selects it again and leaves 2
// as the last measured, and a second delete does the same with 2.
void QtWizardWindow::DeletePoint()
{
    if (!m_agent)
        return;
    SetPointer(Hourglass);
    m_agent->DeletePoint();
    // With no point measured there is nothing to take back in the graphic.
    if (m_lastMeasuredPoint > 0) {
        PartGraphic &g = m_draw->graphic();
        g.MeasuredPoint(m_lastMeasuredPoint, false);
        g.setSelectedPoint(Variant(m_lastMeasuredPoint));
        m_draw->redraw();
        m_selectedPoint = m_lastMeasuredPoint;
        --m_lastMeasuredPoint;
    }
    SetPointer(DefaultPointer);
}

void QtWizardWindow::SetExtras()
{
    m_delete->setEnabled(false);
    // Puts the focus in the first offset box, so the values are typed there next.
    m_extra[0]->setFocus();
}

// Text PointsNeededEntry does not accept is ignored, as is any change before the measure page is
// prepared. An accepted count goes to the host, and the graphic is rebuilt from the count read
// back from the agent.
void QtWizardWindow::neededChanged()
{
    if (!m_agent)
        return;
    Agent &a = *m_agent;
    const std::optional<int32_t> value = PointsNeededEntry::accept(a, m_needed->text());
    if (!value || !m_neededEditable)
        return;
    MeasureFacade(a.automationObject()).setPointsNeeded(*value);
    if (m_draw->hasGraphic()) {
        PartGraphic &g = m_draw->graphic();
        g.GraphicClear();
        g.setPoints(int16_t(a.state().feature.pointsNeeded));
        m_draw->redraw();
    }
}

// The new mode is the opposite of the library's auto mode, or of the agent's without a library.
// After the host gets the mode, the agent's mode is written back to the library so that both
// agree.
void QtWizardWindow::dccClicked()
{
    if (!m_agent)
        return;
    Agent &a = *m_agent;
    // Features that always teach reset the teach state first.
    if (AlwaysTeach(a.state().feature.featureType))
        a.ResetTeach();
    const DispatchPtr vrd = AgentProcess::instance().featureLibrary();
    const bool automatic = vrd ? !FeatureLibrary(vrd).autoMode() : !a.AutoMode();
    MeasureFacade(a.automationObject()).setMode(automatic ? 1 : 0);
    m_dcc->setOptionOn(automatic);
    if (vrd)
        FeatureLibrary(vrd).setAutoMode(a.AutoMode());
    redrawDcc();
}

void QtWizardWindow::offsetEdited(int box)
{
    const DispatchPtr vrd = AgentProcess::instance().featureLibrary();
    if (!vrd)
        return;
    double value = 0;
    try {
        value = Variant(m_extra[std::size_t(box)]->text()).toDouble();
    } catch (const AutomationError &) {
        return; // not a number: the library keeps its value, the box its text
    }
    const FeatureLibrary library(vrd);
    if (box == 0)
        library.setOffset(value);
    else
        library.setOffset2(value);
    // In touch-screen mode the box is refilled at once in the agent's format.
    if (m_touchScreenMode)
        fillOffsetBoxes();
}

void QtWizardWindow::fillOffsetBoxes()
{
    // Needs both the library and an agent, since the agent supplies the format.
    const DispatchPtr vrd = AgentProcess::instance().featureLibrary();
    if (!vrd || !m_agent)
        return;
    const FeatureLibrary library(vrd);
    const QString format = m_agent->LinearFormat();
    // setText emits no textEdited, so filling the boxes does not call offsetEdited.
    m_extra[0]->setText(FormatLinear(Variant(library.offset()), format));
    m_extra[1]->setText(FormatLinear(Variant(library.offset2()), format));
}

void QtWizardWindow::openKeyPadFor(QLineEdit &box)
{
    if (!m_agent)
        return;
    // The keypad comes from the agent's services and may be absent, in which case the box is left
    // alone. The box's text is passed both as text and as the starting value.
    const DispatchPtr keyPad = m_agent->services().KeyPad(*m_agent);
    if (!keyPad)
        return;
    const double value = KeyPadFacade(keyPad).getDouble(box.text(), Variant(box.text()));
    box.setText(Variant(value).toString());
    // The keypad's number is typed into the box: the box's rule runs as for the operator's keys.
    if (&box == m_extra[0] || &box == m_extra[1])
        offsetEdited(&box == m_extra[0] ? 0 : 1);
    else
        for (std::size_t k = 0; k < m_cells.size(); ++k)
            if (m_cells[k] == &box)
                commitCell(int(k));
}

// Box 0 sits 120 twips in from the drawing's left at seven eighths of its height, and box 1 ends
// at its right edge at two thirds of its height. Both are raised above the drawing they overlap.
void QtWizardWindow::placeOffsetBoxesOnMeasurePage()
{
    const double w = m_scaling->cmdButtonWidth();
    const double h = m_mapping.height(*m_extra[0]);
    const double drawLeft = m_mapping.left(*m_draw);
    const double drawTop = m_mapping.top(*m_draw);
    const double drawW = m_mapping.width(*m_draw);
    const double drawH = m_mapping.height(*m_draw);
    m_mapping.place(*m_extra[0], drawLeft + 120, drawTop + drawH * 7 / 8, w, h);
    m_mapping.place(*m_extra[1], drawLeft + drawW - w, drawTop + drawH * 2 / 3, w, h);
    for (QLineEdit *box : m_extra) {
        box->show();
        box->raise();
    }
}

// The drawing takes seven eighths of the width and two thirds of the height, centred sideways and
// set up by half the heading's height. A page of 8000×6000 with a 600 heading gives a 7000×4000
// drawing at (500, 700).
void QtWizardWindow::layoutMeasurePage()
{
    layoutHeading(MeasurePage);
    QWidget &page = *m_pages[MeasurePage];
    const double W = m_mapping.width(page);
    const double H = m_mapping.height(page);
    const double headingH = m_mapping.height(*m_headings[0]);
    const double DW = W * 7 / 8;
    const double DH = H * 2 / 3;
    m_mapping.place(*m_draw, (W - DW) / 2, (H - DH - headingH) / 2, DW, DH);
    const double bw = m_scaling->cmdButtonWidth();
    const double bh = m_scaling->cmdButtonHeight();
    // Delete sits at the bottom right, 450 twips in from the edge and 45 up.
    m_mapping.place(*m_delete, W - bw - 450, H - bh - 45, bw, bh);
    QFont big = m_taken->font();
    m_mapping.setPointSize(big, 24);
    m_taken->setFont(big);
    m_needed->setFont(big);
    m_mapping.setPointSize(*m_take, m_scaling->labelFontSize());
    m_mapping.setPointSize(*m_req, m_scaling->labelFontSize());
    m_take->adjustSize();
    m_req->adjustSize();
    // The counters fit three digits at 24 points with 120 twips to spare in width and 60 in
    // height.
    const double countW = m_mapping.textWidth(big, QStringLiteral("000")) + 120;
    const double countH = m_mapping.textHeight(big, QStringLiteral("0")) + 60;
    // The taken counter sits 450 twips left of Delete, centred on its height, and its label sits
    // 45 twips above it.
    const double takenLeft = m_mapping.left(*m_delete) - countW - 450;
    const double takenTop = m_mapping.top(*m_delete) + (bh - countH) / 2;
    m_mapping.place(*m_taken, takenLeft, takenTop, countW, countH);
    const double takeW = m_mapping.width(*m_take);
    const double takeTop = takenTop - m_mapping.height(*m_take) - 45;
    m_mapping.move(*m_take, takenLeft + (countW - takeW) / 2, takeTop);
    m_mapping.setPointSize(*m_dcc, m_scaling->cmdButtonFontSize());
    const double dccW = m_scaling->cmdButtonWidth() * 1.5;
    // Placed only while the DCC button belongs to this page.
    if (m_dcc->parentWidget() == &page)
        m_mapping.place(*m_dcc, (W - dccW) / 2, H - bh - 45, dccW, bh);
    // Icons are half the button's height in pixels, and never smaller than 8.
    m_dcc->setIconPixels(std::max(8, m_mapping.toPixelsY(bh) / 2));
    const double neededLeft = m_mapping.left(*m_draw) + 180;
    m_mapping.place(*m_needed, neededLeft, takenTop, countW, countH);
    m_mapping.move(*m_req, neededLeft + (countW - m_mapping.width(*m_req)) / 2, takeTop);
    // The touch-mode label and the qualify options show only for graphic type 0, the point
    // features.
    const bool points = m_graphicType == 0;
    for (QWidget *w : {static_cast<QWidget *>(m_touchMode), static_cast<QWidget *>(m_qualify[0]),
                       static_cast<QWidget *>(m_qualify[1])}) {
        m_mapping.setPointSize(*w, m_scaling->labelFontSize());
        w->adjustSize();
        w->setVisible(points);
    }
    // The touch-mode row runs right of the needed counter with 180-twip gaps, the label nudged
    // down a little to line up with the options.
    m_mapping.move(*m_touchMode, neededLeft + countW + 180, takenTop + 0.06 * m_mapping.height(*m_touchMode));
    m_mapping.move(*m_qualify[0], m_mapping.left(*m_touchMode) + m_mapping.width(*m_touchMode) + 180, takenTop);
    m_mapping.move(*m_qualify[1], m_mapping.left(*m_qualify[0]) + m_mapping.width(*m_qualify[0]) + 180, takenTop);
    // The offset boxes are re-placed only while they belong to this page.
    if (m_agent && IsStepPlane(m_agent->state().feature.featureType) && m_extra[0]->parentWidget() == &page)
        placeOffsetBoxesOnMeasurePage();
}

// ---------------------------------------------------------------------------------------------
// The results page

std::shared_ptr<Report> QtWizardWindow::report() const { return m_report; }

RptResults *QtWizardWindow::results() const
{
    if (!m_report)
        return nullptr;
    // Null when the report's results are not an RptResults.
    return dynamic_cast<RptResults *>(m_report->Results().get());
}

// Finds a cell only while the results page is current. The row comes from the grid's row order and
// the column from the titles' text, since the grid's columns follow the report's column titles.
// Anything not found gives a null pointer.
QLineEdit *QtWizardWindow::resultCell(const QString &rowMnemonic, const QString &columnMnemonic) const
{
    RptResults *table = results();
    if (!table || m_currentPage != ResultsPage)
        return nullptr;
    const int16_t row = table->RowMnemonicToIndex(rowMnemonic);
    const int16_t column = table->ColMnemonicToIndex(columnMnemonic);
    for (std::size_t i = 0; i < m_rowTitles.size(); ++i) {
        if (table->RowOrderToIndex(int16_t(i)) != row)
            continue;
        for (std::size_t j = 0; j < m_columnTitles.size(); ++j)
            if (table->ColNameToIndex(m_columnTitles[j]->text()) == column)
                return m_cells[6 * i + j];
    }
    return nullptr;
}

void QtWizardWindow::prepareResultsPage()
{
    // The report comes from the agent's services. A report of another type leaves it null, and the
    // page then stays empty.
    m_report = m_agent ? std::dynamic_pointer_cast<Report>(m_agent->services().Report()) : nullptr;
    m_includeReport->setChecked(m_report && m_report->IncludeValues);
    // The block the results graphic shows; a host without one shows an empty box.
    try {
        m_dataAddress = m_agent ? m_agent->coreData().dataAddress().toInt32() : 0;
    } catch (const AutomationError &) {
        m_dataAddress = 0;
    }
    // Built once per Initialize, and again when the report selects another number of rows.
    const RptResults *table = results();
    // A negative row count counts as zero. With 5 rows built and a report that now selects 7, the
    // grid is built again.
    if (m_resultGridPending || (table && std::size_t(std::max<int16_t>(table->RowsSelected(), 0)) != m_rowTitles.size())) {
        buildResultGrid();
        layoutResultGrid();
        m_resultGridPending = false;
    }
    UpdateResultDisplay();
}

void QtWizardWindow::buildResultGrid()
{
    // The previous report's cells go (the page owns them): the grid shows exactly the rows of
    // this report.
    m_cellCommittedByEnter = nullptr;
    // The Enter marker is cleared above before the cells are deleted, so it never points at a
    // deleted cell.
    qDeleteAll(m_cells);
    qDeleteAll(m_rowTitles);
    qDeleteAll(m_columnTitles);
    m_cells.clear();
    m_rowTitles.clear();
    m_columnTitles.clear();
    RptResults *table = results();
    const int n = table ? table->RowsSelected() : 0;
    QWidget *page = m_pages[ResultsPage];
    // Six column titles are made even without a table, so layoutResultGrid has titles to place.
    for (int j = 0; j < 6; ++j) {
        QLabel *title = makeLabel(page, QStringLiteral("lblColTitle%1").arg(j), QStringLiteral("[Col]"));
        title->setAlignment(Qt::AlignCenter);
        title->show();
        m_columnTitles.push_back(title);
    }
    for (int i = 0; i < n; ++i) {
        QLabel *title = makeLabel(page, QStringLiteral("lblRowTitle%1").arg(i), QStringLiteral("[Row]"));
        title->show();
        m_rowTitles.push_back(title);
        for (int j = 0; j < 6; ++j) {
            auto *cell = new QLineEdit(page);
            // Row-major: row 2, column 3 is cell 15, and commitCell splits it back with / 6 and %
            // 6.
            const int k = 6 * i + j;
            cell->setObjectName(QStringLiteral("txtData%1").arg(k));
            new NumericKeyFilter(*cell, true, true);
            cell->installEventFilter(this);
            // Typing clears the Enter marker, so the next focus-out commits again. In touch-screen
            // mode each edit commits at once.
            connect(cell, &QLineEdit::textEdited, this, [this, k, cell] {
                if (m_cellCommittedByEnter == cell)
                    m_cellCommittedByEnter = nullptr;
                if (m_touchScreenMode)
                    guarded("result cell", [&] { commitCell(k); });
            });
            cell->show();
            m_cells.push_back(cell);
        }
    }
}

// Seven equal columns: the first holds the row titles and the other six the cells.
void QtWizardWindow::layoutResultGrid()
{
    if (m_cells.empty() && m_columnTitles.empty())
        return;
    QWidget &page = *m_pages[ResultsPage];
    const double W = m_mapping.width(page);
    const double cw = std::floor(W / 7);
    const double top0 = 2 * m_mapping.height(*m_headings[1]);
    const std::size_t n = m_rowTitles.size();
    // The space between the heading and the graphic holds nine rows; a report with more rows
    // gets a smaller pitch, so every row stays reachable and none runs over the graphic.
    const double rp = std::floor((m_mapping.top(*m_graph) - top0) / double(std::max<std::size_t>(n, 9)));
    // A graph top at 4500 with top0 at 900 gives a pitch of floor(3600 / 9) = 400 and 350-twip
    // cells for up to nine rows. Twelve rows give a pitch of 300 and 262.5-twip cells.
    const double cellH = rp * 7 / 8;
    // The font shrinks by the same ratio past nine rows, so 12 rows get three quarters of the
    // button font.
    const double fontSize = m_scaling->cmdButtonFontSize() * std::min(1.0, 9.0 / double(std::max<std::size_t>(n, 1)));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < 6; ++j) {
            QLineEdit &cell = *m_cells[6 * i + j];
            m_mapping.setPointSize(cell, fontSize);
            // Cells start 15 twips into their column and end 60 twips short of the next one.
            m_mapping.place(cell, cw * double(j + 1) + 15, top0 + rp * double(i), cw - 75, cellH);
        }
    RptResults *table = results();
    for (std::size_t j = 0; j < m_columnTitles.size(); ++j) {
        QLabel &title = *m_columnTitles[j];
        m_mapping.setPointSize(title, fontSize);
        // A column title is the report's column mnemonic turned into the table's column name.
        // commitCell and resultCell read the column back from this text.
        if (table && m_report)
            title.setText(table->GetColName(table->ColMnemonicToIndex(m_report->ColTitle(int16_t(j)))));
        // A title longer than its column ("Abweichung") gets a smaller size rather than running
        // into the next one.
        title.setFont(FontToFit(title.font(), title.text(), m_mapping.toPixelsX(cw - 75)));
        title.adjustSize();
        const double left = cw * double(j + 1) + 15;
        // Titles sit 15 twips above the first row of cells.
        m_mapping.move(title, left, top0 - m_mapping.height(title) - 15);
    }
    for (std::size_t i = 0; i < n; ++i) {
        QLabel &title = *m_rowTitles[i];
        m_mapping.setPointSize(title, fontSize);
        title.adjustSize();
        // Row titles are centred in the first column and on their cell's height.
        m_mapping.move(title, (cw - m_mapping.width(title)) / 2,
                       top0 + rp * double(i) + (cellH - m_mapping.height(title)) / 2);
    }
}

void QtWizardWindow::UpdateResultDisplay()
{
    if (!m_report)
        return;
    // The host's result display shows what the page is about to show.
    if (m_agent)
        MeasureFacade(m_agent->automationObject())
            .sendCommand(commandtext::ShowResults(ReportFacade(m_report).createRptCmd()), true);
    RptResults *table = results();
    if (!table)
        return;
    // commitCell returns while this is set, so nothing the fill sets off is committed.
    m_fillingGrid = true;
    const QColor light = palette().color(QPalette::Midlight);
    const auto setCell = [&](QLineEdit &cell, const QString &value, bool editable, const QColor &colour) {
        cell.setText(value);
        cell.setReadOnly(!editable);
        cell.setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
        QPalette palette = cell.palette();
        // Editable cells get a white background and display-only cells the lighter panel colour.
        palette.setColor(QPalette::Base, editable ? QColor(255, 255, 255) : light);
        palette.setColor(QPalette::Text, colour);
        cell.setPalette(palette);
    };
    const int n = int(m_rowTitles.size());
    for (int i = 0; i < n; ++i) {
        const int16_t r = table->RowOrderToIndex(int16_t(i));
        const int16_t d = table->GetDAIndex(r);
        QLabel &title = *m_rowTitles[std::size_t(i)];
        // A row with a data index that the report selects is filled in. Any other row is marked
        // unused in red, with empty read-only cells.
        if (d != -1 && table->GetRowSelected(r)) {
            const QString mnemonic = table->GetRowMnemonic(r);
            title.setText(mnemonic + u':');
            title.setProperty("tag", QString::number(r));
            // Column 5 of the row's data decides the colour: zero gives black, anything else red.
            const QColor colour = m_report->s(d, 5) == 0 ? QColor(0, 0, 0) : QColor(255, 0, 0);
            setTextColour(title, colour);
            for (int j = 0; j < 6; ++j) {
                const int16_t c = table->ColMnemonicToIndex(m_report->ColTitle(int16_t(j)));
                // Only columns 0 to 5 have values, so any other column shows blank.
                const QString shown = c >= 0 && c <= 5 ? m_report->DoubleToString(m_report->s(d, c), d) : QString();
                const bool blankRow = toleranceOnlyRow(mnemonic);
                QLineEdit &cell = *m_cells[std::size_t(6 * i + j)];
                // Columns 1, 2 and 3 are editable, and columns 0, 4 and 5 only display. A
                // tolerance-only row blanks columns 0, 1 and 3 and leaves only column 2 shown and
                // editable.
                switch (c) {
                case 0: setCell(cell, blankRow ? QString() : shown, false, colour); break;
                case 1:
                case 3: setCell(cell, blankRow ? QString() : shown, !blankRow, colour); break;
                case 2: setCell(cell, shown, true, colour); break;
                case 4:
                case 5: setCell(cell, shown, false, colour); break;
                default: setCell(cell, QString(), false, colour); break;
                }
            }
        } else {
            title.setText(QStringLiteral("[Unused]:"));
            title.setProperty("tag", QStringLiteral("-1"));
            setTextColour(title, Qt::red);
            for (int j = 0; j < 6; ++j)
                setCell(*m_cells[std::size_t(6 * i + j)], QString(), false, Qt::red);
        }
        title.adjustSize();
        // A cell has no caption of its own: it is named by its row and column titles ("DI: Nominal").
        for (std::size_t j = 0; j < 6 && j < m_columnTitles.size(); ++j)
            m_cells[std::size_t(6 * i) + j]->setAccessibleName(title.text() + u' ' + m_columnTitles[j]->text());
    }
    m_fillingGrid = false;
    // The graph repaints with the data just shown.
    m_graph->update();
}

void QtWizardWindow::commitCell(int k)
{
    RptResults *table = results();
    // Dropped during a fill, without a table, report or agent, or for an index outside the grid.
    if (m_fillingGrid || !table || !m_report || !m_agent || k < 0 || std::size_t(k) >= m_cells.size())
        return;
    // The column comes from the title's text and the data row from the row order, so cell 15 is
    // column 3 of grid row 2.
    const int16_t c = table->ColNameToIndex(m_columnTitles[std::size_t(k % 6)]->text());
    const int16_t d = table->GetDAIndex(table->RowOrderToIndex(int16_t(k / 6)));
    // Hold the agent: the host may end it while a command is on its way.
    const std::shared_ptr<Agent> agent = m_agent;
    const std::shared_ptr<Report> report = m_report;
    // UpdateResultDisplay is handed over to be called back after the commit.
    ResultCellCommit::commit(*agent, *report, d, c, m_cells[std::size_t(k)]->text(), [this] { UpdateResultDisplay(); });
}

bool QtWizardWindow::cellKeyDown(const QKeyEvent &event)
{
    // The grid moves on the key's release; pressing them must not scroll or move the caret.
    switch (event.key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    default: return false;
    }
}

// Still consumes Up and Down at the top and bottom rows, where the focus stays put.
bool QtWizardWindow::cellKeyUp(int k, const QKeyEvent &event)
{
    // A held key repeats its press but is released once: one row per release.
    if (event.isAutoRepeat())
        return false;
    const int n = int(m_rowTitles.size());
    switch (event.key()) {
    case Qt::Key_Up:
        if (k / 6 > 0)
            m_cells[std::size_t(k - 6)]->setFocus();
        return true;
    case Qt::Key_Down:
        if (k / 6 < n - 1)
            m_cells[std::size_t(k + 6)]->setFocus();
        return true;
    default: return false;
    }
}

// Draws into an off-screen bitmap 2 pixels smaller than the box and copies it inside the 1-pixel
// border. The second argument is the width divided by 3.5 and rounded, so a 350-pixel box passes
// 100.
void QtWizardWindow::paintResultGraph(QPainter &p)
{
    p.fillRect(m_graph->rect(), palette().color(QPalette::Window));
    if (m_report && m_report->DisplayGraphic() && m_graph->width() > 2 && m_graph->height() > 2) {
        const auto bitmap = GdiBitmap::colour(m_graph->width() - 2, m_graph->height() - 2);
        const auto dc = DeviceContext::forWindow(bitmap);
        ZendoGraphic::ZendoDrawGraphic(*dc, int32_t(std::nearbyint(m_graph->width() / 3.5)), ZendoGraphic::DeviationBars,
                                       m_dataAddress);
        p.drawImage(1, 1, bitmap->image());
    }
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(m_graph->rect().adjusted(0, 0, -1, -1));
}

// The bottom 1800 twips hold the checkbox in the first quarter and the graph in the rest, 45 twips
// apart. The grid fills the space above the graph's top.
void QtWizardWindow::layoutResultsPage()
{
    layoutHeading(ResultsPage);
    QWidget &page = *m_pages[ResultsPage];
    const double H = m_mapping.height(page);
    const double x = m_mapping.left(*m_headings[1]);
    const double w = m_mapping.width(*m_headings[1]);
    const double checkW = (w - x) / 4 - 45;
    m_mapping.place(*m_includeReport, x, H - 1800, checkW, 1800);
    m_includeReport->setText(text(41058));
    m_mapping.setPointSize(*m_includeReport, m_scaling->labelFontSize());
    m_mapping.place(*m_graph, x + checkW + 45, H - 1800, (w - x) * 3 / 4 - 45, 1800);
    // Re-laid out only once built, since prepareResultsPage lays out a new grid itself.
    if (!m_resultGridPending)
        layoutResultGrid();
}

// ---------------------------------------------------------------------------------------------
// The axis, offsets and remote-control pages

void QtWizardWindow::prepareAxisPage()
{
    // Dereferences the agent without a check. The DCC button comes to this page, enabled, only
    // while offline with DCC available, keeping its previous top.
    Agent &a = *m_agent;
    if (!a.coreData().mpOnLine() && a.DCCAvailable()) {
        const double top = m_mapping.top(*m_dcc);
        attachDcc(m_pages[AxisPage], true);
        m_mapping.move(*m_dcc, (m_mapping.width(*m_pages[AxisPage]) - m_mapping.width(*m_dcc)) / 2, top);
    }
    const bool intExt = FeatureIntExt(a.state().feature.featureType);
    // Internal/external features get two buttons, all others six.
    const int count = intExt ? 2 : 6;
    // Only the missing buttons are built. HidePage left one, so this normally starts at index 1.
    for (int i = int(m_axisButtons.size()); i < count; ++i) {
        auto *button = new PictureButton(m_pages[AxisPage]);
        button->setObjectName(QStringLiteral("picButton%1").arg(i));
        connect(button, &PictureButton::clicked, this, [this, i] { guarded("axis button", [&] { axisClicked(i); }); });
        m_axisButtons.push_back(button);
    }
    // Indexed like the buttons: 0 is +X, 1 is -X, and so on up to 5, -Z.
    static const char *const axes[] = {"+ X", "- X", "+ Y", "- Y", "+ Z", "- Z"};
    for (int i = 0; i < count; ++i) {
        PictureButton *button = m_axisButtons[std::size_t(i)];
        button->setText(intExt ? text(i == 0 ? 41016 : 41017) : QString::fromLatin1(axes[i]));
        button->setEnabled(true);
        button->show();
    }
    layoutAxisPage();
    const bool line = m_graphicType == 1;
    const QString plane = a.state().ActivePlane;
    // Internal/external features hide both probe-compensation pictures and keep the remote-control
    // picture.
    if (intExt) {
        for (QLabel *picture : m_probeComp)
            if (picture != m_probeComp[2])
                picture->hide();
        m_workingPlane->hide();
    } else {
        m_probeComp[std::size_t(m_workingPicture)]->show();
        m_workingPlane->hide();
        // Each direction is enabled according to AxisDirections, for the line feature and the
        // active plane.
        for (int i = 0; i < count; ++i)
            m_axisButtons[std::size_t(i)]->setEnabled(AxisDirections::offered(int16_t(i), line, plane));
    }
    // Loading the page selects a direction: an operator who finishes without clicking has chosen
    // the one the page shows.
    selectAxis(AxisDirections::selectedOnLoad(intExt, line, plane, a.state().ProbeCompType));
}

void QtWizardWindow::removeExtraAxisButtons()
{
    // Deleting a button also removes its connections, so no click reaches a deleted index.
    while (m_axisButtons.size() > 1) {
        delete m_axisButtons.back();
        m_axisButtons.pop_back();
    }
}

void QtWizardWindow::axisClicked(int index)
{
    if (m_agent)
        selectAxis(int16_t(index));
}

// Dereferences the agent, so callers check it first. Turning on only the chosen button makes the
// set behave as options.
void QtWizardWindow::selectAxis(int16_t index)
{
    m_agent->SetProbeCompType(index);
    m_selectedAxis = index;
    for (std::size_t i = 0; i < m_axisButtons.size(); ++i)
        m_axisButtons[i]->setOptionOn(int(i) == index);
}

// Two buttons sit one third and two thirds across, vertically centred. Six buttons go around the
// picture: 0 at its right edge, 1 at its left, 4 above, 5 below, and 2 and 3 one and a quarter
// widths either side of centre. With a 9000-twip page and 1200-twip buttons, 2 goes to 2400 and 3
// to 5400.
void QtWizardWindow::layoutAxisButtons()
{
    QWidget &page = *m_pages[AxisPage];
    const double w = m_scaling->cmdButtonWidth();
    const double h = m_scaling->cmdButtonHeight();
    const double PW = m_mapping.width(page);
    const double PH = m_mapping.height(page);
    const QLabel &picture = *m_probeComp[std::size_t(m_workingPicture)];
    const double pl = m_mapping.left(picture), pt = m_mapping.top(picture);
    const double pw = m_mapping.width(picture), ph = m_mapping.height(picture);
    const bool two = m_axisButtons.size() == 2;
    for (std::size_t i = 0; i < m_axisButtons.size(); ++i) {
        double left = 0, top = 0;
        if (two) {
            left = (i == 0 ? PW / 3 : PW * 2 / 3) - w / 2;
            top = (PH - h) / 2;
        } else {
            switch (i) {
            case 0: left = pl + pw - w / 2; top = pt + (ph - h) / 3; break;
            case 1: left = pl - w / 2; top = pt + 2 * (ph - h) / 3; break;
            case 2: left = (PW - w) / 2 - 1.25 * w; top = PH / 4; break;
            case 3: left = (PW - w) / 2 + 1.25 * w; top = PH * 2 / 3; break;
            case 4: left = (PW - w) / 2; top = pt - 3 * h / 4; break;
            default: left = (PW - w) / 2; top = pt + ph - h / 4; break;
            }
        }
        PictureButton &button = *m_axisButtons[i];
        // Positions are rounded to whole twips.
        m_mapping.place(button, nearest16(left), nearest16(top), w, h);
        m_mapping.setPointSize(button, m_scaling->cmdButtonFontSize());
        button.setIconPixels(std::max(8, m_mapping.toPixelsY(h) / 2));
        button.raise();
    }
}

void QtWizardWindow::paintAxisPage(QPainter &p)
{
    // The icons are painted only in the two-button layout.
    if (m_axisButtons.size() != 2)
        return;
    // The icons are twice the button height in pixels and at least 16, placed 120 twips above the
    // buttons.
    const int size = std::max(16, m_mapping.toPixelsY(m_scaling ? m_scaling->cmdButtonHeight() : 360) * 2);
    const PictureButton &first = *m_axisButtons[0];
    const PictureButton &second = *m_axisButtons[1];
    const int y = first.y() - size - m_mapping.toPixelsY(120);
    p.drawPixmap(first.x() + (second.width() - size) / 2, y, artwork::icon(QStringLiteral("Internal"), size, devicePixelRatioF()));
    p.drawPixmap(second.x() + (second.width() - size) / 2, y, artwork::icon(QStringLiteral("External"), size, devicePixelRatioF()));
}

void QtWizardWindow::layoutAxisPage()
{
    layoutHeading(AxisPage);
    QWidget &page = *m_pages[AxisPage];
    const double PW = m_mapping.width(page);
    const double PH = m_mapping.height(page);
    QLabel &heading = *m_headings[2];
    QLabel &offline = *m_offline[0];
    // The offline warning is one and a half times the label font, sits under the heading and is
    // two lines tall.
    m_mapping.setPointSize(offline, 1.5 * m_scaling->labelFontSize());
    const double offlineH = 2 * m_mapping.textHeight(offline.font(), QStringLiteral("DUH"));
    m_mapping.place(offline, m_mapping.left(heading), m_mapping.top(heading) + m_mapping.height(heading),
                    m_mapping.width(heading), offlineH);
    for (int i = 0; i < 2; ++i) {
        QLabel &picture = *m_probeComp[std::size_t(i)];
        const double w = PW * 2 / 3;
        const double h = w * 0.75;
        // The pictures take two thirds of the page width at a 4:3 aspect, centred, so a 9000-twip
        // page gives 6000×4500.
        m_mapping.place(picture, (PW - w) / 2, (PH - h) / 2, w, h);
        setPicture(picture, artwork::part);
    }
    // Run after the pictures, since the six-button layout is placed around them.
    layoutAxisButtons();
}

// The agent is dereferenced without a check. The boxes move here and stay hidden through the
// layout, then show at their new places.
void QtWizardWindow::prepareOffsetsPage()
{
    Agent &a = *m_agent;
    QWidget *page = m_pages[OffsetsPage];
    for (QLineEdit *box : m_extra) {
        box->setParent(page);
        box->hide();
    }
    const bool dcc = a.DCCAvailable();
    if (dcc)
        attachDcc(page, true);
    layoutOffsetsPage();
    for (QLineEdit *box : m_extra)
        box->show();
    if (dcc)
        m_dcc->show();
}

void QtWizardWindow::layoutOffsetsPage()
{
    layoutHeading(OffsetsPage);
    QWidget &page = *m_pages[OffsetsPage];
    const double PW = m_mapping.width(page);
    const double PH = m_mapping.height(page);
    QLabel &heading = *m_headings[3];
    QLabel &offline = *m_offline[1];
    m_mapping.setPointSize(offline, 1.5 * m_scaling->labelFontSize());
    m_mapping.place(offline, m_mapping.left(heading), m_mapping.top(heading) + m_mapping.height(heading),
                    m_mapping.width(heading), 2 * m_mapping.textHeight(offline.font(), QStringLiteral("DUH")));
    // The boxes are placed only while they belong to this page.
    if (m_extra[0]->parentWidget() != &page)
        return;
    const double w = m_scaling->cmdButtonWidth();
    const double h = m_scaling->cmdButtonHeight();
    // The two boxes stack centred, starting above the middle, 120 twips apart, each with its label
    // 120 twips to its left.
    const double x = (PW - w) / 2;
    double y = PH / 2 - h - 120;
    for (int i = 0; i < 2; ++i) {
        QLineEdit &box = *m_extra[std::size_t(i)];
        QLabel &label = *m_offsetLabels[std::size_t(i)];
        m_mapping.setPointSize(box, m_scaling->labelFontSize());
        m_mapping.setPointSize(label, m_scaling->labelFontSize());
        label.adjustSize();
        m_mapping.place(box, x, y, w, h);
        m_mapping.move(label, x - m_mapping.width(label) - 120, y);
        y += h + 120;
    }
    // The DCC button keeps its size and sits centred, 120 twips above the bottom.
    if (m_dcc->parentWidget() == &page)
        m_mapping.place(*m_dcc, (PW - m_mapping.width(*m_dcc)) / 2, PH - m_mapping.height(*m_dcc) - 120,
                        m_mapping.width(*m_dcc), m_mapping.height(*m_dcc));
}

void QtWizardWindow::layoutRemotePage()
{
    layoutHeading(RemotePage);
    QWidget &page = *m_pages[RemotePage];
    QLabel &picture = *m_probeComp[2];
    // A fixed 2400×3600-twip picture, centred on the page.
    const double w = 2400, h = 3600;
    m_mapping.place(picture, (m_mapping.width(page) - w) / 2, (m_mapping.height(page) - h) / 2, w, h);
    setPicture(picture, artwork::remoteControl);
}

} // namespace quorvane

/*
 * A main window that lets a person run measurements by hand against a ScriptedHost, with a
 * sim::SimulatedHost supplying the machine behind it. A Measure action rebuilds the simulation for
 * the chosen feature and starts the agent, then keeps the other measurements disabled until the
 * agent reports complete. The Touch and Delete buttons, on the window and on the pendant, feed the
 * simulation. refresh redraws the workpiece view, position readout, result display and log from
 * the simulation's machine and interpreter. The host's transcript listener and signals route
 * part-program blocks, monitor events, failures and completions into the panes. Ending the agent
 * goes through a queued call so it runs outside the agent's own call, and the pendant is kept
 * clear of a wizard window that takes focus during a measurement.
 */
#include "hostgui/HostWindow.h"

#include "automation/VariantArray.h"
#include "hostgui/Pendant.h"
#include "hostgui/WindowPlacement.h"
#include "hostgui/WorkpieceView.h"
#include "platform/EventBoundary.h"
#include "simhost/Workpiece.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <type_traits>

namespace quorvane::hostgui {

namespace {

// A read-only, unwrapped, fixed-font text pane; used for the part program, the result display and
// the log.
QPlainTextEdit *pane(QWidget *parent)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return edit;
}

// Puts content under a bold title with no margins; content is reparented to the box, so it may
// have been created under another parent.
QWidget *titled(const QString &title, QWidget *content, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *label = new QLabel(title, box);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);
    content->setParent(box);
    layout->addWidget(content);
    return box;
}

// Arrays become their elements' texts joined by ", ", so elements 1 and 2 give "1, 2"; any other
// value is its own text.
QString variantText(const Variant &v)
{
    if (!v.isArray())
        return v.toString();
    QStringList texts;
    for (const Variant &e : v.array().elements())
        texts << e.toString();
    return texts.join(QStringLiteral(", "));
}

} // namespace

// The first simulation has no feature selected; it exists so refresh and the result block have a
// machine and interpreter before any measurement.
HostWindow::HostWindow(Options options, QWidget *parent) : QMainWindow(parent), m_options(std::move(options))
{
    setWindowTitle(QStringLiteral("Quorvane simulated CMM host"));
    // The host waits for the person's touches; the agent ends when it says it is complete.
    sim::SimulatedHost::Options o;
    o.probeRadius = m_options.probeRadius;
    o.noise = m_options.noise;
    o.autoTouch = false;
    m_simulation = std::make_unique<sim::SimulatedHost>(m_host, o);
    // Guarantees that the table lambda below returns exactly the block type the graphic expects.
    static_assert(std::is_same_v<decltype(CoreDataState::table), ZendoGraphic::Block>,
                  "the host's data rows are the graphic's result block");
    // core refers into m_host, a member, so the captured reference lives as long as the window;
    // the row lambda checks m_simulation because measure replaces it.
    const CoreDataState &core = m_host.coreData();
    // The graphic shows the rows the result display shows.
    m_resultBlock.emplace(core.dataAddress, [&core] { return core.table; },
                          [this] { return m_simulation ? m_simulation->interpreter().displayRows() : std::vector<int>{}; });
    m_host.setProgramInformationFile(m_options.programInformationFile);
    // Cleared again in the destructor before endAgent, so entries written while the agent
    // terminates do not reach a window being destroyed.
    m_host.transcriptLog().setListener(
        [this](const HostTranscript::Entry &e, const AutomationError *) { onHostEntry(e); });
    // Every completed command redraws, which is how DCC touches and results appear without a
    // button press.
    connect(&m_host, &ScriptedHost::commandCompleted, this, [this] { refresh(); });
    connect(&m_host, &ScriptedHost::agentCompletedSignal, this, [this](bool cancelled) { onAgentComplete(cancelled); });

    buildPanes();
    buildMenus();
    m_pendant = new Pendant(this);
    connect(m_pendant->touchButton(), &QPushButton::clicked, this, [this] { touch(); });
    connect(m_pendant->deleteButton(), &QPushButton::clicked, this, [this] { deleteTouch(); });
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *w) { onFocusWindow(w); });
    // Runs after the pendant exists, since refresh writes the pendant's readout.
    refresh();
    statusBar()->showMessage(tr("Choose a feature from the Measure menu."));
}

HostWindow::~HostWindow()
{
    m_host.transcriptLog().setListener({});
    endAgent();
}

void HostWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Save Part Program..."), this, [this] { savePartProgramAs(); });
    file->addSeparator();
    file->addAction(tr("&Quit"), this, &QWidget::close);

    QMenu *measureMenu = menuBar()->addMenu(tr("&Measure"));
    QToolBar *bar = addToolBar(tr("Measure"));
    bar->setObjectName(QStringLiteral("measureToolBar"));
    // Keys are upper-cased so measureAction finds a keyword in any case.
    for (const QString &keyword : m_options.keywords) {
        QAction *a = measureMenu->addAction(keyword, this, [this, keyword] { measure(keyword); });
        a->setToolTip(tr("Measure %1 on the test block's %2").arg(keyword, sim::Workpiece::featureFor(keyword)));
        bar->addAction(a);
        m_measureActions[keyword.toUpper()] = a;
    }
    measureMenu->addSeparator();
    addToolBarBreak();
    QToolBar *switches = addToolBar(tr("Machine"));
    switches->setObjectName(QStringLiteral("machineToolBar"));

    // DCC has no toggle handler: measure reads it when building the next simulation, and it is
    // disabled while a measurement runs.
    m_dcc = measureMenu->addAction(tr("DCC"));
    m_dcc->setCheckable(true);
    m_dcc->setToolTip(tr("The machine takes the touches itself (from the next measurement on)"));
    m_online = measureMenu->addAction(tr("Online"));
    m_online->setCheckable(true);
    // Set before the toggled connection, so this initial state does not call refresh.
    m_online->setChecked(m_host.coreData().online);
    m_online->setToolTip(tr("The machine is connected: touch queries take touches"));
    connect(m_online, &QAction::toggled, this, [this](bool on) {
        m_host.setOnline(on);
        refresh();
    });
    m_inch = measureMenu->addAction(tr("Inch"));
    m_inch->setCheckable(true);
    m_inch->setChecked(m_host.coreData().inches);
    m_inch->setToolTip(tr("Report in inches instead of millimetres"));
    connect(m_inch, &QAction::toggled, this, [this](bool on) {
        m_host.coreData().inches = on;
        refresh();
    });
    for (QAction *a : {m_dcc, m_online, m_inch})
        switches->addAction(a);
}

void HostWindow::buildPanes()
{
    auto *split = new QSplitter(Qt::Horizontal, this);

    auto *machine = new QWidget(split);
    auto *left = new QVBoxLayout(machine);
    m_view = new WorkpieceView(machine);
    left->addWidget(m_view, 1);
    m_position = new QLabel(machine);
    m_position->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    left->addWidget(m_position);
    auto *buttons = new QHBoxLayout;
    m_touch = new QPushButton(tr("&Touch"), machine);
    m_delete = new QPushButton(tr("&Delete"), machine);
    m_touch->setObjectName(QStringLiteral("touchButton"));
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    connect(m_touch, &QPushButton::clicked, this, [this] { touch(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteTouch(); });
    buttons->addWidget(m_touch);
    buttons->addWidget(m_delete);
    left->addLayout(buttons);

    auto *texts = new QSplitter(Qt::Vertical, split);
    m_program = pane(texts);
    m_results = pane(texts);
    m_log = pane(texts);
    texts->addWidget(titled(tr("Part program"), m_program, texts));
    texts->addWidget(titled(tr("Result display"), m_results, texts));
    texts->addWidget(titled(tr("Log"), m_log, texts));

    split->addWidget(machine);
    split->addWidget(texts);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    setCentralWidget(split);
    resize(1000, 640);
}

// Case-insensitive lookup; nullptr for a keyword that has no action.
QAction *HostWindow::measureAction(const QString &keyword) const
{
    const auto it = m_measureActions.find(keyword.toUpper());
    return it == m_measureActions.end() ? nullptr : it->second;
}

// Returns false when a measurement is under way, when the workpiece has no feature for the
// keyword, or when the agent does not start.
bool HostWindow::measure(const QString &keyword)
{
    if (m_measuring) {
        log(tr("%1 not started: a measurement is under way").arg(keyword));
        return false;
    }
    const QString feature = sim::Workpiece::featureFor(keyword);
    if (feature.isEmpty()) {
        log(tr("%1 not started: the workpiece has no feature for it").arg(keyword));
        return false;
    }
    // A fresh machine state per measurement: the feature selected, the motion switched.
    m_host.clearRules();
    sim::SimulatedHost::Options o;
    o.feature = feature;
    o.probeRadius = m_options.probeRadius;
    o.noise = m_options.noise;
    o.dcc = m_dcc->isChecked();
    o.autoTouch = false;
    m_simulation = std::make_unique<sim::SimulatedHost>(m_host, o);
    // The new interpreter's log starts empty; without this reset refresh would skip its first
    // lines.
    m_interpreterLogShown = 0;
    m_keyword = keyword.toUpper();
    m_view->setSelected(feature);
    m_measuring = true;
    for (auto &[name, action] : m_measureActions)
        action->setEnabled(false);
    m_dcc->setEnabled(false);
    log(tr("Measure %1 on %2").arg(m_keyword, feature));
    // Forgets the previous wizard so the next top-level window that gains focus is taken as this
    // measurement's wizard.
    m_wizard = nullptr;
    placePendant();
    statusBar()->showMessage(o.dcc ? tr("Measuring %1 (DCC)").arg(m_keyword)
                                   : tr("Measuring %1: press Touch for each point").arg(m_keyword));
    refresh();

    // runGuarded contains a raised error, leaving started false; a false Initialize answer does
    // the same. Both paths then restore the controls through onAgentComplete(true), which also
    // emits measurementEnded(true).
    bool started = false;
    runGuarded("HostWindow::measure", [&] { started = m_host.startAgent(m_keyword); },
               [&](const AutomationError &e) { log(tr("The agent did not start: %1").arg(e.description())); });
    if (!started) {
        log(tr("The agent did not start for %1").arg(m_keyword));
        onAgentComplete(true);
        return false;
    }
    return true;
}

// False, with a three-second status message, when there is no simulation or it refuses the touch.
bool HostWindow::touch()
{
    const bool taken = m_simulation && m_simulation->pressTouch();
    if (!taken)
        statusBar()->showMessage(tr("The machine is not waiting for a touch."), 3000);
    refresh();
    return taken;
}

// Looks up the newest outstanding id among the posts, searching from the newest post back. The
// result is true if any of that post's texts, trimmed, starts with "QQ" in any case, so " qq 1"
// counts. It is false when nothing is outstanding or no post has that id.
bool HostWindow::waitingForTouch() const
{
    const std::vector<int32_t> open = m_host.outstanding();
    if (open.empty())
        return false;
    // Every other command completes on the next pass of the event loop; only a touch query
    // stays open for the person.
    for (auto it = m_host.posts().rbegin(); it != m_host.posts().rend(); ++it)
        if (it->id == open.back())
            return std::any_of(it->texts.begin(), it->texts.end(),
                               [](const QString &t) { return t.trimmed().startsWith(u"QQ", Qt::CaseInsensitive); });
    return false;
}

// Mirrors touch: false and a status message when the simulation does not take the delete.
bool HostWindow::deleteTouch()
{
    const bool done = m_simulation && m_simulation->pressDelete();
    if (!done)
        statusBar()->showMessage(tr("The machine is not waiting for a touch."), 3000);
    refresh();
    return done;
}

// Missing arguments read as a default Variant rather than indexing past e.args.
void HostWindow::onHostEntry(const HostTranscript::Entry &e)
{
    using Shape = HostTranscript::Shape;
    const auto arg = [&](std::size_t i) { return i < e.args.size() ? e.args[i] : Variant(); };
    // Queued because the block is not yet in instructionBlocks while the listener runs; reading it
    // now would leave the newest block out of the pane.
    if (e.shape == Shape::Assignment && e.member == u"InstructionAccumulator") {
        // The host files the block after telling its transcript.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_program->setPlainText(partProgramText());
                m_program->moveCursor(QTextCursor::End);
            },
            Qt::QueuedConnection);
    } else if (e.shape == Shape::Call && e.member == u"MonitorEventPost") {
        log(tr("monitor %1: %2").arg(variantText(arg(0)), variantText(arg(1))));
    } else if (e.shape == Shape::Failure) {
        log(tr("%1 failed").arg(e.member));
    }
}

// Also called by measure when the agent fails to start. The queued call re-enables measuring,
// hides the pendant, logs the outcome and emits measurementEnded.
void HostWindow::onAgentComplete(bool cancelled)
{
    // The host ends the agent once it has said it is complete, outside the agent's own call.
    QMetaObject::invokeMethod(
        this,
        [this, cancelled] {
            endAgent();
            m_measuring = false;
            for (auto &[name, action] : m_measureActions)
                action->setEnabled(true);
            m_dcc->setEnabled(true);
            m_pendant->hide();
            log(cancelled ? tr("%1 cancelled").arg(m_keyword) : tr("%1 complete").arg(m_keyword));
            statusBar()->showMessage(cancelled ? tr("%1 cancelled.").arg(m_keyword) : tr("%1 measured.").arg(m_keyword));
            refresh();
            emit measurementEnded(cancelled);
        },
        Qt::QueuedConnection);
}

// Does nothing without an agent. An error raised by Terminate is contained, and the reference is
// released either way.
void HostWindow::endAgent()
{
    if (!m_host.agent())
        return;
    runGuarded("HostWindow::endAgent", [this] { m_host.terminateAgent(); });
    m_host.releaseAgent();
}

// Does nothing until a simulation exists.
void HostWindow::refresh()
{
    if (!m_simulation)
        return;
    const sim::SimulatedMachine &machine = m_simulation->machine();
    const sim::CommandInterpreter &interpreter = m_simulation->interpreter();
    std::vector<Eigen::Vector3d> centres;
    for (const sim::Touch &t : interpreter.buffer())
        centres.push_back(t.centre);
    m_view->setTouches(std::move(centres));
    m_view->setProbe(machine.position());

    const bool inches = m_host.coreData().inches;
    // Positions are kept in millimetres; inches divide by 25.4 and show five decimals instead of
    // four, so 50.8 mm reads 2.00000 in, each right-aligned in ten characters.
    const double k = inches ? 1 / 25.4 : 1.0;
    const Eigen::Vector3d &p = machine.position();
    m_position->setText(tr("X %1  Y %2  Z %3 %4   touches %5")
                            .arg(p.x() * k, 10, 'f', inches ? 5 : 4)
                            .arg(p.y() * k, 10, 'f', inches ? 5 : 4)
                            .arg(p.z() * k, 10, 'f', inches ? 5 : 4)
                            .arg(inches ? tr("in") : tr("mm"))
                            .arg(interpreter.buffer().size()));

    // The result display shows the last "FM"; a measurement that asked for none shows the
    // report it printed.
    QString display = interpreter.display().join(u'\n');
    if (display.isEmpty() && !interpreter.reports().empty())
        display = interpreter.reports().back().lines.join(u'\n');
    // Replaced only when the text changed, so repeated refreshes keep the pane's scroll position;
    // an empty display leaves the last one shown.
    if (!display.isEmpty() && display != m_results->toPlainText())
        m_results->setPlainText(display);
    const QStringList &hostLog = interpreter.log();
    // Appends only the interpreter log lines added since the last refresh.
    for (; m_interpreterLogShown < hostLog.size(); ++m_interpreterLogShown)
        log(hostLog[m_interpreterLogShown]);
    m_touch->setEnabled(m_measuring);
    m_delete->setEnabled(m_measuring);
    m_pendant->setReadout(tr("X %1\nY %2\nZ %3 %4\ntouches %5")
                              .arg(p.x() * k, 10, 'f', inches ? 5 : 4)
                              .arg(p.y() * k, 10, 'f', inches ? 5 : 4)
                              .arg(p.z() * k, 10, 'f', inches ? 5 : 4)
                              .arg(inches ? tr("in") : tr("mm"))
                              .arg(interpreter.buffer().size()),
                          m_host.coreData().online, machine.dcc(), m_measuring);
}

// While measuring, takes the first focused top-level window that is neither the host nor the
// pendant as the wizard, and keeps it until the next measurement.
void HostWindow::onFocusWindow(QWindow *w)
{
    if (!m_measuring || !w || m_wizard || w->type() != Qt::Window || w == windowHandle()
        || w == m_pendant->windowHandle())
        return;
    m_wizard = w;
    // The operator may move the wizard: the pendant moves out of its way again.
    for (auto changed : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(w, changed, m_pendant, [this] {
            if (m_wizard && m_measuring)
                placePendant();
        });
    placeHost();
    placePendant();
}

// Moves the host where it covers the wizard least, preferring its current position.
void HostWindow::placeHost()
{
    if (!m_wizard)
        return;
    const QRect screen = m_wizard->screen()->availableGeometry();
    move(WindowPlacement::leastCovering(screen, frameGeometry().size(), {{m_wizard->frameGeometry(), 1}}, pos()));
}

// Does nothing outside a measurement, and always shows and raises the pendant afterwards.
void HostWindow::placePendant()
{
    if (!m_measuring)
        return;
    // Covering the wizard hides what it asks; covering the host only its panes.
    std::vector<WindowPlacement::Occupied> occupied{{frameGeometry(), 1}};
    // The weight of 1000 against the host's 1 makes any overlap with the wizard far costlier than
    // covering the host.
    if (m_wizard)
        occupied.push_back({m_wizard->frameGeometry(), 1000});
    const QScreen *screen = m_wizard ? m_wizard->screen() : this->screen();
    m_pendant->adjustSize();
    // Takes at least the widget's own size, in case the frame size is not yet final for a hidden
    // pendant.
    const QSize frame = m_pendant->frameGeometry().size().expandedTo(m_pendant->size());
    // A visible pendant prefers to stay put, so it only moves when the wizard or host forces it; a
    // hidden one starts at the host's top-right corner.
    const QPoint preferred = m_pendant->isVisible() ? m_pendant->pos() : frameGeometry().topRight();
    m_pendant->move(WindowPlacement::leastCovering(screen->availableGeometry(), frame, occupied, preferred));
    m_pendant->show();
    m_pendant->raise();
}

void HostWindow::log(const QString &line) { m_log->appendPlainText(line); }

// A non-array block is one line. In an array block the first element is prefixed "block " and the
// rest are indented four spaces, so {"A", "B"} gives "block A\n    B\n"; an empty array adds
// nothing.
QString HostWindow::partProgramText() const
{
    QString text;
    for (const Variant &block : m_host.instructionBlocks()) {
        if (!block.isArray()) {
            text += block.toString() + u'\n';
            continue;
        }
        const auto &elements = block.array().elements();
        for (std::size_t i = 0; i < elements.size(); ++i)
            text += (i == 0 ? QStringLiteral("block ") : QStringLiteral("    ")) + elements[i].toString() + u'\n';
    }
    return text;
}

// QSaveFile replaces the target only when commit succeeds, so a failed open, write or commit
// leaves any existing file as it was and logs the error.
bool HostWindow::savePartProgram(const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(partProgramText().toUtf8()) < 0
        || !file.commit()) {
        log(tr("Cannot save the part program to %1: %2").arg(path, file.errorString()));
        return false;
    }
    log(tr("Part program saved to %1").arg(path));
    return true;
}

void HostWindow::savePartProgramAs()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save Part Program"), QStringLiteral("part-program.txt"),
                                                      tr("Part programs (*.txt);;All files (*)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        savePartProgram(path);
}

// Ending the agent here means the destructor's endAgent later finds no agent.
void HostWindow::closeEvent(QCloseEvent *event)
{
    // The agent unwinds its waits when the host ends it.
    endAgent();
    QMainWindow::closeEvent(event);
}

} // namespace quorvane::hostgui

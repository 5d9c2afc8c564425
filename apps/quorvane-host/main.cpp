// quorvane-host: the simulated CMM host. Without arguments it opens the host's window, where a
// person measures the simulated workpiece with the agent in this process. `--demo FEATURE`
// measures one feature without a person: the agent runs with its headless window, the
// operator's actions are scripted, and the part program the agent handed over and the results
// the host printed are shown. `--screenshot FILE` measures the demo feature in the window, with
// the demo's operator on the Qt wizard, and saves a picture of the window with the wizard beside
// it. `--out-of-process` runs the demo's agent in a process of its own, the agent program
// started as a child and reached over D-Bus. Exit status: 0 the measurement completed (or the
// window was closed),
// 1 it was cancelled or the agent hung, 2 the command line is wrong or the output cannot be
// written.
#include "platform/StandardOutput.h"
#include "scenario/ChildAgentLink.h"
#include "scenario/ScenarioFile.h"
#include "scenario/SimulatedDemo.h"
#include "scenario/SimulatedSession.h"
#include "simhost/Workpiece.h"

#ifdef QUORVANE_HOST_GUI
#include "hostgui/HostWindow.h"
#include "platform/gui/HelpWindow.h"
#include "scenario/gui/QtWindowDriver.h"
#include "windows/DialogMessageBox.h"
#include "windows/QtAgentCollaborators.h"
#include "windows/QtWizardWindow.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <map>
#endif
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace quorvane;

constexpr int Completed = 0;
constexpr int NotCompleted = 1;
constexpr int Unusable = 2;

void usage(FILE *to)
{
    std::fputs("Usage: quorvane-host [--strings DIR]\n"
               "       quorvane-host --demo FEATURE [--seed N] [--out-of-process [--agent-bus BUS]]\n"
               "                     [--strings DIR]\n"
               "       quorvane-host --screenshot FILE [--demo FEATURE] [--strings DIR]\n\n"
               "The simulated CMM host: a machine with a test block on its table, a probe and a\n"
               "command interpreter that builds every feature from its touches with least-squares\n"
               "fits. Without options it opens the host's window. --demo measures one feature\n"
               "without a person, with the agent headless, and prints the part program and the\n"
               "results.\n\n"
               "FEATURE is a feature keyword: point, radialpoint, line, plane, circularplane,\n"
               "offsetplane, circle, ellipse, sphere, cylinder, cone, stepcylinder, width.\n\n"
               "Options:\n"
               "  --demo FEATURE  measure FEATURE on the simulated workpiece\n"
               "  --screenshot FILE  measure FEATURE (default circle) in the window, touching and\n"
               "                  answering the wizard as the demo does, and save a PNG picture\n"
               "                  of the window with the wizard at its results page beside it\n"
               "  --seed N        add form error (2 um) and probing noise (0.5 um), seeded with N;\n"
               "                  without it the workpiece is exact\n"
               "  --out-of-process  with --demo: the agent runs in its own process (the agent\n"
               "                  program, started and ended by the host, reached peer to peer\n"
               "                  over D-Bus); the part program and results are the same\n"
               "  --agent-bus BUS with --out-of-process: the agent serves on a bus instead\n"
               "                  (session, system or an address)\n"
               "  --strings DIR   the string tables to use (default: the installed ones)\n"
               "  --help          show this help\n"
               "  --version       print the version\n\n"
               "Exit status:\n"
               "  0  the measurement completed\n"
               "  1  it was cancelled or the agent hung\n"
               "  2  the command line is wrong, a folder or file it needs is missing, or the\n"
               "     output cannot be written\n",
               to);
}

int usageError(const QString &message)
{
    std::fprintf(stderr, "quorvane-host: %s\nTry 'quorvane-host --help'.\n", qPrintable(message));
    return Unusable;
}

// The installed file (below share/quorvane beside the program's bin folder), else the source
// tree's.
QString installedOr(const QString &relative, const QString &probe, const QString &source)
{
    const QString installed =
        QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/quorvane/") + relative));
    return QFileInfo::exists(installed + probe) ? installed : source;
}

void print(const QString &line) { std::printf("%s\n", qPrintable(line)); }

#ifdef QUORVANE_HOST_GUI
// The demo's operator on the Qt wizard of a scripted run: at each page the wizard loads, the
// actions the demo's scenario gives for it (the points needed, the offset, the side on the axis
// page, Finish), as real input on the window's controls once the page's wait has begun. Before
// it finishes the results page, `atResults` sees the window.
void operateDemo(QtWindowDriver &driver, const SimulatedDemo::Options &demo, QObject &context,
                 std::function<void(QWidget &)> atResults)
{
    constexpr int16_t ResultsStep = 7;
    auto loads = std::make_shared<std::map<int16_t, int>>();
    driver.onPage = [&driver, &context, loads, rules = SimulatedDemo::scenario(demo).operatorRules,
                     atResults = std::move(atResults)](QtWizardWindow &window, int16_t step) {
        const int nth = ++(*loads)[step];
        std::vector<Scenario::Action> actions;
        for (const Scenario::OperatorRule &r : rules)
            if (r.when.kind == Scenario::Trigger::Kind::Page && r.when.page == step
                && (r.when.nth == 0 || r.when.nth == nth))
                actions.insert(actions.end(), r.actions.begin(), r.actions.end());
        QPointer<QtWizardWindow> shown(&window);
        QTimer::singleShot(0, &context, [&driver, shown, step, actions, atResults] {
            if (!shown)
                return;
            if (step == ResultsStep && atResults)
                atResults(*shown);
            for (const Scenario::Action &a : actions)
                driver.perform(a);
        });
    };
}

// The host's window with the wizard's picture beside it, top-aligned on a desktop grey.
QImage sideBySide(const QImage &host, const QImage &wizard)
{
    constexpr int Gap = 16;
    QImage picture(host.width() + (wizard.isNull() ? 0 : Gap + wizard.width()), std::max(host.height(), wizard.height()),
                   QImage::Format_RGB32);
    picture.fill(QColor(0x5a, 0x5f, 0x66));
    QPainter p(&picture);
    p.drawImage(0, 0, host);
    if (!wizard.isNull())
        p.drawImage(host.width() + Gap, 0, wizard);
    return picture;
}

// Opens the host's window; with a screenshot file, measures `keyword` in it touching as the
// demo does, with the demo's operator on the Qt wizard, saves a picture of the window with the
// wizard at its results page beside it, and quits.
int runWindow(const SimulatedDemo::Options &demo, const QString &screenshot)
{
    const bool person = screenshot.isEmpty();
    DialogMessageBox dialogs;
    HelpWindow help;
    std::optional<MessageBoxService::Scope> dialogScope;
    std::optional<HelpViewer::Scope> helpScope;
    if (person) {
        dialogScope.emplace(dialogs);
        helpScope.emplace(help);
    }
    // A person answers the wizard; a scripted run's operator is the demo's, giving real input.
    QtWindowDriver driver;
    AgentCollaborators collaborators = QtAgentCollaborators();
    if (!person) {
        collaborators.window = [&driver] { return driver.createWindow({}); };
        collaborators.keyPad = driver.keyPadFactory();
    }
    const SimulatedSession session({demo.stringsDirectory, demo.sampleRegistryFile}, std::move(collaborators));
    hostgui::HostWindow window({SimulatedDemo::keywords(), demo.probeRadius, session.programInformationFile(), {}});
    window.show();
    if (person)
        return QApplication::exec();

    QImage wizardPicture;
    operateDemo(driver, demo, window, [&wizardPicture](QWidget &wizard) { wizardPicture = wizard.grab().toImage(); });
    int status = NotCompleted;
    QTimer operatorHand;
    QObject::connect(&operatorHand, &QTimer::timeout, &window, [&window] {
        if (window.waitingForTouch())
            window.touch();
    });
    QObject::connect(&window, &hostgui::HostWindow::measurementEnded, &window, [&](bool cancelled) {
        operatorHand.stop();
        if (!sideBySide(window.grab().toImage(), wizardPicture).save(screenshot, "PNG")) {
            std::fprintf(stderr, "quorvane-host: cannot write %s\n", qPrintable(screenshot));
            status = Unusable;
        } else {
            status = cancelled ? NotCompleted : Completed;
        }
        QApplication::quit();
    });
    QTimer::singleShot(60000, &window, [] {
        std::fprintf(stderr, "quorvane-host: the measurement did not end within a minute\n");
        QApplication::quit();
    });
    operatorHand.start(20);
    if (!window.measure(demo.keyword))
        return NotCompleted;
    QApplication::exec();
    return status;
}
#endif

// Whether the command line asks for the window (and so for a QApplication).
bool wantsWindow(int argc, char **argv)
{
    bool options = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0)
            return true;
        if (std::strcmp(argv[i], "--strings") == 0)
            ++i;
        else
            options = true;
    }
    return !options;
}

int runProgram(int argc, char **argv)
{
    const bool window = wantsWindow(argc, argv);
    // A picture needs no screen.
    if (window && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && std::any_of(argv + 1, argv + argc, [](const char *a) { return std::strcmp(a, "--screenshot") == 0; }))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef QUORVANE_HOST_GUI
    std::unique_ptr<QCoreApplication> app = window ? std::make_unique<QApplication>(argc, argv)
                                                   : std::make_unique<QCoreApplication>(argc, argv);
#else
    auto app = std::make_unique<QCoreApplication>(argc, argv);
#endif
    QCoreApplication::setApplicationName(QStringLiteral("quorvane-host"));
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        usage(stdout);
        return Completed;
    }
    if (args == QStringList{QStringLiteral("--version")}) {
        std::printf("quorvane-host %s\n", QUORVANE_VERSION);
        return Completed;
    }

    SimulatedDemo::Options options;
    options.stringsDirectory = installedOr(QStringLiteral("Bin"), QStringLiteral("/ENU41000.strings"),
                                           QStringLiteral(QUORVANE_SOURCE_STRINGS));
    options.sampleRegistryFile = installedOr(QStringLiteral("settings/sample.reg"), QString(),
                                             QStringLiteral(QUORVANE_SOURCE_SETTINGS "/sample.reg"));
    bool demo = false;
    bool outOfProcess = false;
    QString screenshot, agentBus;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const auto value = [&](QString &out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        QString v;
        if (a == u"--demo") {
            if (!value(options.keyword))
                return usageError(QStringLiteral("option '--demo' needs a feature"));
            demo = true;
        } else if (a == u"--out-of-process") {
            outOfProcess = true;
        } else if (a == u"--agent-bus") {
            if (!value(agentBus))
                return usageError(QStringLiteral("option '--agent-bus' needs a bus"));
        } else if (a == u"--screenshot") {
            if (!value(screenshot))
                return usageError(QStringLiteral("option '--screenshot' needs a file"));
        } else if (a == u"--seed") {
            bool ok = false;
            if (!value(v) || (options.seed = v.toULongLong(&ok), !ok))
                return usageError(QStringLiteral("option '--seed' needs a whole number"));
        } else if (a == u"--strings") {
            if (!value(options.stringsDirectory))
                return usageError(QStringLiteral("option '--strings' needs a directory"));
        } else if (a.startsWith(u'-')) {
            return usageError(QStringLiteral("unknown option '%1'").arg(a));
        } else {
            return usageError(QStringLiteral("unexpected argument '%1'").arg(a));
        }
    }
    if (!QFileInfo(options.stringsDirectory).isDir())
        return usageError(QStringLiteral("no folder of string tables at '%1'").arg(options.stringsDirectory));
    if (window && outOfProcess)
        return usageError(QStringLiteral("option '--out-of-process' goes with --demo"));
    if (window && options.keyword.isEmpty())
        options.keyword = QStringLiteral("CIRCLE");
    if (!options.keyword.isEmpty() && sim::Workpiece::featureFor(options.keyword).isEmpty())
        return usageError(QStringLiteral("unknown feature '%1'").arg(options.keyword));
    if (window) {
#ifdef QUORVANE_HOST_GUI
        if (options.seed)
            return usageError(QStringLiteral("option '--seed' goes with --demo alone"));
        try {
            return runWindow(options, screenshot);
        } catch (const ScenarioError &e) {
            std::fprintf(stderr, "quorvane-host: %s\n", qPrintable(e.text()));
            return Unusable;
        }
#else
        return usageError(QStringLiteral("this build has no window: give --demo FEATURE"));
#endif
    }
    if (!demo)
        return usageError(QStringLiteral("nothing to do: give --demo FEATURE"));
    if (!agentBus.isEmpty() && !outOfProcess)
        return usageError(QStringLiteral("option '--agent-bus' goes with --out-of-process"));
    if (outOfProcess) {
        // The agent program beside this one when installed, else the one of the build.
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quorvane-agent"));
        ChildAgentLink::Options child{QFileInfo::exists(beside) ? beside : QStringLiteral(QUORVANE_AGENT_PROGRAM),
                                      options.stringsDirectory, {QStringLiteral("--operator"), QStringLiteral("demo")}, agentBus};
        options.agentLink = [child] { return std::make_unique<ChildAgentLink>(child); };
    }

    ScenarioResult result;
    try {
        result = SimulatedDemo::run(options);
    } catch (const ScenarioError &e) {
        std::fprintf(stderr, "quorvane-host: %s\n", qPrintable(e.text()));
        return Unusable;
    }

    const QString feature = sim::Workpiece::featureFor(options.keyword);
    print(QStringLiteral("Demo: %1, measured on the test block's %2 (%3, probe radius %4 mm)")
              .arg(options.keyword.toUpper(), feature,
                   options.seed ? QStringLiteral("noise seed %1").arg(*options.seed) : QStringLiteral("exact workpiece"))
              .arg(options.probeRadius));
    print(QString());
    print(QStringLiteral("Part program:"));
    for (const QStringList &block : result.instructionBlocks) {
        print(QStringLiteral("  block %1").arg(block.value(0)));
        for (qsizetype i = 1; i < block.size(); ++i)
            print(QStringLiteral("    ") + block[i]);
    }
    print(QString());
    print(QStringLiteral("Results:"));
    for (const sim::PrintedReport &r : result.reports)
        for (const QString &line : r.lines)
            print(QStringLiteral("  ") + line);
    if (!result.hostLog.isEmpty()) {
        print(QString());
        print(QStringLiteral("Host log:"));
        for (const QString &line : result.hostLog)
            print(QStringLiteral("  ") + line);
    }
    const bool completed = !result.hung && result.transcript.text().contains(R"({"complete": {"cancelled": false}})");
    if (!completed)
        std::fprintf(stderr, "quorvane-host: the measurement did not complete%s\n",
                     result.hung ? " (the agent hung)" : "");
    return completed ? Completed : NotCompleted;
}

} // namespace

int main(int argc, char **argv)
{
    return StandardOutput::finish("quorvane-host", runProgram(argc, argv), Unusable);
}

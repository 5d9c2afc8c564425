// quorvane-agent: the agent process. Its main is the one place where the process is composed:
// every process-wide collaborator the libraries use (the settings store, the wizard window, the
// step machine, the tolerance scheme, the keypad, the message box, the help viewer, the classes
// it can create, the bus it serves on) is installed here, for the lifetime of main, and nowhere else.
#include "agent/AgentClasses.h"
#include "agent/AgentDefaults.h"
#include "automation/ClassRegistry.h"
#include "automation/ScopedOverride.h"
#include "bus/AgentServer.h"
#include "bus/AgentService.h"
#include "featurelib/FeatureLibraryClasses.h"
#include "graphics/GraphicsClasses.h"
#include "platform/Paths.h"
#include "platform/RegistryStore.h"
#include "platform/ScreenMetrics.h"
#include "platform/StandardOutput.h"
#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioRunner.h"
#include "scenario/SimulatedSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#ifdef QUORVANE_WITH_WINDOWS
#include "platform/gui/HelpWindow.h"
#include "scenario/gui/QtWindowDriver.h"
#include "windows/DialogMessageBox.h"
#include "windows/QtAgentCollaborators.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#endif

#include <cstdio>
#include <memory>
#include <optional>

namespace {

using namespace quorvane;

void usage(FILE *to)
{
    std::fputs("Usage: quorvane-agent [--list]\n"
               "       quorvane-agent --bus session|system|ADDRESS [--name NAME] [--window KIND]\n"
               "       quorvane-agent --listen ADDRESS [--window KIND]\n"
               "       quorvane-agent --bus BUS|--listen ADDRESS --operator demo\n"
               "       quorvane-agent --scenario FILE [--command TEXT] [--window KIND] [--strings DIR]\n\n"
               "The measure-feature agent process: it serves the classes Quorvane.Measure,\n"
               "Quorvane.Application and Quorvane.PartGraphic to a CMM host.\n\n"
               "  --list           print the classes this process can create, and exit\n"
               "  --bus BUS        serve on the session bus, the system bus or the bus at ADDRESS\n"
               "  --name NAME      the well-known name to claim there (default org.quorvane.Agent)\n"
               "  --listen ADDRESS serve peer to peer on ADDRESS (unix:path=...), no bus daemon;\n"
               "                   refused (exit 2) where an agent already listens\n"
               "  --scenario FILE  measure one feature against the scripted host of a scenario file\n"
               "                   (see docs/scenarios.md), with you as the operator: the wizard is\n"
               "                   shown and waits for your clicks; the scenario's own operator\n"
               "                   actions are left out. The run's transcript goes to standard output\n"
               "  --command TEXT   the command the host gives the agent, in place of the scenario's\n"
               "                   (\"CIRCLE\", \"PLANE /NOREPORT\")\n"
               "  --window KIND    qt: the wizard on screen; headless: no window. With --scenario the\n"
               "                   default is qt (headless plays the scenario's operator actions as\n"
               "                   quorvane-scenario does); serving, the default is headless\n"
               "  --operator demo  serving headless, the wizard answers its own pages as the\n"
               "                   simulated host's demo operator does (quorvane-host\n"
               "                   --out-of-process starts the agent so)\n"
               "  --strings DIR    the string tables to use (default: the installed ones)\n"
               "  --version        print the version, and exit\n"
               "  --help           show this help\n\n"
               "Serving, the process ends when the last object its hosts created is released\n"
               "(objects of a host that leaves the bus are released and terminated). Each\n"
               "client reaches only the objects it created or was handed.\n",
               to);
}

// Writes the message and a pointer to --help on stderr and returns 2. Every argument error in this
// file uses that status, including a build without windows being asked for --window qt.
int usageError(const QString &message)
{
    std::fprintf(stderr, "quorvane-agent: %s\nTry 'quorvane-agent --help'.\n", qPrintable(message));
    return 2;
}

QString defaultStrings()
{
    // The installed tables are looked for relative to the executable's own folder, not the working
    // directory, so the agent finds them however a host starts it.
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/quorvane/Bin"));
    // One known table file marks the folder as installed. Without it the build-time folder named
    // by QUORVANE_SOURCE_STRINGS is used, so an uninstalled build still runs. A --strings value
    // replaces either.
    if (QFileInfo::exists(installed + QStringLiteral("/ENU41000.strings")))
        return QDir::cleanPath(installed);
    return QStringLiteral(QUORVANE_SOURCE_STRINGS);
}

// Decides whether a GUI application is needed before Qt is set up, so it scans raw argv itself. It
// accepts both '--window qt' and '--window=qt', and a later --window overrides an earlier one.
[[maybe_unused]] bool wantsWindow(int argc, char **argv)
{
    bool scenario = false;
    QByteArray window;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        scenario = scenario || a == "--scenario" || a.startsWith("--scenario=");
        if (a.startsWith("--window="))
            window = a.mid(9);
        else if (a == "--window" && i + 1 < argc)
            window = argv[i + 1];
    }
    // Mirrors runProgram's defaults: '--scenario s' alone gives true, '--scenario s --window
    // headless' gives false, and '--bus session --window qt' gives true.
    return window == "qt" || (scenario && window.isEmpty());
}

// Qt takes argc and argv when the application object is built, and widgets need QApplication, so
// the kind must be chosen here. A build without windows always gets QCoreApplication.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
#ifdef QUORVANE_WITH_WINDOWS
    if (wantsWindow(argc, argv))
        return std::make_unique<QApplication>(argc, argv);
#endif
    return std::make_unique<QCoreApplication>(argc, argv);
}

// One measurement against a scenario's scripted host.
int runScenario(const QString &file, const QString &command, const QString &window, const QString &strings)
{
    Scenario scenario;
    // A scenario that cannot be loaded ends the run with status 2, naming the file.
    try {
        scenario = ScenarioFile::load(file);
    } catch (const ScenarioError &e) {
        std::fprintf(stderr, "quorvane-agent: %s: %s\n", qPrintable(file), qPrintable(e.text()));
        return 2;
    }
    // An empty --command keeps the scenario's own command.
    if (!command.isEmpty())
        scenario.command = command;
    ScenarioRunner::Options options;
    options.stringsDirectory = strings;
#ifdef QUORVANE_WITH_WINDOWS
    // The real screen, the help window, the keypad and message dialogs; the person at the screen
    // is the operator, so host time passes only with the host's commands.
    const ScopedOverride<ScreenMetrics::Source> screen(ScreenMetrics::source(), [] {
        ScreenMetrics m;
        if (const QScreen *s = QGuiApplication::primaryScreen()) {
            m.widthPixels = s->size().width();
            m.heightPixels = s->availableSize().height();
        }
        return m;
    });
    // The help window and its scope live until the function returns, so help stays installed for
    // the whole run and not just during setup.
    HelpWindow help;
    const HelpViewer::Scope helpScope(help);
    if (window == u"qt") {
        // Dropping the scripted operator rules and lifting the time limit leaves the wizard
        // waiting on the person for as long as it takes. Otherwise the scenario would answer pages
        // itself or time out.
        scenario.operatorRules.clear();
        scenario.timeLimitMs = std::numeric_limits<int64_t>::max();
        options.idleStepMs = 0;
        options.collaborators = [] { return QtAgentCollaborators(); };
        options.windowDriver = [] { return std::make_unique<QtWindowDriver>(QString(), QtWindowDriver::Operator::Person); };
    }
#else
    // Only qt is refused; headless runs the scenario's own operator actions.
    if (window == u"qt")
        return usageError(QStringLiteral("this build has no windows; use --window headless"));
#endif
    ScenarioResult result;
    try {
        // Errors raised during the run also give status 2 with the file name, like load errors.
        result = ScenarioRunner(scenario, options).run();
    } catch (const ScenarioError &e) {
        std::fprintf(stderr, "quorvane-agent: %s: %s\n", qPrintable(file), qPrintable(e.text()));
        return 2;
    }
    const QByteArray text = result.transcript.text();
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    // Only a hung run gives 1; every other finished run gives 0.
    return result.hung ? 1 : 0;
}

// Serves the agent's classes to hosts on a bus or peer to peer until the last object is gone.
int serve(const QString &bus, const QString &name, const QString &listen, const QString &window,
          const QString &strings, const QString &scriptedOperator)
{
    // The settings store and the program-directory override stay installed until serve returns,
    // which is after the event loop has ended. The override carries the chosen string folder.
    const auto registry = RegistryStore::installDefault();
    const ScopedOverride<QString> programDirectory(ProgramDirectoryOverride(), strings);
#ifdef QUORVANE_WITH_WINDOWS
    // The help window only where there are windows: a headless agent has no screen to show it on.
    HelpWindow help;
    // Both objects are built in every case but declared before the optional scopes. Destruction
    // runs in reverse order, so the scopes end before the objects they refer to. For headless
    // neither scope is entered.
    DialogMessageBox dialogs;
    std::optional<HelpViewer::Scope> helpScope;
    std::optional<MessageBoxService::Scope> dialogScope;
    if (window == u"qt") {
        helpScope.emplace(help);
        dialogScope.emplace(dialogs);
    }
    // Qt uses the Qt collaborators. Headless without --operator uses the plain headless ones.
    // --operator demo uses the simulated session's headless wizard.
    const ScopedOverride<AgentCollaborators> collaborators(AgentProcess::collaborators(),
        window == u"qt"              ? QtAgentCollaborators()
        : scriptedOperator.isEmpty() ? HeadlessAgentCollaborators()
                                     : SimulatedSession::headlessWizard({}));
#else
    // Refused before anything is installed or registered.
    if (window == u"qt")
        return usageError(QStringLiteral("this build has no windows; use --window headless"));
    const ScopedOverride<AgentCollaborators> collaborators(
        AgentProcess::collaborators(), scriptedOperator.isEmpty() ? HeadlessAgentCollaborators() : SimulatedSession::headlessWizard({}));
#endif
    // All three class families are registered after the collaborators are installed and before the
    // server starts serving.
    registerAgentClasses();
    registerFeatureLibraryClasses();
    registerGraphicsClasses();

    AgentServer server({QStringLiteral("Quorvane.Measure"), QStringLiteral("Quorvane.Application"),
                        QStringLiteral("Quorvane.PartGraphic")});
    // The server's idle callback quits the event loop; exec then returns and serve, runProgram and
    // main return in turn.
    server.setOnIdle([] { QCoreApplication::quit(); });
    // The host's core data is the host's class: the agent creates it at its host.
    server.setHostClasses({QStringLiteral("XobCoreData.XobCoreData")});
    QString error;
    bool serving = false;
    if (!listen.isEmpty()) {
        // A refusal is reported with status 2 before any listen attempt. Other listen failures
        // fall through to the status-1 report below.
        if (const QString refusal = AgentServer::listenRefusal(listen); !refusal.isEmpty()) {
            std::fprintf(stderr, "quorvane-agent: cannot listen on %s: %s\n", qPrintable(listen), qPrintable(refusal));
            return 2;
        }
        serving = server.listen(listen, &error);
    } else {
        // 'session' and 'system' name the standard buses. Any other text is taken as a bus address
        // and connected under the connection name quorvane-agent.
        const QDBusConnection connection =
            bus == u"session"  ? QDBusConnection::sessionBus()
            : bus == u"system" ? QDBusConnection::systemBus()
                               : QDBusConnection::connectToBus(bus, QStringLiteral("quorvane-agent"));
        serving = server.serveBus(connection, name, &error);
    }
    if (!serving) {
        std::fprintf(stderr, "quorvane-agent: cannot serve: %s\n", qPrintable(error));
        return 1;
    }
    // Blocks in the event loop; after the idle quit it returns 0, which becomes the exit status.
    return QCoreApplication::exec();
}

int runProgram(int argc, char **argv)
{
    // The application object is built first: Qt consumes its own arguments from argc and argv
    // here, and arguments() below is read from it.
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvane-agent"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
    const QStringList args = application->arguments().mid(1);
    // --help, -h and --version are honoured only as the sole argument. Mixed with other arguments,
    // the loop below rejects them as unknown.
    if (args == QStringList{QStringLiteral("--help")} || args == QStringList{QStringLiteral("-h")}) {
        usage(stdout);
        return 0;
    }
    if (args == QStringList{QStringLiteral("--version")}) {
        std::printf("quorvane-agent %s\n", QUORVANE_VERSION);
        return 0;
    }

    QString scenario, command, strings = defaultStrings();
    QString window;
    QString bus, listen, scriptedOperator;
    QString name = QString::fromLatin1(AgentService::ServiceName);
    bool list = false;
    // Each value option takes the next argument verbatim, even one starting with '--', and a
    // repeated option keeps its last value.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--list") {
            list = true;
        } else if (a == u"--scenario" || a == u"--command" || a == u"--window" || a == u"--strings"
                   || a == u"--bus" || a == u"--name" || a == u"--listen" || a == u"--operator") {
            if (i + 1 >= args.size())
                return usageError(QStringLiteral("option '%1' needs a value").arg(a));
            // The chain binds a reference to the variable the option fills; --listen is the only
            // option left for the last branch.
            QString &value = a == u"--scenario" ? scenario
                : a == u"--command"             ? command
                : a == u"--window"              ? window
                : a == u"--strings"             ? strings
                : a == u"--bus"                 ? bus
                : a == u"--name"                ? name
                : a == u"--operator"            ? scriptedOperator
                                                : listen;
            value = args[++i];
        } else {
            return usageError(QStringLiteral("unknown argument '%1'").arg(a));
        }
    }
    // --list needs no string tables, so the folder is checked only for the other modes.
    if (!list && !QFileInfo(strings).isDir())
        return usageError(QStringLiteral("no folder of string tables at '%1'").arg(strings));
    if (!window.isEmpty() && window != u"qt" && window != u"headless")
        return usageError(QStringLiteral("unknown window '%1' (qt or headless)").arg(window));
    // Counts the chosen modes: '--bus session --listen unix:path=...' gives 2 and is refused. With
    // none chosen, control falls through to the listing at the end, even without --list.
    if (int(list) + int(!scenario.isEmpty()) + int(!bus.isEmpty()) + int(!listen.isEmpty()) > 1)
        return usageError(QStringLiteral("--list, --scenario, --bus and --listen exclude each other"));
    if (scenario.isEmpty() && !command.isEmpty())
        return usageError(QStringLiteral("--command needs --scenario"));
    if (scenario.isEmpty() && bus.isEmpty() && listen.isEmpty() && !window.isEmpty())
        return usageError(QStringLiteral("--window needs --scenario, --bus or --listen"));

    if (!scriptedOperator.isEmpty() && scriptedOperator != u"demo")
        return usageError(QStringLiteral("unknown operator '%1' (demo)").arg(scriptedOperator));
    // A scripted operator is allowed only for a server, and only without windows.
    if (!scriptedOperator.isEmpty() && ((bus.isEmpty() && listen.isEmpty()) || window == u"qt"))
        return usageError(QStringLiteral("--operator needs --bus or --listen, without windows"));
    // The window default differs by mode: qt for a scenario, headless for serving.
    if (!scenario.isEmpty())
        return runScenario(scenario, command, window.isEmpty() ? QStringLiteral("qt") : window, strings);
    if (!bus.isEmpty() || !listen.isEmpty())
        return serve(bus, name, listen, window.isEmpty() ? QStringLiteral("headless") : window, strings, scriptedOperator);

    // Installs the same settings store and headless collaborators as serving and registers the
    // same classes, then prints every registered ProgID, one per line, without serving anything.
    const auto registry = RegistryStore::installDefault();
    const ScopedOverride<AgentCollaborators> collaborators(AgentProcess::collaborators(),
                                                           HeadlessAgentCollaborators());
    registerAgentClasses();
    registerFeatureLibraryClasses();
    registerGraphicsClasses();

    for (const QString &id : ClassRegistry::instance().progIds())
        std::printf("%s\n", qPrintable(id));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return StandardOutput::finish("quorvane-agent", runProgram(argc, argv), 2);
}

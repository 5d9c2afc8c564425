// quorvane-scenario: plays a scenario file against the agent, headless, and writes or checks
// the transcript of the run. Exit status: 0 the run ended (and, for check, matched), 1 the
// agent hung (or, for check, the transcript differs), 2 the scenario file or the command line is
// not usable.
#include "scenario/HostProcess.h"
#include "scenario/LoopbackAgentLink.h"
#include "scenario/ScenarioFile.h"
#include "scenario/ScenarioRunner.h"
#include "scenario/UnifiedDiff.h"
#include "platform/StandardOutput.h"

#include <QCoreApplication>
#include <QDir>
#ifdef QUORVANE_WITH_WINDOWS
#include "scenario/gui/QtWindowDriver.h"

#include <QApplication>
#endif
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <memory>

namespace {

using namespace quorvane;

constexpr int Ended = 0;
constexpr int Hung = 1;
// Differs shares the value 1 with Hung, so for check the exit status alone cannot tell a differing
// transcript from a hang; only the hang message on standard error separates them.
constexpr int Differs = 1;
constexpr int Unusable = 2;

// The caller picks the stream: --help sends the text to standard output with status 0.
void usage(FILE *to)
{
    std::fputs("Usage: quorvane-scenario run FILE [--transcript OUT] [--strings DIR] [--window KIND]\n"
               "                                 [--agent WHERE] [--bus BUS] [--screenshots DIR]\n"
               "       quorvane-scenario check FILE EXPECTED [--strings DIR] [--window KIND]\n"
               "                                 [--agent WHERE] [--bus BUS]\n\n"
               "Plays one measurement from a scenario file against the agent: a scripted host, a\n"
               "private registry and the operator's actions, as the file describes them (see\n"
               "docs/scenarios.md).\n\n"
               "Commands:\n"
               "  run     write the run's transcript (one JSON object per line) to standard output,\n"
               "          or to OUT with --transcript\n"
               "  check   compare the run's transcript with EXPECTED and show a unified diff\n"
               "  serve-host FILE (--connect ADDRESS | --bus BUS --service NAME)\n"
               "          [--program-information PATH]\n"
               "          the host of a run with --agent process, started by that run\n\n"
               "Options:\n"
               "  --transcript OUT  write the transcript to OUT (\"-\" is standard output)\n"
               "  --strings DIR     the string tables to use (default: the installed ones)\n"
               "  --window KIND     headless (default): the window without a screen; qt: the real\n"
               "                    wizard window, the operator's actions as clicks and typing on its\n"
               "                    controls, messages answered in the message box (without a\n"
               "                    display it runs on the offscreen platform)\n"
               "  --agent WHERE     direct (default): the host calls the agent directly; bus: every\n"
               "                    call between host and agent crosses a peer-to-peer D-Bus\n"
               "                    connection, as to an agent in a process of its own; process:\n"
               "                    the host runs in a child process (this program's serve-host)\n"
               "                    and reaches the agent here over a peer-to-peer D-Bus\n"
               "                    connection (headless window only)\n"
               "  --bus BUS         with --agent process: host and agent meet on this bus (session,\n"
               "                    system or an address) instead of peer to peer\n"
               "  --screenshots DIR with --window qt: a PNG of the window at every page and of every\n"
               "                    message box, numbered in order\n"
               "  --help            show this help\n"
               "  --version         print the version\n\n"
               "Exit status:\n"
               "  0  the run ended (completed, cancelled, or ended by an error the agent reported);\n"
               "     for check, also the transcript matches\n"
               "  1  the agent hung (the scenario's time limit passed); for check, or the\n"
               "     transcript differs\n"
               "  2  the scenario file is invalid, a file cannot be read or written, or the\n"
               "     command line is wrong\n",
               to);
}

// Prints the message with a hint to standard error and returns Unusable, so every command-line
// check can simply return its result and exit with status 2.
int usageError(const QString &message)
{
    std::fprintf(stderr, "quorvane-scenario: %s\nTry 'quorvane-scenario --help'.\n", qPrintable(message));
    return Unusable;
}

// The installed tables (share/quorvane/Bin beside the program's bin folder), else the ones of
// the source tree this program was built from.
QString defaultStrings()
{
    // The path is resolved against the executable's folder, not the working directory. The tables
    // count as installed only if this one file is present there; cleanPath then folds the "../"
    // away. The build-time fallback is not checked here; the later isDir test catches a missing
    // folder.
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/quorvane/Bin"));
    if (QFileInfo::exists(installed + QStringLiteral("/ENU41000.strings")))
        return QDir::cleanPath(installed);
    return QStringLiteral(QUORVANE_SOURCE_STRINGS);
}

// Whether the command line asks for the real window (decided before the application object
// exists, since a window needs a QApplication).
[[maybe_unused]] bool wantsWindow(int argc, char **argv)
{
    // This scans raw argv because no application object exists yet. It accepts both "--window=qt"
    // and "--window qt"; the bounds test keeps argv[i + 1] inside the array when "--window" comes
    // last.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--window=qt" || (a == "--window" && i + 1 < argc && QByteArray(argv[i + 1]) == "qt"))
            return true;
    }
    return false;
}

std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
#ifdef QUORVANE_WITH_WINDOWS
    // The offscreen platform is forced only when the caller set no platform and there is neither
    // an X11 nor a Wayland display. It must be set before QApplication is constructed, because the
    // platform plugin is chosen then.
    if (wantsWindow(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
            && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // argc is passed by reference because Qt keeps the reference and may remove the arguments
        // it consumes.
        return std::make_unique<QApplication>(argc, argv);
    }
#endif
    return std::make_unique<QCoreApplication>(argc, argv);
}

int runProgram(int argc, char **argv)
{
    // The application object lives until runProgram returns, so it is destroyed before main hands
    // the status on.
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("quorvane-scenario"));
    // mid(1) drops the program name. Qt has already removed any arguments it handled itself.
    QStringList args = app.arguments().mid(1);
    // --help or -h anywhere wins over every other argument. --version counts only when it is the
    // sole argument: "run x --version" reaches the loop and fails as an unknown option.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        usage(stdout);
        return Ended;
    }
    if (args == QStringList{QStringLiteral("--version")}) {
        std::printf("quorvane-scenario %s\n", QUORVANE_VERSION);
        return Ended;
    }

    // "-" means standard output. check later refuses any other transcript path.
    QString transcriptPath = QStringLiteral("-");
    QString strings = defaultStrings();
    QString window = QStringLiteral("headless");
    QString screenshots;
    QString agent = QStringLiteral("direct");
    QString connect;
    QString bus;
    QString service;
    QString programInformation;
    QStringList positional;
    // Options may come before or after the command. An option that takes a value consumes the next
    // argument through ++i. The conditional chain picks which variable to assign, and any name it
    // does not list falls through to screenshots. Only four options also accept the "=" form:
    // "--agent=bus" is reported as an unknown option.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--transcript" || a == u"--strings" || a == u"--window" || a == u"--screenshots" || a == u"--agent"
            || a == u"--connect" || a == u"--bus" || a == u"--service" || a == u"--program-information") {
            // An option given last with no value is an error rather than an empty setting.
            if (i + 1 >= args.size())
                return usageError(QStringLiteral("option '%1' needs a value").arg(a));
            (a == u"--transcript" ? transcriptPath
             : a == u"--strings"  ? strings
             : a == u"--window"   ? window
             : a == u"--agent"    ? agent
             : a == u"--connect"  ? connect
             : a == u"--bus"      ? bus
             : a == u"--service"  ? service
             : a == u"--program-information" ? programInformation
                                  : screenshots) = args[++i];
        } else if (a.startsWith(u"--window=")) {
            // 9 is the length of "--window=", so "--window=qt" leaves "qt".
            window = a.mid(9);
        } else if (a.startsWith(u"--screenshots=")) {
            // 14 is the length of "--screenshots=".
            screenshots = a.mid(14);
        } else if (a.startsWith(u"--transcript=")) {
            // 13 is the length of "--transcript=".
            transcriptPath = a.mid(13);
        } else if (a.startsWith(u"--strings=")) {
            // 10 is the length of "--strings=".
            strings = a.mid(10);
        } else if (a.startsWith(u'-') && a != u"-") {
            return usageError(QStringLiteral("unknown option '%1'").arg(a));
        } else {
            positional << a;
        }
    }
    if (positional.isEmpty())
        return usageError(QStringLiteral("missing command (run or check)"));
    // The first positional argument is the command; the ones left after it are its operands.
    const QString command = positional.takeFirst();
    if (command == u"serve-host") {
        // Exactly one of the two forms is allowed. "--connect A" alone gives peerToPeer; "--bus B
        // --service S" gives onBus. Passing neither, or "--connect A --bus B", leaves both flags
        // equal and is rejected.
        const bool peerToPeer = !connect.isEmpty() && bus.isEmpty() && service.isEmpty();
        const bool onBus = connect.isEmpty() && !bus.isEmpty() && !service.isEmpty();
        if (positional.size() != 1 || peerToPeer == onBus)
            return usageError(QStringLiteral("serve-host takes a scenario file and --connect ADDRESS or --bus BUS --service NAME"));
        QString error;
        try {
            // A scenario that fails to load throws ScenarioError, which is caught below. A false
            // result from serve has already put its reason into error. Both paths then end with
            // the same message and status 2.
            if (HostProcess::serve(ScenarioFile::load(positional[0]), {connect, bus, service}, programInformation, &error))
                return Ended;
        } catch (const ScenarioError &e) {
            error = e.text();
        }
        std::fprintf(stderr, "quorvane-scenario: serve-host %s: %s\n", qPrintable(positional[0]), qPrintable(error));
        return Unusable;
    }
    // --bus is not refused here, because run and check accept it with --agent process; that is
    // checked further down.
    if (!connect.isEmpty() || !service.isEmpty() || !programInformation.isEmpty())
        return usageError(QStringLiteral("--connect, --service and --program-information belong to serve-host"));
    if (command == u"run") {
        if (positional.size() != 1)
            return usageError(QStringLiteral("run takes one scenario file"));
    } else if (command == u"check") {
        if (positional.size() != 2)
            return usageError(QStringLiteral("check takes a scenario file and an expected transcript"));
        // An explicit "--transcript -" equals the default, so it passes this test.
        if (transcriptPath != u"-")
            return usageError(QStringLiteral("check writes no transcript; use run --transcript"));
    } else {
        return usageError(QStringLiteral("unknown command '%1'").arg(command));
    }

    // A run without its string tables would show "Resource File Not Found" boxes and still end.
    if (!QFileInfo(strings).isDir())
        return usageError(QStringLiteral("no folder of string tables at '%1'").arg(strings));
    if (window != u"headless" && window != u"qt")
        return usageError(QStringLiteral("unknown window '%1' (headless or qt)").arg(window));
#ifndef QUORVANE_WITH_WINDOWS
    if (window == u"qt")
        return usageError(QStringLiteral("this build has no windows; use --window headless"));
#endif
    if (agent != u"direct" && agent != u"bus" && agent != u"process")
        return usageError(QStringLiteral("unknown agent '%1' (direct, bus or process)").arg(agent));
    // The real window's results graphic draws the host's data, which is not in this process.
    if (agent == u"process" && window != u"headless")
        return usageError(QStringLiteral("--agent process runs the headless window only"));
    if (!bus.isEmpty() && agent != u"process")
        return usageError(QStringLiteral("--bus needs --agent process"));
    if (!screenshots.isEmpty() && window != u"qt")
        return usageError(QStringLiteral("--screenshots needs --window qt"));

    // Both run and check were checked to have at least one operand, so positional[0] exists.
    const QString file = positional[0];
    ScenarioResult result;
    try {
        ScenarioRunner::Options options;
        options.stringsDirectory = strings;
        // The runner receives a factory that makes the link, not a link already made.
        if (agent == u"bus")
            options.agentLink = [] { return std::make_unique<LoopbackAgentLink>(); };
        // The child is this same program (its serve-host command). It gets the scenario as an
        // absolute path so that the path does not depend on a working directory, plus any --bus
        // value.
        if (agent == u"process")
            options.hostProcess =
                HostChildProcess::Options{QCoreApplication::applicationFilePath(), QFileInfo(file).absoluteFilePath(), {}, bus};
#ifdef QUORVANE_WITH_WINDOWS
        if (window == u"qt")
            options.windowDriver = [screenshots] { return std::make_unique<QtWindowDriver>(screenshots); };
#endif
        // Both loading and running are inside the try block. A ScenarioError from either one ends
        // with status 2 before any transcript is written or compared.
        result = ScenarioRunner(ScenarioFile::load(file), options).run();
    } catch (const ScenarioError &e) {
        std::fprintf(stderr, "quorvane-scenario: %s: %s\n", qPrintable(file), qPrintable(e.text()));
        return Unusable;
    }
    // The transcript is kept even when the run hung. A hung run still writes its transcript or is
    // still compared.
    const QByteArray actual = result.transcript.text();
    if (result.hung)
        std::fprintf(stderr, "quorvane-scenario: %s: the agent hung: the time limit of host-clock time passed\n",
                     qPrintable(file));

    if (command == u"run") {
        if (transcriptPath == u"-") {
            std::fwrite(actual.constData(), 1, std::size_t(actual.size()), stdout);
        } else {
            // QSaveFile writes to a temporary file and replaces OUT only on commit, so a failed
            // open, short write or failed commit leaves any existing OUT untouched.
            QSaveFile out(transcriptPath);
            if (!out.open(QIODevice::WriteOnly) || out.write(actual) != actual.size() || !out.commit()) {
                std::fprintf(stderr, "quorvane-scenario: cannot write %s: %s\n", qPrintable(transcriptPath),
                             qPrintable(out.errorString()));
                return Unusable;
            }
        }
        // A run that ended gives 0 and a hang gives 1, whatever the transcript contains.
        return result.hung ? Hung : Ended;
    }

    const QString expectedPath = positional[1];
    QFile expectedFile(expectedPath);
    if (!expectedFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "quorvane-scenario: cannot read %s: %s\n", qPrintable(expectedPath),
                     qPrintable(expectedFile.errorString()));
        return Unusable;
    }
    const QByteArray expected = expectedFile.readAll();
    // Both sides are decoded as UTF-8. The labels of the diff are the expected file's path and
    // "actual".
    const QString diff = UnifiedDiff::make(QString::fromUtf8(expected), QString::fromUtf8(actual), expectedPath,
                                           QStringLiteral("actual"));
    // An empty diff means the transcripts match. Any difference goes to standard output and gives
    // status 1, even if the run also hung.
    if (!diff.isEmpty()) {
        const QByteArray text = diff.toUtf8();
        std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
        return Differs;
    }
    // The transcript matches, but a hang still gives status 1.
    return result.hung ? Hung : Ended;
}

} // namespace

int main(int argc, char **argv)
{
    // runProgram runs as a separate function so that its application object is destroyed before
    // StandardOutput::finish receives the status, with Unusable also passed along.
    return StandardOutput::finish("quorvane-scenario", runProgram(argc, argv), Unusable);
}

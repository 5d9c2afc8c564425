// quorvane-agent: the agent process. Its main is the one place where the process is composed:
// every process-wide collaborator the libraries use (the settings store, the wizard window, the
// step machine, the tolerance scheme, the classes it can create) is installed here, for the
// lifetime of main, and nowhere else.
#include "agent/AgentClasses.h"
#include "agent/AgentDefaults.h"
#include "automation/ClassRegistry.h"
#include "bus/AgentServer.h"
#include "bus/AgentService.h"
#include "automation/ScopedOverride.h"
#include "featurelib/FeatureLibraryClasses.h"
#include "graphics/GraphicsClasses.h"
#include "platform/Paths.h"
#include "platform/RegistryStore.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void usage(FILE *to)
{
    std::fputs("Usage: quorvane-agent [--list | --bus session|system|ADDRESS [--name NAME] | --listen ADDRESS]\n\n"
               "The measure-feature agent process: it serves the classes Quorvane.Measure,\n"
               "Quorvane.Application and Quorvane.PartGraphic to a CMM host over D-Bus.\n\n"
               "  --bus BUS        serve on the session bus, the system bus or the bus at ADDRESS\n"
               "  --name NAME      the well-known name to claim there (default org.quorvane.Agent)\n"
               "  --listen ADDRESS serve peer to peer on ADDRESS (unix:path=...), no bus daemon\n"
               "  --strings DIR    where the string tables are (default: beside the program)\n"
               "  --list           print the classes this process can create, and exit\n"
               "  --version        print the version, and exit\n"
               "  --help           show this help\n\n"
               "Serving, the process ends when the last object its hosts created is released\n"
               "(objects of a host that leaves the bus are released and terminated).\n",
               to);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvane-agent"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
    const QStringList args = app.arguments().mid(1);
    if (args == QStringList{QStringLiteral("--help")} || args == QStringList{QStringLiteral("-h")}) {
        usage(stdout);
        return 0;
    }
    if (args == QStringList{QStringLiteral("--version")}) {
        std::printf("quorvane-agent %s\n", QUORVANE_VERSION);
        return 0;
    }
    QString bus;
    QString name = QString::fromLatin1(quorvane::AgentService::ServiceName);
    QString listen;
    QString strings;
    bool list = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == u"--list") {
            list = true;
        } else if (a == u"--bus" && hasValue) {
            bus = args[++i];
        } else if (a == u"--name" && hasValue) {
            name = args[++i];
        } else if (a == u"--listen" && hasValue) {
            listen = args[++i];
        } else if (a == u"--strings" && hasValue) {
            strings = args[++i];
        } else {
            std::fprintf(stderr, "quorvane-agent: unknown argument '%s'\nTry 'quorvane-agent --help'.\n", qPrintable(a));
            return 2;
        }
    }
    if (int(list) + int(!bus.isEmpty()) + int(!listen.isEmpty()) > 1) {
        std::fputs("quorvane-agent: --list, --bus and --listen exclude each other\n", stderr);
        return 2;
    }

    using namespace quorvane;
    const auto registry = RegistryStore::installDefault();
    const ScopedOverride<QString> programDirectory(ProgramDirectoryOverride(),
                                                   strings.isEmpty() ? ProgramDirectoryOverride() : strings);
    const ScopedOverride<AgentCollaborators> collaborators(AgentProcess::collaborators(),
                                                           HeadlessAgentCollaborators());
    registerAgentClasses();
    registerFeatureLibraryClasses();
    registerGraphicsClasses();

    if (bus.isEmpty() && listen.isEmpty()) {
        for (const QString &id : ClassRegistry::instance().progIds())
            std::printf("%s\n", qPrintable(id));
        return 0;
    }

    AgentServer server({QStringLiteral("Quorvane.Measure"), QStringLiteral("Quorvane.Application"),
                        QStringLiteral("Quorvane.PartGraphic")});
    server.setOnIdle([] { QCoreApplication::quit(); });
    // The host's core data is the host's class: the agent creates it at its host.
    server.setHostClasses({QStringLiteral("XobCoreData.XobCoreData")});
    QString error;
    bool serving = false;
    if (!listen.isEmpty()) {
        serving = server.listen(listen, &error);
    } else {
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
    return QCoreApplication::exec();
}

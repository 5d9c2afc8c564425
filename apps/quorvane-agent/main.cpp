// quorvane-agent: the agent process. Its main is the one place where the process is composed:
// every process-wide collaborator the libraries use (the settings store, the wizard window, the
// step machine, the tolerance scheme, the classes it can create) is installed here, for the
// lifetime of main, and nowhere else.
#include "agent/AgentClasses.h"
#include "agent/AgentDefaults.h"
#include "automation/ClassRegistry.h"
#include "automation/ScopedOverride.h"
#include "featurelib/FeatureLibraryClasses.h"
#include "graphics/GraphicsClasses.h"
#include "platform/RegistryStore.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void usage(FILE *to)
{
    std::fputs("Usage: quorvane-agent [--list]\n\n"
               "The measure-feature agent process: it serves the classes Quorvane.Measure,\n"
               "Quorvane.Application and Quorvane.PartGraphic to a CMM host.\n\n"
               "  --list     print the classes this process can create, and exit\n"
               "  --version  print the version, and exit\n"
               "  --help     show this help\n",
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
    if (!args.isEmpty() && args != QStringList{QStringLiteral("--list")}) {
        std::fprintf(stderr, "quorvane-agent: unknown argument '%s'\nTry 'quorvane-agent --help'.\n",
                     qPrintable(args.join(u' ')));
        return 2;
    }

    using namespace quorvane;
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

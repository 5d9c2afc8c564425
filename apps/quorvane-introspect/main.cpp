// quorvane-introspect: prints the automation interface of a creatable class, one member per
// line in interface order, for host integrators checking what they can call.
#include "automation/AutomationError.h"
#include "automation/ClassRegistry.h"
#include "automation/InterfaceListing.h"
#include "host/ScriptedHost.h"
#include "platform/RegistryStore.h"
#include "platform/StandardOutput.h"
#include "AllClasses.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void out(const QString &line) { std::fputs(qPrintable(line + u'\n'), stdout); }
void err(const QString &line) { std::fputs(qPrintable(line + u'\n'), stderr); }

void usage(FILE *to)
{
    std::fputs("Usage: quorvane-introspect PROGID\n"
               "       quorvane-introspect --list\n\n"
               "Prints the automation interface of a creatable class: one line per member in\n"
               "interface order with its dispatch id, name, kind (method, get, put, putref),\n"
               "parameters (type, in or in/out, optional) and result type (none for a member\n"
               "that returns nothing, Variant for one that returns any variant).\n\n"
               "  --list     print the names of all creatable classes\n"
               "  --help     show this help\n",
               to);
}

int runProgram(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Creating a class may read the settings store: the program's default one.
    const auto registry = quorvane::RegistryStore::installDefault();
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 1 && (args[0] == u"--help" || args[0] == u"-h")) {
        usage(stdout);
        return 0;
    }
    if (args.size() != 1 || (args[0].startsWith(u'-') && args[0] != u"--list")) {
        usage(stderr);
        return 2;
    }
    quorvane::registerAllClasses();
    if (args[0] == u"--list") {
        for (const QString &id : quorvane::ClassRegistry::instance().progIds())
            out(id);
        return 0;
    }
    try {
        // The core-data object is served by a running host; a scripted one stands in for it.
        const quorvane::ScriptedHost host;
        const quorvane::DispatchPtr object = quorvane::createObject(args[0]);
        for (const QString &line : quorvane::interfaceListing(*object))
            out(line);
        return 0;
    } catch (const quorvane::AutomationError &e) {
        err(QStringLiteral("quorvane-introspect: cannot create %1: %2 (error %3)").arg(args[0], e.description()).arg(e.number()));
        return 1;
    }
}

} // namespace

int main(int argc, char **argv)
{
    return quorvane::StandardOutput::finish("quorvane-introspect", runProgram(argc, argv), 1);
}

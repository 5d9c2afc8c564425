// Build step: refuses string tables that would show the operator a broken or missing text.
#include "platform/StringTableCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

// Exit status is 0 for success or help, 1 for any table problem or an unwritable stamp, and 2 for
// bad usage.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 1 || args.size() > 2 || args.first() == u"--help" || args.first() == u"-h") {
        std::fprintf(args.size() == 1 ? stdout : stderr,
                     "Usage: quorvane-check-strings DIRECTORY [STAMP]\n"
                     "Checks the string tables (*.strings) in DIRECTORY: syntax, base texts, and that every\n"
                     "language has the English identifiers with the same placeholders. Writes STAMP when sound.\n");
        return args.size() == 1 ? 0 : 2;
    }
    const QStringList problems = quorvane::CheckStringTables(args.first(), quorvane::AgentResourceIds());
    QTextStream err(stderr);
    // Each problem is printed prefixed by the directory it was found under.
    for (const QString &problem : problems)
        err << args.first() << '/' << problem << '\n';
    if (!problems.isEmpty())
        return 1;
    if (args.size() == 2) {
        QFile stamp(args.at(1));
        // Opening with Truncate creates or empties the stamp; nothing is written, since only the
        // file's existence and time matter.
        if (!stamp.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
    }
    return 0;
}

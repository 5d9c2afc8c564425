// quorvane-reg: reads and changes the settings store shared by the host and the agent, for the
// people who configure a measuring machine.
#include "platform/RegFile.h"
#include "platform/RegistryStore.h"
#include "platform/StandardOutput.h"
#include "platform/Utf8Text.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

using namespace quorvane;

namespace {

// Exit statuses as the usage text gives them: success, an operation or store that failed, and a
// wrong command line. main also passes ExitFailed to StandardOutput::finish.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// Help text printed by -h or --help. The commands and options it names are the ones run
// recognises, so a change to one needs the same change in the other.
const char *const Usage = R"(Usage: quorvane-reg [--store FILE] COMMAND ARGUMENTS

Reads and changes the settings store of the host and the agent.

Commands:
  query KEY [--value NAME | --default] [--recursive]
                      show the values and subkeys of KEY, or one value
  add KEY [--value NAME | --default] [--type TYPE] [--data DATA]
                      create KEY (and every level above it), and set a value
                      TYPE: REG_SZ (the default) or REG_DWORD (decimal or 0x hex)
  delete KEY [--value NAME | --default]
                      delete a value, or KEY with everything below it
  export KEY FILE [--regedit4]
                      write KEY and everything below it as a .reg file ("-": stdout)
  import FILE         apply a .reg file ("-": stdin) as one transaction: a file with
                      an error changes nothing

KEY starts with its hive: HKEY_LOCAL_MACHINE (HKLM) or HKEY_CLASSES_ROOT (HKCR), e.g.
  HKLM\SOFTWARE\Kestrane\Common
Names compare without case. The store is the file named by --store, else by the
environment variable QUORVANE_REGISTRY, else ~/.config/quorvane/registry.sqlite.

Options:
  --store FILE        use this store file
  -h, --help          show this help
  --version           show the version

Exit status: 0 success, 1 the operation failed (missing key or value, a bad
.reg file, a store that cannot be written), 2 wrong usage.
)";

// One stream on stdout for the whole run, created on first use. QTextStream buffers its output, so
// main flushes it before finishing.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// The stderr stream, built the same way; main flushes it together with out().
QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// For a wrong command line: prints the message and a pointer to --help, and gives exit status 2.
int usageError(const QString &message)
{
    err() << "quorvane-reg: " << message << "\nTry 'quorvane-reg --help' for more information.\n";
    return ExitUsage;
}

// For an operation that could not be done: prints only the message and gives exit status 1.
int failure(const QString &message)
{
    err() << "quorvane-reg: " << message << '\n';
    return ExitFailed;
}

// Spells a stored type number by its registry name. A number none of the cases match still prints,
// as REG_TYPE_ followed by the number in decimal.
QString typeName(uint32_t type)
{
    switch (type) {
    case regtype::None: return QStringLiteral("REG_NONE");
    case regtype::String: return QStringLiteral("REG_SZ");
    case regtype::ExpandString: return QStringLiteral("REG_EXPAND_SZ");
    case regtype::Binary: return QStringLiteral("REG_BINARY");
    case regtype::Dword: return QStringLiteral("REG_DWORD");
    case regtype::MultiString: return QStringLiteral("REG_MULTI_SZ");
    case regtype::Qword: return QStringLiteral("REG_QWORD");
    default: return QStringLiteral("REG_TYPE_%1").arg(type);
    }
}

// Formats a value's bytes for query output according to the value's type.
QString dataText(const RegValue &v)
{
    // A DWORD is four bytes, least significant first: bytes 01 02 00 00 build n = 0x201, printed
    // as 0x00000201 (513). A DWORD of any other length falls through to the hex dump.
    if (v.type == regtype::Dword && v.data.size() == 4) {
        uint32_t n = 0;
        for (int i = 3; i >= 0; --i)
            n = (n << 8) | uint8_t(v.data[i]);
        return QStringLiteral("0x%1 (%2)").arg(n, 8, 16, QLatin1Char('0')).arg(n);
    }
    // Strings are stored as UTF-8 with a terminating zero, which add appends, and only that one
    // trailing zero is dropped.
    if (v.type == regtype::String || v.type == regtype::ExpandString) {
        QString text = Utf8Text::decode(v.data);
        if (text.endsWith(QChar(0)))
            text.chop(1);
        return text;
    }
    // All trailing zeros are dropped, then the zeros between items are shown as \0, so items a and
    // b stored as a, zero, b, zero, zero print as a\0b.
    if (v.type == regtype::MultiString) {
        QString text = Utf8Text::decode(v.data);
        while (text.endsWith(QChar(0)))
            text.chop(1);
        return text.split(QChar(0)).join(QStringLiteral("\\0"));
    }
    // Every other type, and a DWORD that is not four bytes long, prints as hex bytes separated by
    // spaces.
    return QString::fromLatin1(v.data.toHex(' '));
}

// The options and words that follow the command, collected by run in any order. Which of them
// apply depends on the command.
struct Arguments {
    // Words after the command: KEY for query, add and delete, KEY and FILE for export, FILE for
    // import.
    QStringList positional;
    // When unset the command works on the whole key: query lists it, delete removes it, and add
    // only creates it.
    std::optional<QString> value; // "" for the default value
    // run upper-cases the type, and add accepts only REG_SZ and REG_DWORD.
    QString type = QStringLiteral("REG_SZ");
    // Only add uses this, and only when a value is named. Missing data stores an empty REG_SZ, and
    // for REG_DWORD it is refused because an empty string is not a number.
    std::optional<QString> data;
    bool recursive = false;
    bool regedit4 = false;
};

// `depth`: the key's levels below its hive; a recursive listing starts at `root`.
void printKey(RegistryStore &store, int64_t id, const QString &name, bool recursive, int depth, const QString &root)
{
    out() << name << '\n';
    // Each value goes on an indented line with its name (or (Default) for the unnamed one), its
    // type and its data.
    for (const RegValue &v : store.values(id)) {
        out() << "    " << (v.name.isEmpty() ? QStringLiteral("(Default)") : v.name) << "    " << typeName(v.type)
              << "    " << dataText(v) << '\n';
    }
    const QStringList children = store.subkeyNames(id);
    // Without --recursive, only the direct subkeys are listed, by full name, and they are not
    // opened.
    if (!recursive) {
        for (const QString &child : children)
            out() << name << '\\' << child << '\n';
        return;
    }
    // The depth one level down is checked through RegistryStore::requireWithinDepth with the
    // listing's root name before any child is printed. A key without subkeys skips the check.
    if (!children.isEmpty())
        RegistryStore::requireWithinDepth(depth + 1, root);
    for (const QString &child : children) {
        out() << '\n';
        // Each child is looked up again by name, and one that is no longer found is simply not
        // printed.
        if (const auto childId = store.findKey(id, child))
            printKey(store, *childId, name + u'\\' + child, true, depth + 1, root);
    }
}

// The key's full name with each level spelled as stored, whatever the case it was asked by.
QString storedName(RegistryStore &store, RegistryStore::Hive hive, const QString &path)
{
    QString name = RegistryStore::hiveName(hive);
    // The hive itself serves as the parent id for finding the first level.
    int64_t walk = hive;
    // A path that cannot be split gives no levels, so the result is the hive's name alone.
    for (const QString &part : RegistryStore::splitPath(path).value_or(QStringList())) {
        const auto level = store.findKey(walk, part);
        // From the first level that is not found, the rest is the path exactly as given. query
        // reaches this function only after findKey has found the key.
        if (!level)
            return name + u'\\' + path;
        walk = *level;
        name += u'\\' + store.keyName(walk);
    }
    return name;
}

// Parses the command line into a store path, a command and Arguments, then carries out the command
// on the store. Each branch returns its own exit status.
int run(const QStringList &argv)
{
    QString storePath;
    QString command;
    Arguments a;
    // Options may come before or after the command. The first word without a leading dash is the
    // command and later words are positional. A lone '-' counts as a word, so export and import
    // can name stdout or stdin.
    for (qsizetype i = 0; i < argv.size(); ++i) {
        const QString &arg = argv[i];
        // The word after an option is taken as its value even if it starts with a dash, so --value
        // --default names a value called --default.
        auto next = [&](const char *what) -> std::optional<QString> {
            if (i + 1 >= argv.size())
                return std::nullopt;
            Q_UNUSED(what);
            return argv[++i];
        };
        // Help and version return at once wherever they appear, unless an earlier word has already
        // been rejected.
        if (arg == u"-h" || arg == u"--help") {
            out() << Usage;
            return ExitOk;
        } else if (arg == u"--version") {
            out() << "quorvane-reg " << QCoreApplication::applicationVersion() << '\n';
            return ExitOk;
        } else if (arg == u"--store") {
            const auto v = next("FILE");
            // An empty store name is refused, because an empty storePath selects the default
            // location.
            if (!v || v->isEmpty())
                return usageError(QStringLiteral("--store needs a file name"));
            storePath = *v;
        } else if (arg == u"--value") {
            const auto v = next("NAME");
            if (!v)
                return usageError(QStringLiteral("--value needs a name"));
            // Whichever of --value and --default comes last wins.
            a.value = *v;
        } else if (arg == u"--default") {
            a.value = QString();
        } else if (arg == u"--type") {
            const auto v = next("TYPE");
            if (!v)
                return usageError(QStringLiteral("--type needs a type"));
            // Type names compare without case, so reg_dword is accepted.
            a.type = v->toUpper();
        } else if (arg == u"--data") {
            const auto v = next("DATA");
            if (!v)
                return usageError(QStringLiteral("--data needs a value"));
            a.data = *v;
        } else if (arg == u"--recursive" || arg == u"-r") {
            a.recursive = true;
        } else if (arg == u"--regedit4") {
            a.regedit4 = true;
        } else if (arg.startsWith(u"--") || (arg.startsWith(u'-') && arg.size() > 1)) {
            return usageError(QStringLiteral("unknown option %1").arg(arg));
        } else if (command.isEmpty()) {
            command = arg;
        } else {
            a.positional.append(arg);
        }
    }
    if (command.isEmpty())
        return usageError(QStringLiteral("no command given"));

    // The override is set before RegistryStore::current is asked for the store, and it is held in
    // a local that lives until run returns.
    const ScopedOverride<QString> installed(RegistryStore::installedPath(),
                                            storePath.isEmpty() ? RegistryStore::defaultLocation() : storePath);
    RegistryStore &store = *RegistryStore::current();

    // A key that cannot be found in a store that cannot be read is the store's fault: say why.
    auto missingKey = [&](const QString &key) {
        // If the store reports a problem, that problem is shown instead of a missing-key message.
        const QString problem = store.problem();
        return failure(problem.isEmpty() ? QStringLiteral("no such key: %1").arg(key) : problem);
    };

    auto keyArgument = [&]() -> std::optional<std::pair<RegistryStore::Hive, QString>> {
        // Yields the hive and the path below it. value(0) gives an empty string when there is no
        // positional word.
        return RegFile::splitKeyName(a.positional.value(0));
    };
    auto expectPositional = [&](int n) { return a.positional.size() == n; };

    try {
        if (command == u"query") {
            if (!expectPositional(1))
                return usageError(QStringLiteral("query needs one KEY"));
            const auto key = keyArgument();
            if (!key)
                return usageError(QStringLiteral("unknown hive or invalid key: %1").arg(a.positional[0]));
            const auto id = store.findKey(key->first, key->second);
            if (!id)
                return missingKey(a.positional[0]);
            // With --value or --default only the data is printed, without the name or type.
            if (a.value) {
                const auto v = store.value(*id, *a.value);
                if (!v)
                    return failure(QStringLiteral("no such value: %1").arg(a.value->isEmpty() ? QStringLiteral("(Default)") : *a.value));
                out() << dataText(*v) << '\n';
                return ExitOk;
            }
            // The heading uses the stored spelling of each level, whatever case the key was typed
            // in.
            const QString name = storedName(store, key->first, key->second);
            // The key's depth below its hive is the number of levels in its path, so
            // SOFTWARE\Kestrane\Common gives 3. The same stored name becomes the listing's root.
            printKey(store, *id, name, a.recursive, int(RegistryStore::splitPath(key->second).value_or(QStringList()).size()), name);
            return ExitOk;
        }
        if (command == u"add") {
            if (!expectPositional(1))
                return usageError(QStringLiteral("add needs one KEY"));
            const auto key = keyArgument();
            // A bare hive, with an empty path, cannot be added to.
            if (!key || key->second.isEmpty())
                return usageError(QStringLiteral("unknown hive or invalid key: %1").arg(a.positional[0]));
            // --data is refused when no value is named to hold it.
            if (a.data && !a.value)
                return usageError(QStringLiteral("--data needs --value NAME or --default"));
            // Starts out as a string value. When no value is named, only the key is created and v
            // goes unused.
            RegValue v{a.value.value_or(QString()), regtype::String, {}};
            const QString data = a.data.value_or(QString());
            if (a.type == u"REG_SZ") {
                // The UTF-8 text is followed by a terminating zero, which dataText removes again.
                v.data = data.toUtf8();
                v.data.append('\0');
            } else if (a.type == u"REG_DWORD") {
                bool ok = false;
                // A 0x or 0X prefix means hex, otherwise decimal: 0x1F gives 31, stored as bytes
                // 1f 00 00 00 by the loop below.
                const qulonglong n = data.startsWith(u"0x", Qt::CaseInsensitive) ? data.mid(2).toULongLong(&ok, 16)
                                                                                 : data.toULongLong(&ok, 10);
                // Numbers that do not fit in 32 bits, such as 4294967296, are refused here rather
                // than cut short.
                if (!ok || n > 0xFFFFFFFFull)
                    return usageError(QStringLiteral("REG_DWORD data must be a number from 0 to 4294967295"));
                v.type = regtype::Dword;
                v.data = QByteArray(4, '\0');
                for (int i = 0; i < 4; ++i)
                    v.data[i] = char((n >> (8 * i)) & 0xFF);
            } else {
                return usageError(QStringLiteral("unsupported type %1 (REG_SZ or REG_DWORD)").arg(a.type));
            }
            // The whole key chain and the value are written in one transaction. Without a named
            // value the key is only created.
            store.transaction([&] {
                const int64_t id = store.createKey(key->first, *RegistryStore::splitPath(key->second));
                if (a.value)
                    store.setValue(id, v);
            });
            return ExitOk;
        }
        if (command == u"delete") {
            if (!expectPositional(1))
                return usageError(QStringLiteral("delete needs one KEY"));
            const auto key = keyArgument();
            // An empty path would mean the hive itself, which cannot be deleted.
            if (!key || key->second.isEmpty())
                return usageError(QStringLiteral("unknown hive or invalid key (a hive cannot be deleted): %1").arg(a.positional.value(0)));
            const auto id = store.findKey(key->first, key->second);
            if (!id)
                return missingKey(a.positional[0]);
            // With a named value only that value is removed; otherwise deleteKey removes the key.
            if (a.value) {
                if (!store.deleteValue(*id, *a.value))
                    return failure(QStringLiteral("no such value: %1").arg(a.value->isEmpty() ? QStringLiteral("(Default)") : *a.value));
            } else {
                store.deleteKey(*id);
            }
            return ExitOk;
        }
        if (command == u"export") {
            if (!expectPositional(2))
                return usageError(QStringLiteral("export needs KEY and FILE"));
            const auto key = keyArgument();
            if (!key)
                return usageError(QStringLiteral("unknown hive or invalid key: %1").arg(a.positional[0]));
            // exportKey gives no text for a key that does not exist, and that case is reported as
            // a missing key.
            const auto text = RegFile::exportKey(store, key->first, key->second, a.regedit4);
            if (!text)
                return missingKey(a.positional[0]);
            QFile file;
            // '-' writes to stdout; any other name is created or truncated.
            const bool opened = a.positional[1] == u"-" ? file.open(stdout, QIODevice::WriteOnly)
                                                        : (file.setFileName(a.positional[1]), file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // A short write or a failed flush fails the command and reports the file's error
            // string.
            if (!opened || file.write(*text) != text->size() || !file.flush())
                return failure(QStringLiteral("cannot write %1: %2").arg(a.positional[1], file.errorString()));
            return ExitOk;
        }
        if (command == u"import") {
            if (!expectPositional(1))
                return usageError(QStringLiteral("import needs one FILE"));
            QFile file;
            const bool opened = a.positional[0] == u"-" ? file.open(stdin, QIODevice::ReadOnly)
                                                        : (file.setFileName(a.positional[0]), file.open(QIODevice::ReadOnly));
            if (!opened)
                return failure(QStringLiteral("cannot read %1: %2").arg(a.positional[0], file.errorString()));
            // One byte past the limit is enough for the parser to refuse a file that is too long.
            const QByteArray data = file.read(RegFile::MaxFileBytes + 1);
            // read alone does not tell a read error from an empty file, so the device's error is
            // checked separately.
            if (file.error() != QFileDevice::NoError)
                return failure(QStringLiteral("cannot read %1: %2").arg(a.positional[0], file.errorString()));
            RegFile::Error error;
            if (!RegFile::import(store, data, &error)) {
                // When the error is tied to a line it is reported as file:line: message, otherwise
                // as file: message.
                if (error.line > 0)
                    return failure(QStringLiteral("%1:%2: %3 (nothing was imported)").arg(a.positional[0]).arg(error.line).arg(error.message));
                return failure(QStringLiteral("%1: %2 (nothing was imported)").arg(a.positional[0], error.message));
            }
            return ExitOk;
        }
    } catch (const RegistryStoreError &e) {
        // A store error from any command ends with exit status 1 and the store's message.
        return failure(QString::fromStdString(e.what()));
    }
    // Reached only when the command matched none of the five handled above.
    return usageError(QStringLiteral("unknown command %1").arg(command));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvane-reg"));
    // The version is set before run so that --version can print it.
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
    const int code = run(app.arguments().mid(1));
    // Both buffered streams are flushed before finish, so all their text has been written by the
    // time the exit status is decided.
    out().flush();
    err().flush();
    return StandardOutput::finish("quorvane-reg", code, ExitFailed);
}

// The string-table loader on arbitrary files: no input may crash or hang, and every text it
// accepts, written back in the table format, parses to the same text.
#include "platform/StringTable.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray escaped(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default: out += c;
        }
    }
    return out.toUtf8();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace quorvane;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    std::vector<StringTable::Problem> problems;
    const StringTable any = StringTable::parse(bytes, -1, &problems);
    const StringTable block = StringTable::parse(bytes, 41000);
    if (block.texts().size() > any.texts().size())
        std::abort();

    QByteArray written;
    for (auto it = any.texts().cbegin(); it != any.texts().cend(); ++it) {
        StringTable::placeholders(it.value());
        written += QByteArray::number(it.key()) + " = \"" + escaped(it.value()) + "\"\n";
    }
    problems.clear();
    const StringTable again = StringTable::parse(written, -1, &problems);
    // Texts holding characters that UTF-8 cannot carry (lone surrogates) may change; nothing else.
    for (auto it = any.texts().cbegin(); it != any.texts().cend(); ++it) {
        const QString *text = again.find(it.key());
        if (!text || (*text != it.value() && QString::fromUtf8(it.value().toUtf8()) == it.value()))
            std::abort();
    }
    return 0;
}

// Any command string a host can send: parse it, then read it back the way the agent and the
// wizard window do, and check what the parser promises whatever the text.
#include "agent/CommandParser.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace quorvane;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte picks how the rest becomes text: UTF-8 reaches every special character
    // cheaply, UTF-16 reaches the characters UTF-8 decoding would replace.
    if (size == 0)
        return 0;
    const bool utf16 = data[0] & 1;
    ++data;
    --size;
    const QString text = utf16
        ? QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2))
        : QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    CommandParser parser;
    const bool accepted = parser.parse(text);
    if (text.size() > CommandParser::MaxLength)
        check(!accepted);

    (void)parser.argument(1);
    (void)parser.parameterExists(QStringLiteral("NOREPORT"));
    (void)parser.parameterTest(QStringLiteral("MEASUREONLY"));

    // Keys are unique without case, stored upper-cased, and reachable by key and by position.
    int32_t position = 0;
    for (const auto &[key, value] : parser.parameters()) {
        ++position;
        check(!key.isEmpty());
        check(key == key.toUpper());
        check(parser.parameter(position) == value);
        check(parser.parameter(key.toLower()) == parser.parameter(key));
    }
    check(position == parser.parameterCount());
    for (int32_t i = 1; i <= parser.argumentCount(); ++i)
        check(parser.argument(i) == parser.arguments().at(i - 1));
    check(parser.argument(0).isEmpty() && parser.argument(parser.argumentCount() + 1).isEmpty());

    // Parsing the same text again gives the same result: nothing survives from the last parse.
    CommandParser again;
    again.parse(text);
    check(parser.parse(text) == accepted);
    check(parser.arguments() == again.arguments());
    check(parser.parameterCount() == again.parameterCount());
    return 0;
}

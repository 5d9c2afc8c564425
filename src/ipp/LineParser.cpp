/*
 * Parses one protocol line into a Command or a Response, or into a LineError that says where and
 * why the line was refused. Both entry points first check length and characters, then the
 * five-character tag and the space at column 6. They then hand the rest to a Scanner, in strict
 * mode for commands and lenient mode for responses. Scanner methods throw a local Failure carrying
 * a code and a column, and the entry points turn it into a LineError with the standard report, the
 * tag if one was read, and a source naming the command or the parser.
 */
#include "ipp/LineParser.h"

#include "ipp/Number.h"

#include <string>

namespace quorvane::ipp {

namespace {

// Raised while reading; turned into a LineError by the entry points.
struct Failure
{
    // A protocol error code, expanded later by ErrorReport::standard into its class and text.
    int code;
    std::size_t column;
    std::string detail;
};

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNumberStart(char c)
{
    // A sign or a leading dot may begin a number, so "-.5" and "+3" both go to number(); whether
    // the whole token is valid is left to Number::parse.
    return isDigit(c) || c == '+' || c == '-' || c == '.';
}

bool isNumberChar(char c)
{
    // Exponent letters only continue a number and never start one, so a token beginning with E is
    // read as a name.
    return isNumberStart(c) || c == 'E' || c == 'e';
}

bool isEventTagText(std::string_view text)
{
    // Lets value() keep a bare argument such as E0001 apart from ordinary words by turning it into
    // an event-tag value.
    const auto tag = Tag::parse(text);
    return tag && tag->isEvent();
}

// A cursor over the text after the tag. Strict mode follows the command grammar; lenient mode
// takes what servers are known to send.
class Scanner
{
public:
    Scanner(std::string_view line, std::size_t start, bool strict)
        : m_line(line), m_pos(start), m_strict(strict)
    {}

    std::size_t pos() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_line.size(); }
    // Past the end this returns NUL, which none of the character tests accept, so loops stop there
    // without separate bounds checks.
    char peek() const { return atEnd() ? '\0' : m_line[m_pos]; }

    // The column is captured when the throw happens, so callers rewind m_pos first when the error
    // should point at a token's start.
    [[noreturn]] void fail(int code, std::string detail) const { throw Failure{code, m_pos, std::move(detail)}; }

    void skipSpaces()
    {
        while (peek() == ' ')
            ++m_pos;
    }

    // A name: a letter and then letters or digits; with dots, a dotted name of such parts.
    std::string name(bool dotted)
    {
        // Each part must start with a letter: "a.b1" reads whole, while "a.1" fails at the 1 and
        // "a." fails at the end; without dots, "a.b" reads only "a".
        const std::size_t start = m_pos;
        for (;;) {
            if (!isLetter(peek()))
                fail(error_code::protocolError, "a name starting with a letter");
            while (isLetter(peek()) || isDigit(peek()))
                ++m_pos;
            if (!dotted || peek() != '.')
                break;
            ++m_pos;
        }
        return std::string(m_line.substr(start, m_pos - start));
    }

    // "(" already read: values up to and including ")". In strict mode only numbers may stand in
    // a property's list, so `depth` is 1 for a command's own arguments and 2 inside a property.
    std::vector<Value> list(int depth)
    {
        std::vector<Value> values;
        skipSpaces();
        // An empty list such as "()" or "( )" returns no values; otherwise a value must follow
        // every comma, so "(1,)" fails inside value().
        if (peek() == ')') {
            ++m_pos;
            return values;
        }
        for (;;) {
            skipSpaces();
            values.push_back(value(depth));
            skipSpaces();
            if (peek() == ')') {
                ++m_pos;
                return values;
            }
            if (peek() != ',')
                fail(error_code::incorrectArguments, "\",\" or \")\"");
            ++m_pos;
        }
    }

    // Values separated by commas up to the end of the line: the data of a reply.
    std::vector<Value> sequence()
    {
        // Unlike list(), there is no closing parenthesis and no empty form: a "#" with nothing
        // after it still reads one value and fails.
        std::vector<Value> values;
        for (;;) {
            skipSpaces();
            values.push_back(value(1));
            skipSpaces();
            if (atEnd())
                return values;
            if (peek() != ',')
                fail(error_code::protocolError, "\",\" or the end of the line");
            ++m_pos;
        }
    }

    bool consume(char c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    Value value(int depth)
    {
        const char c = peek();
        // In strict mode any value inside a property, even a string or a word, is refused before
        // its kind is examined.
        if (m_strict && depth > 1 && !isNumberStart(c))
            fail(error_code::incorrectArguments, "a number in a property");
        if (c == '"')
            return quoted();
        if (isNumberStart(c))
            return number();
        if (!isLetter(c))
            fail(error_code::incorrectArguments, "an argument");
        const std::size_t start = m_pos;
        // Names are read dotted, so A.B is one token; whether it stands alone or opens an item is
        // decided by looking for "(".
        std::string text = name(true);
        const std::size_t afterName = m_pos;
        // Spaces between a name and "(" are allowed, so "X (1)" is an item; if no "(" follows, the
        // skipped spaces are given back by resetting to afterName.
        skipSpaces();
        if (peek() == '(') {
            // An item is opened only while the current depth is below maxNesting: command
            // arguments are depth 1, so PtMeas(X(1)) reaches 2, and lists nest at most 8 deep.
            if (depth >= LineParser::maxNesting)
                fail(error_code::protocolError, "less deeply nested items");
            ++m_pos;
            return Value::item(std::move(text), list(depth + 1));
        }
        m_pos = afterName;
        // In a command, a dotted word without "(" is a property name missing its arguments; the
        // error points back at the name's first character.
        if (m_strict && text.find('.') != std::string::npos) {
            m_pos = start;
            fail(error_code::incorrectArguments, "\"(\" after a property name");
        }
        if (isEventTagText(text))
            return Value::eventTag(std::move(text));
        return Value::word(std::move(text));
    }

private:
    Value quoted()
    {
        // A string ends at the next quote and no escapes are read, so a string value cannot
        // contain a quote.
        const std::size_t close = m_line.find('"', m_pos + 1);
        if (close == std::string_view::npos)
            fail(error_code::incorrectArguments, "a closing quote");
        std::string text(m_line.substr(m_pos + 1, close - m_pos - 1));
        m_pos = close + 1;
        return Value::string(std::move(text));
    }

    Value number()
    {
        const std::size_t start = m_pos;
        // Takes the longest run of number characters and lets Number::parse judge it, so "1-2" or
        // "1.2.3" is one token that fails as a whole, with the error at its start.
        while (isNumberChar(peek()))
            ++m_pos;
        const auto parsed = Number::parse(m_line.substr(start, m_pos - start));
        if (!parsed) {
            m_pos = start;
            fail(error_code::badArgument, "a number");
        }
        return Value::numberValue(*parsed);
    }

    std::string_view m_line;
    std::size_t m_pos;
    bool m_strict;
};

// The checks every line passes before its tag is read; a line that fails them is no transaction.
void checkCharacters(std::string_view line)
{
    // Length is checked before characters, and the reported column is the limit itself, 65536.
    if (line.size() > LineParser::maxLineLength)
        throw Failure{error_code::protocolError, LineParser::maxLineLength, "at most 65536 characters"};
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        // Tabs, control characters and bytes outside printable ASCII fail at the first offending
        // column; this runs before the tag is read, so such a line never carries a tag.
        if (c < 32 || c > 126)
            throw Failure{error_code::illegalCharacter, i, "a character from 32 to 126"};
    }
}

LineError toLineError(const Failure &failure, std::optional<Tag> tag, std::string_view source)
{
    // The failure's code becomes a full report through ErrorReport::standard, with source as its
    // Source field.
    return {tag, ErrorReport::standard(failure.code, std::string(source)), failure.column, failure.detail};
}

// Columns 1-6: the tag and the space after it.
Tag readTag(std::string_view line, bool allowUnsolicited)
{
    // substr clamps on short lines, so a line under five characters gives Tag::parse fewer
    // characters instead of reading past the end.
    const auto tag = Tag::parse(line.substr(0, 5));
    // Commands pass false, so E0000 is an illegal tag on a command line but accepted on a
    // response.
    if (!tag || (tag->isUnsolicited() && !allowUnsolicited))
        throw Failure{error_code::illegalTag, 0, "a tag 00001-99999 or E0001-E9999"};
    return *tag;
}

ErrorReport errorFields(const std::vector<Value> &args, const Scanner &scanner)
{
    // The range test runs before the int conversion, so the cast never sees an out-of-range value;
    // 2 and 1001.0 pass, while 2.5 and -1 fail.
    const auto integer = [](const Value &value, int max) {
        return value.kind == Value::Kind::Number && value.number >= 0 && value.number <= max
            && value.number == double(int(value.number));
    };
    // The source may be a quoted string or a bare word, following the lenient reading of replies,
    // but the text must be quoted.
    if (args.size() != 4 || !integer(args[0], 9) || !integer(args[1], 9999)
        || (args[2].kind != Value::Kind::String && args[2].kind != Value::Kind::Word)
        || args[3].kind != Value::Kind::String)
        scanner.fail(error_code::protocolError, "Error(class, code, source, text)");
    return {int(args[0].number), int(args[1].number), args[2].text, args[3].text};
}

} // namespace

std::variant<Command, LineError> LineParser::parseCommand(std::string_view line)
{
    std::optional<Tag> tag;
    // Until the name is read, errors name the parser as their source; after that they name the
    // command, so a bad argument in PtMeas(...) has source PtMeas.
    std::string source(lineSource);
    try {
        checkCharacters(line);
        // tag is set only after readTag succeeds, so character and tag failures carry no tag, and
        // such lines are answered under E0000.
        tag = readTag(line, false);
        if (line.size() < 6 || line[5] != ' ')
            throw Failure{error_code::noSpaceAtPos6, 5, "a space"};
        Scanner scanner(line, 6, true);
        // A command name is a plain name without dots, and its arguments are read at depth 1.
        Command command{*tag, scanner.name(false), {}};
        source = command.name;
        scanner.skipSpaces();
        if (!scanner.consume('('))
            scanner.fail(error_code::protocolError, "\"(\"");
        command.args = scanner.list(1);
        if (!scanner.atEnd())
            scanner.fail(error_code::protocolError, "the end of the line after \")\"");
        // A fast-queue command overtakes the queue, so its tag must say so, and only it may.
        if (tag->isEvent() != Command::isFastQueue(command.name))
            throw Failure{error_code::protocolError, 0, tag->isEvent() ? "a command tag" : "an event tag"};
        return command;
    } catch (const Failure &failure) {
        return toLineError(failure, tag, source);
    }
}

std::variant<Response, LineError> LineParser::parseResponse(std::string_view line)
{
    std::optional<Tag> tag;
    try {
        checkCharacters(line);
        tag = readTag(line, true);
        // A response needs at least seven characters, because its kind character sits at index 6.
        if (line.size() < 7 || line[5] != ' ')
            throw Failure{error_code::noSpaceAtPos6, 5, "a space"};
        // Scanning starts after the kind character, in lenient mode, so property lists may hold
        // any value.
        Scanner scanner(line, 7, false);
        // Kind starts as Ack, and every branch that returns overwrites it.
        Response response{*tag, Response::Kind::Ack, {}, {}};
        switch (line[6]) {
        case '&':
        case '%':
            response.kind = line[6] == '&' ? Response::Kind::Ack : Response::Kind::Done;
            // Only spaces may follow "&" or "%"; trailing spaces are tolerated, and anything else
            // is a protocol error.
            scanner.skipSpaces();
            if (!scanner.atEnd())
                scanner.fail(error_code::protocolError, "the end of the line");
            return response;
        case '#':
            response.kind = Response::Kind::Data;
            response.data = scanner.sequence();
            return response;
        case '!': {
            response.kind = Response::Kind::Error;
            const std::vector<Value> items = scanner.sequence();
            // An error line must hold exactly one item named Error; errorFields then checks its
            // four fields and reports a failure at the scanner's position, the end of the line.
            if (items.size() != 1 || !items.front().isItem("Error"))
                scanner.fail(error_code::protocolError, "Error(...)");
            response.error = errorFields(items.front().args, scanner);
            return response;
        }
        default:
            // Column 6 points at the unknown kind character.
            throw Failure{error_code::protocolError, 6, "&, %, # or !"};
        }
    } catch (const Failure &failure) {
        // Responses always name the parser as the source, because no command name is involved.
        return toLineError(failure, tag, lineSource);
    }
}

} // namespace quorvane::ipp

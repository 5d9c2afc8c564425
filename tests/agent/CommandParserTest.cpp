/*
 * Checks how CommandParser splits a command line into positional arguments and slash-named
 * parameters. A table of texts lists the arguments, key/value pairs and success flag each text
 * must yield. Single tests then cover re-parsing, lookups by position or name, case-blind name
 * matching, reading a value as yes or no, and the length limit. Every test either builds a fresh
 * parser or checks that a parse replaces the previous result. parametersOf cross-checks the
 * positional and by-name lookups against each stored entry, so every table row also exercises both
 * lookup paths.
 */
#include "agent/CommandParser.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace quorvane;

namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// One row of the parse table. The arguments and parameters are what the parser must hold after
// parse returns result, failures included: entries scanned before the error stay, and nothing
// after it is stored.
struct ParseCase {
    const char *name;
    QString text;
    QStringList arguments;
    Pairs parameters;
    bool result;
};

// gtest finds this PrintTo by argument lookup and uses it in failure output, so a case shows by
// its name rather than as raw bytes.
void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }

// The stored parameters in order, after checking that position and key (in lower case too)
// address the same entry.
Pairs parametersOf(const CommandParser &p)
{
    Pairs pairs;
    // Positions count from 1: the counter is bumped before the first lookup, so the first stored
    // pair must be parameter(1).
    int32_t position = 0;
    for (const auto &[key, value] : p.parameters()) {
        ++position;
        EXPECT_EQ(p.parameter(position), value) << key.toStdString();
        // Keys come back in upper case (the table expects NOREPORT for /noreport), so finding the
        // value by the lowered key shows that name lookup ignores case.
        EXPECT_EQ(p.parameter(key.toLower()), value) << key.toStdString();
        pairs.emplace_back(key, value);
    }
    return pairs;
}

class ParseTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, StoresWhatTheScannerAccepts)
{
    const ParseCase &c = GetParam();
    CommandParser p;
    // The flag and the stored entries are checked separately, so a failing row still pins down
    // exactly what was kept before the error.
    EXPECT_EQ(p.parse(c.text), c.result);
    EXPECT_EQ(p.arguments(), c.arguments);
    EXPECT_EQ(parametersOf(p), c.parameters);
}

// A one-character string holding a double quote, joined into the table texts so the quoting cases
// read without escape sequences.
const QString Q = QStringLiteral("\"");

// Read together, the rows show these rules. Only a blank separates tokens; a tab stays inside the
// argument. A slash glued to an argument still starts a switch. A slash right after a bare name
// fails, but one after a value starts the next switch. Inside quotes a slash escapes the next
// character, so /" gives a quote and // a slash. A quote or '=' anywhere outside those places
// fails. A name repeated in any case fails and keeps the first value.
INSTANTIATE_TEST_SUITE_P(CommandParser, ParseTable, testing::Values(
    ParseCase{"SwitchAfterBlank", "CIRCLE /NOREPORT", {"CIRCLE"}, {{"NOREPORT", ""}}, true},
    ParseCase{"SwitchGluedLowerCase", "CIRCLE/noreport", {"CIRCLE"}, {{"NOREPORT", ""}}, true},
    ParseCase{"ValueThenSwitch", "PLANE /A=1 /B", {"PLANE"}, {{"A", "1"}, {"B", ""}}, true},
    ParseCase{"ValueGluedToSwitch", "PLANE /A=1/B", {"PLANE"}, {{"A", "1"}, {"B", ""}}, true},
    ParseCase{"TwoSwitches", "PLANE /A /B", {"PLANE"}, {{"A", ""}, {"B", ""}}, true},
    ParseCase{"SlashDirectlyAfterName", "PLANE /A/B", {"PLANE"}, {}, false},
    ParseCase{"QuotedValue", "/N=" + Q + "x y" + Q + " LINE", {"LINE"}, {{"N", "x y"}}, true},
    ParseCase{"EscapedQuoteInArgument", Q + "a/" + Q + "b" + Q, {"a" + Q + "b"}, {}, true},
    ParseCase{"EqualsAfterArgument", "A =B", {"A"}, {}, false},
    ParseCase{"Empty", "", {}, {}, true},
    ParseCase{"OnlyBlanks", "    ", {}, {}, true},
    ParseCase{"TabIsOrdinary", "CIRCLE\t/X", {"CIRCLE\t"}, {{"X", ""}}, true},
    ParseCase{"DuplicateSwitchAnyCase", "/NOREPORT /noreport", {}, {{"NOREPORT", ""}}, false},
    ParseCase{"DuplicateValueKey", "/A=1 /a=2 LINE", {}, {{"A", "1"}}, false},
    ParseCase{"DuplicateQuotedValue", "/A=1 /A=" + Q + "2" + Q, {}, {{"A", "1"}}, false},
    ParseCase{"EmptyValueAtEnd", "CIRCLE /X=", {"CIRCLE"}, {{"X", ""}}, true},
    ParseCase{"EmptyValueThenArgument", "CIRCLE /X= 5", {"CIRCLE", "5"}, {{"X", ""}}, true},
    ParseCase{"EmptyValueThenSwitch", "/X=/Y", {}, {{"X", ""}, {"Y", ""}}, true},
    ParseCase{"ValueKeepsCase", "/x=Abc", {}, {{"X", "Abc"}}, true},
    ParseCase{"UnclosedQuote", "CIRCLE " + Q + "open", {"CIRCLE"}, {}, false},
    ParseCase{"UnclosedQuoteAfterEscape", Q + "open/", {}, {}, false},
    ParseCase{"UnclosedQuotedValue", "/N=" + Q + "x", {}, {}, false},
    ParseCase{"QuotedBlanksAndEquals", Q + "a = b" + Q + " c", {"a = b", "c"}, {}, true},
    ParseCase{"QuotedEmptyArgument", Q + Q, {""}, {}, true},
    ParseCase{"EscapedSlash", Q + "a//b" + Q, {"a/b"}, {}, true},
    ParseCase{"QuoteInsideArgument", "ab" + Q + "c", {}, {}, false},
    ParseCase{"QuoteInsideName", "/A" + Q, {}, {}, false},
    ParseCase{"QuoteAfterValue", "/A=1" + Q, {}, {}, false},
    ParseCase{"EqualsInValue", "/A=1=2", {}, {}, false},
    ParseCase{"EqualsTwice", "/A==1", {}, {}, false},
    ParseCase{"EqualsFirst", "=CIRCLE", {}, {}, false},
    ParseCase{"EmptyName", "CIRCLE / X", {"CIRCLE"}, {}, false},
    ParseCase{"EmptyNameBeforeEquals", "/=1", {}, {}, false},
    ParseCase{"LoneSlashAtEnd", "CIRCLE /", {"CIRCLE"}, {}, false},
    ParseCase{"SwitchBeforeArgument", "/NOREPORT CIRCLE", {"CIRCLE"}, {{"NOREPORT", ""}}, true},
    ParseCase{"SwitchAtEnd", "CIRCLE /Y", {"CIRCLE"}, {{"Y", ""}}, true}
), [](const testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

TEST(CommandParser, ParseEmptiesThePreviousResult)
{
    CommandParser p;
    // The second parse must drop both the argument and the parameter of the first; only LINE
    // remains.
    ASSERT_TRUE(p.parse("CIRCLE /A=1"));
    ASSERT_TRUE(p.parse("LINE"));
    EXPECT_EQ(p.arguments(), QStringList{"LINE"});
    EXPECT_EQ(p.parameterCount(), 0);
    EXPECT_FALSE(p.parameterExists("A"));
    // A key that repeats only across two parses is not a duplicate.
    EXPECT_TRUE(p.parse("/A=2"));
    EXPECT_EQ(p.parameter("a"), "2");
}

TEST(CommandParser, LookupsOfAbsentEntriesAreEmpty)
{
    CommandParser p;
    ASSERT_TRUE(p.parse("/NOREPORT CIRCLE /N=7"));
    // The switch before CIRCLE does not count among the arguments, so CIRCLE is argument 1.
    EXPECT_EQ(p.argument(1), "CIRCLE");
    // Position 0, one past the end, a negative, a numeric text, Empty, Null and a real too large
    // for an index all give an empty string instead of an error.
    for (const Variant &missing : {Variant(0), Variant(2), Variant(-1), Variant("1"), Variant(),
                                   Variant::null(), Variant(1e12)})
        EXPECT_EQ(p.argument(missing), "") << debugText(missing).toStdString();

    // Parameters keep text order, NOREPORT 1 and N 2, whether the position arrives as a 32-bit,
    // 16-bit or real number.
    EXPECT_EQ(p.parameter(2), "7");
    EXPECT_EQ(p.parameter(int16_t(2)), "7");
    EXPECT_EQ(p.parameter(1.6), "7") << "a real position rounds as an index does";
    EXPECT_EQ(p.parameter("n"), "7");
    EXPECT_TRUE(p.parameterExists("noReport"));
    EXPECT_TRUE(p.parameterExists(1));
    // NO is a name lookup that misses even though it begins NOREPORT, so names must match whole.
    // An empty name matches nothing.
    for (const Variant &missing : {Variant(0), Variant(3), Variant("NO"), Variant(""), Variant(),
                                   Variant(1e12)}) {
        EXPECT_EQ(p.parameter(missing), "") << debugText(missing).toStdString();
        EXPECT_FALSE(p.parameterExists(missing)) << debugText(missing).toStdString();
    }
}

// Every spelling of a name that differs only in case finds the parameter, also for letters
// whose upper and lower case do not map back onto each other, and names holding unpaired
// surrogates.
TEST(CommandParser, EverySpellingOfANameFindsIt)
{
    const QString names[] = {
        QStringLiteral("\u03F4"),         // GREEK CAPITAL THETA SYMBOL: lower θ, whose upper is Θ
        QStringLiteral("\u212A"),         // KELVIN SIGN: lower k
        QStringLiteral("\u0130x"),        // capital I with dot: lower i
        QStringLiteral("\u0131"),         // dotless i: upper I
        QStringLiteral("\u017F"),         // long s: upper S
        QStringLiteral("\u00DF"),         // sharp s: upper SS
        QStringLiteral("\u1E9E"),         // capital sharp s
        QStringLiteral("\u00B5"),         // micro sign: upper Μ
        QStringLiteral("\u03C2"),         // final sigma
        QStringLiteral("\u2126"),         // OHM SIGN
        QString::fromUtf16(u"\U00010400"), // a letter outside the BMP
        QString(QChar(0xD800)) + u'a',    // unpaired surrogates
        u'b' + QString(QChar(0xDC00)),
    };
    for (const QString &name : names) {
        // Each name is written as given, upper cased and lower cased. Every written form must be
        // found by every other form, the case-folded one and the lowered stored key included, so
        // matching cannot rest on one case mapping that these letters break.
        for (const QString &written : {name, name.toUpper(), name.toLower()}) {
            CommandParser p;
            // /name=1 must parse for every spelling, unpaired surrogates included, or the lookups
            // below would have nothing to find.
            ASSERT_TRUE(p.parse(u'/' + written + QStringLiteral("=1"))) << written.toStdString();
            for (const QString &asked : {name, name.toUpper(), name.toLower(), name.toCaseFolded(),
                                         p.parameters().front().key.toLower()}) {
                EXPECT_TRUE(p.parameterExists(asked)) << written.toStdString() << " by " << asked.toStdString();
                EXPECT_EQ(p.parameter(asked), "1") << written.toStdString() << " by " << asked.toStdString();
            }
            // And a second spelling of the same name is a repetition.
            EXPECT_FALSE(p.parse(u'/' + written + QStringLiteral("=1 /") + name.toLower() + QStringLiteral("=2")))
                << written.toStdString();
        }
    }
}

struct TestCase {
    const char *value;
    bool expected;
};

class ParameterTestTable : public testing::TestWithParam<TestCase> {};

TEST_P(ParameterTestTable, ReadsTheValueAsYesOrNo)
{
    CommandParser p;
    // The row's value is glued onto /K=, so the empty row yields the empty-value form /K=.
    ASSERT_TRUE(p.parse(QStringLiteral("/K=%1").arg(QString::fromUtf8(GetParam().value))));
    EXPECT_EQ(p.parameterTest("k"), GetParam().expected);
}

// Only yes, YES, y, t, True and 1 read as true. Here 2, -1, on, no, 0, the empty value and yess
// read as false, so the whole value must match, not a prefix of it.
INSTANTIATE_TEST_SUITE_P(CommandParser, ParameterTestTable, testing::Values(
    TestCase{"yes", true}, TestCase{"YES", true}, TestCase{"y", true}, TestCase{"t", true},
    TestCase{"True", true}, TestCase{"1", true},
    TestCase{"2", false}, TestCase{"on", false}, TestCase{"no", false}, TestCase{"0", false},
    TestCase{"", false}, TestCase{"yess", false}, TestCase{"-1", false}));

TEST(CommandParser, ParameterTestOfAnAbsentKeyIsFalse)
{
    CommandParser p;
    ASSERT_TRUE(p.parse("CIRCLE /NOREPORT"));
    // An absent key and a bare switch both read as false, so parameterTest cannot tell a missing
    // switch from a present one; parameterExists can.
    EXPECT_FALSE(p.parameterTest("MISSING"));
    EXPECT_FALSE(p.parameterTest("NOREPORT")) << "a bare switch has an empty value";
}

TEST(CommandParser, TextAtTheLengthLimitParses)
{
    QString text = QStringLiteral("CIRCLE /NOREPORT ");
    // The prefix is 17 characters, so MaxLength-18 blanks plus X make the text exactly MaxLength
    // long, with X as its last character.
    text += QString(CommandParser::MaxLength - text.size() - 1, u' ') + u'X';
    ASSERT_EQ(text.size(), CommandParser::MaxLength);
    CommandParser p;
    EXPECT_TRUE(p.parse(text));
    EXPECT_EQ(p.arguments(), (QStringList{"CIRCLE", "X"}));
}

TEST(CommandParser, LongerTextKeepsWhatCameBeforeTheLimitAndFails)
{
    // One character more: the last argument is pending when the scan stops, and is dropped.
    QString text = QStringLiteral("CIRCLE /NOREPORT ");
    // The same padding ending in XY runs one character past MaxLength, so the scan stops with XY
    // unfinished. CIRCLE and NOREPORT were complete by then and survive.
    text += QString(CommandParser::MaxLength - text.size() - 1, u' ') + QStringLiteral("XY");
    CommandParser p;
    EXPECT_FALSE(p.parse(text));
    EXPECT_EQ(p.argument(1), "CIRCLE");
    EXPECT_TRUE(p.parameterExists("NOREPORT"));
    EXPECT_EQ(p.argumentCount(), 1);

    // A text far over the limit made only of blanks also fails and stores nothing, so the failure
    // comes from length alone, not from any token.
    EXPECT_FALSE(p.parse(QString(40000, u' ')));
    EXPECT_EQ(p.argumentCount() + p.parameterCount(), 0);
}

} // namespace

#include "windows/KeyPadEntry.h"

#include "automation/NumberLocale.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// A key sequence: digits, "." the separator, "s" sign, "<" Del, "c" Clear, "E" Enter, "X" Cancel.
void press(KeyPadEntry &entry, const std::string &keys)
{
    // Characters outside the key alphabet are skipped, so a case string must use only these keys.
    for (const char k : keys) {
        if (k >= '0' && k <= '9')
            entry.digit(k - '0');
        else if (k == '.')
            entry.decimalPoint();
        else if (k == 's')
            entry.sign();
        else if (k == '<')
            entry.del();
        else if (k == 'c')
            entry.clear();
        else if (k == 'E')
            entry.enter();
        else if (k == 'X')
            entry.cancel();
    }
}

struct Case {
    const char *name;
    const char *keys;
    bool integerOnly;
    const char *initial;
    const char *text;
    double value;
};

class KeyPadKeys : public ::testing::TestWithParam<Case> {};

TEST_P(KeyPadKeys, EntryAndResult)
{
    const Case c = GetParam();
    const NumberLocale::Scope locale(NumberLocale(QChar(u'.'), QChar(u',')));
    KeyPadEntry entry;
    entry.start(c.integerOnly, false, QString::fromLatin1(c.initial), u'.');
    press(entry, c.keys);
    EXPECT_EQ(entry.text(), QString::fromLatin1(c.text));
    EXPECT_DOUBLE_EQ(c.integerOnly ? entry.toLong() : entry.toDouble(), c.value);
}

// Notable rows: "00" collapses to "0", Cancel restores the initial text or else "0", a lone minus
// reads as 0, and a value too large for a long gives 0 from toLong.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyPadKeys,
    ::testing::Values(Case{"ZeroZeroStaysZero", "00E", false, "", "0", 0}, Case{"LeadingZero", "05E", false, "", "05", 5},
                      Case{"SecondPointIgnored", "1.2.5E", false, "", "1.25", 1.25},
                      Case{"SignTwiceRemovesIt", "s5sE", false, "", "5", 5},
                      Case{"LoneMinusIsZero", "sE", false, "", "-", 0},
                      Case{"CancelGivesInitial", "123X", false, "7.5", "7.5", 7.5},
                      Case{"CancelWithoutInitial", "123X", false, "", "0", 0},
                      Case{"DelOnEmpty", "<", false, "", "", 0}, Case{"EnterOnEmpty", "E", false, "", "0", 0},
                      Case{"ClearThenDigits", "12c3E", false, "", "3", 3},
                      Case{"IntegerRefusesPoint", "2.5E", true, "", "25", 25},
                      Case{"TooLargeForLong", "99999999999E", true, "", "99999999999", 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(KeyPadEntry, LongRoundsHalvesToEven)
{
    const NumberLocale::Scope locale(NumberLocale(QChar(u'.'), QChar(u',')));
    // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2.
    for (const auto &[keys, expected] : {std::pair{"2.5", 2}, std::pair{"3.5", 4}, std::pair{"s2.5", -2}}) {
        KeyPadEntry entry;
        entry.start(false, false, QString(), u'.');
        press(entry, keys);
        EXPECT_EQ(entry.toLong(), expected) << keys;
    }
}

TEST(KeyPadEntry, SecureShowsStarsAndUnsignedRefusesSign)
{
    KeyPadEntry entry;
    // The sign key is refused and "." inserts the separator given here, ","; shown(true) gives one
    // star per character, four for "12,3".
    entry.start(false, true, QString(), u',');
    press(entry, "s12.3");
    EXPECT_EQ(entry.text(), u"12,3");
    EXPECT_EQ(entry.shown(true), u"****");
}

} // namespace
} // namespace quorvane

/*
 * Tests Tag, the five-character label of each line: 00001 to 99999 for commands and E0001 to E9999
 * for events, with E0000 accepted when parsed and marked unsolicited. parse refuses any other
 * text, and the number factories throw std::out_of_range outside their kind's range. next() counts
 * on within the kind, wrapping to 1.
 */
#include "ipp/Tag.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quorvane::ipp {
namespace {

TEST(IppTag, ParsesOnlyFiveCharacterTagsOfEitherKind)
{
    struct Case
    {
        const char *text;
        bool valid;
        Tag::Kind kind;
        int number;
    };
    const Case cases[] = {
        {"00001", true, Tag::Kind::Command, 1},
        {"99999", true, Tag::Kind::Command, 99999},
        {"E0001", true, Tag::Kind::Event, 1},
        {"E9999", true, Tag::Kind::Event, 9999},
        {"E0000", true, Tag::Kind::Event, 0}, // legal on the server's side only
        {"00000", false, {}, 0},
        {"20", false, {}, 0},
        {"A4711", false, {}, 0},
        {"E20", false, {}, 0},
        {"e0001", false, {}, 0},
        {"E00001", false, {}, 0},
        {"0001 ", false, {}, 0},
        {"-0001", false, {}, 0},
        {"", false, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto tag = Tag::parse(c.text);
        ASSERT_EQ(tag.has_value(), c.valid);
        if (!tag)
            continue;
        EXPECT_EQ(tag->kind(), c.kind);
        EXPECT_EQ(tag->number(), c.number);
        // text() gives back exactly what was parsed, leading zeros included.
        EXPECT_EQ(tag->text(), c.text);
    }
    EXPECT_TRUE(Tag::parse("E0000")->isUnsolicited());
    EXPECT_FALSE(Tag::parse("00001")->isUnsolicited());
}

TEST(IppTag, NextWrapsWithinItsKindAndNeverHandsOutE0000)
{
    EXPECT_EQ(Tag::command(41).next(), Tag::command(42));
    EXPECT_EQ(Tag::command(99999).next(), Tag::command(1));
    EXPECT_EQ(Tag::event(9999).next(), Tag::event(1));
    // The unsolicited tag E0000 steps to E0001, so next() never produces it.
    EXPECT_EQ(Tag::unsolicited().next(), Tag::event(1));
    // Equal numbers of different kinds are different tags.
    EXPECT_NE(Tag::command(5), Tag::event(5));
}

TEST(IppTag, RefusesNumbersOutsideItsKind)
{
    EXPECT_THROW(Tag::command(0), std::out_of_range);
    EXPECT_THROW(Tag::command(100000), std::out_of_range);
    EXPECT_THROW(Tag::event(-1), std::out_of_range);
    EXPECT_THROW(Tag::event(10000), std::out_of_range);
}

} // namespace
} // namespace quorvane::ipp

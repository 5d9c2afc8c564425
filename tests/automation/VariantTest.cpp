/*
 * Checks how Variant converts, compares and formats values, and how VariantArray keeps its bounds;
 * every failed conversion or access is measured as the error number that errorOf yields for the
 * throwing call. The parameterized suites pair one input with either an expected result or an
 * error number. Each installs a NumberLocale::Scope, whose first character is the decimal
 * separator and whose second is the grouping separator, so parsing and formatting of text do not
 * depend on the machine's locale. The array tests cover one and two dimensions, resizing,
 * appending and copying on assignment.
 */
#include "AutomationTesting.h"
#include "automation/AutomationError.h"
#include "automation/NumberLocale.h"
#include "automation/Variant.h"
#include "automation/VariantArray.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::errorOf;


TEST(Variant, TypesOfConstruction)
{
    EXPECT_EQ(Variant().type(), VarType::Empty);
    EXPECT_EQ(Variant::null().type(), VarType::Null);
    EXPECT_EQ(Variant::missing().type(), VarType::Missing);
    EXPECT_EQ(Variant(true).type(), VarType::Boolean);
    EXPECT_EQ(Variant(int16_t(1)).type(), VarType::Int16);
    EXPECT_EQ(Variant(1).type(), VarType::Int32);
    EXPECT_EQ(Variant(1.0f).type(), VarType::Single);
    EXPECT_EQ(Variant(1.0).type(), VarType::Double);
    EXPECT_EQ(Variant("x").type(), VarType::String);
    EXPECT_EQ(Variant::nothing().type(), VarType::Object);
    EXPECT_EQ(Variant(VariantArray{1, 2}).type(), VarType::Array);
}

// True is -1 wherever it becomes a number, and its text is capitalised.
TEST(Variant, BooleansAreMinusOneAsNumbers)
{
    EXPECT_EQ(Variant(true).toInt16(), -1);
    EXPECT_EQ(Variant(true).toInt32(), -1);
    EXPECT_EQ(Variant(true).toDouble(), -1.0);
    EXPECT_EQ(Variant(false).toInt32(), 0);
    EXPECT_EQ(Variant::automationBool(true), -1);
    EXPECT_EQ(Variant(true).toString(), "True");
    EXPECT_EQ(Variant(false).toString(), "False");
}

// An empty out means the conversion must fail with error; error is not read when out is set.
struct BoolCase { Variant in; std::optional<bool> out; int error; };
void PrintTo(const BoolCase &c, std::ostream *os) { *os << debugText(c.in).toStdString(); }
class ToBool : public ::testing::TestWithParam<BoolCase> {};
TEST_P(ToBool, Converts)
{
    const BoolCase &c = GetParam();
    // With '.' as the decimal separator, "0.0" parses as zero and so converts to false.
    NumberLocale::Scope scope(NumberLocale(QChar('.'), QChar(',')));
    if (c.out)
        EXPECT_EQ(c.in.toBool(), *c.out) << debugText(c.in).toStdString();
    else
        EXPECT_EQ(errorOf([&] { c.in.toBool(); }), c.error) << debugText(c.in).toStdString();
}
// Text is read case-insensitively as True/False or as a number, where any nonzero value is true.
// Unparseable or empty text gives 13, Null gives 94, and a Nothing object also gives 13.
INSTANTIATE_TEST_SUITE_P(Cases, ToBool, ::testing::Values(
    BoolCase{Variant(), false, 0}, BoolCase{Variant(0), false, 0}, BoolCase{Variant(-1), true, 0},
    BoolCase{Variant(0.25), true, 0}, BoolCase{Variant("TRUE"), true, 0}, BoolCase{Variant("false"), false, 0},
    BoolCase{Variant("2"), true, 0}, BoolCase{Variant("0"), false, 0}, BoolCase{Variant("0.0"), false, 0},
    BoolCase{Variant("yes"), std::nullopt, 13}, BoolCase{Variant(""), std::nullopt, 13},
    BoolCase{Variant::null(), std::nullopt, 94}, BoolCase{Variant::nothing(), std::nullopt, 13}));

// An error of 0 means the conversion must succeed and equal out.
struct IntCase { Variant in; int32_t out; int error; };
void PrintTo(const IntCase &c, std::ostream *os) { *os << debugText(c.in).toStdString(); }
class ToInt16 : public ::testing::TestWithParam<IntCase> {};
TEST_P(ToInt16, RoundsHalfEvenAndChecksRange)
{
    const IntCase &c = GetParam();
    // Here ',' is the decimal separator and '.' the grouping separator, so "2,5" is 2.5 and
    // "1.234" is 1234.
    NumberLocale::Scope scope(NumberLocale(QChar(','), QChar('.')));
    if (c.error == 0)
        EXPECT_EQ(c.in.toInt16(), c.out) << debugText(c.in).toStdString();
    else
        EXPECT_EQ(errorOf([&] { c.in.toInt16(); }), c.error) << debugText(c.in).toStdString();
}
// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2. 40000 is above
// the Int16 maximum of 32767 and gives 6. Empty converts to 0.
INSTANTIATE_TEST_SUITE_P(Cases, ToInt16, ::testing::Values(
    IntCase{Variant(2.5), 2, 0}, IntCase{Variant(3.5), 4, 0}, IntCase{Variant(-2.5f), -2, 0},
    IntCase{Variant("2,5"), 2, 0}, IntCase{Variant("1.234"), 1234, 0}, IntCase{Variant(), 0, 0},
    IntCase{Variant(40000), 0, 6}, IntCase{Variant("40000"), 0, 6}, IntCase{Variant("x"), 0, 13},
    IntCase{Variant::null(), 0, 94}, IntCase{Variant(VariantArray{}), 0, 13}));

TEST(Variant, TextToNumberUsesTheLocale)
{
    {
        NumberLocale::Scope scope(NumberLocale(QChar(','), QChar('.')));
        EXPECT_DOUBLE_EQ(Variant("10,2").toDouble(), 10.2);
        // The grouping '.' is skipped, so "10.2" reads as 102.
        EXPECT_DOUBLE_EQ(Variant("10.2").toDouble(), 102);
        EXPECT_EQ(Variant(10.25).toString(), "10,25");
        EXPECT_EQ(Variant(0.5f).toString(), "0,5");
    }
    NumberLocale::Scope scope(NumberLocale(QChar('.'), QChar(',')));
    EXPECT_DOUBLE_EQ(Variant("10.2").toDouble(), 10.2);
    EXPECT_EQ(Variant(10.25).toString(), "10.25");
    EXPECT_EQ(errorOf([] { Variant("ten").toDouble(); }), 13);
    EXPECT_EQ(errorOf([] { Variant::null().toString(); }), 94);
    // 1e40 lies outside float's range, which is an overflow (6).
    EXPECT_EQ(errorOf([] { Variant(1e40).toSingle(); }), 6);
}

TEST(Variant, ConvertedToKeepsOrChangesType)
{
    EXPECT_EQ(Variant("5").convertedTo(VarType::Int16), Variant(int16_t(5)));
    EXPECT_EQ(Variant(true).convertedTo(VarType::Int32), Variant(-1));
    // No locale scope is set here, so only the length of "1.5" or "1,5" is checked.
    EXPECT_EQ(Variant(1.5).convertedTo(VarType::String).toString().size(), 3);
    EXPECT_EQ(Variant(7).convertedTo(VarType::Int32), Variant(7));
    EXPECT_EQ(errorOf([] { Variant(7).convertedTo(VarType::Object); }), 13);
}

TEST(Variant, EqualityIsStrict)
{
    EXPECT_EQ(Variant(1), Variant(1));
    // Equality requires the same type as well as the same value.
    EXPECT_NE(Variant(1), Variant(int16_t(1)));
    EXPECT_NE(Variant(1), Variant(1.0));
    EXPECT_EQ(Variant("a"), Variant("a"));
    EXPECT_NE(Variant("a"), Variant("A"));
    EXPECT_EQ(Variant(VariantArray{1, "x"}), Variant(VariantArray{1, "x"}));
    EXPECT_NE(Variant(VariantArray{1, "x"}), Variant(VariantArray{1, "y"}));
}

TEST(VariantArray, OneDimensionWithBounds)
{
    // Three elements starting at index 1, so valid indexes are 1 to 3.
    VariantArray a = VariantArray::oneDimensional(3, 1);
    EXPECT_EQ(a.lowerBound(), 1);
    EXPECT_EQ(a.upperBound(), 3);
    a.at(3) = "last";
    EXPECT_EQ(a.at(3).toString(), "last");
    EXPECT_EQ(errorOf([&] { a.at(0); }), 9);
    EXPECT_EQ(errorOf([&] { a.at(4); }), 9);
    // Two indexes on a one-dimensional array, or asking for dimension 2, are both out of range
    // (9).
    EXPECT_EQ(errorOf([&] { a.at(1, 1); }), 9);
    EXPECT_EQ(errorOf([&] { a.lowerBound(2); }), 9);
    // Resizing keeps the existing elements and moves only the upper bound.
    a.resize(5);
    EXPECT_EQ(a.upperBound(), 5);
    EXPECT_EQ(a.at(3).toString(), "last");
    a.append(9);
    EXPECT_EQ(a.upperBound(), 6);

    // Bounds 0 and -1 describe an array with no elements.
    const VariantArray empty;
    EXPECT_EQ(empty.lowerBound(), 0);
    EXPECT_EQ(empty.upperBound(), -1);
}

TEST(VariantArray, TwoDimensionsIndexedIndependently)
{
    // Rows 0 to 1 and columns 1 to 3, each with its own bounds.
    VariantArray a = VariantArray::twoDimensional(2, 3, 0, 1);
    EXPECT_EQ(a.dimensions(), 2);
    EXPECT_EQ(a.upperBound(1), 1);
    EXPECT_EQ(a.lowerBound(2), 1);
    EXPECT_EQ(a.upperBound(2), 3);
    for (int i = 0; i <= 1; ++i)
        for (int j = 1; j <= 3; ++j)
            a.at(i, j) = i * 10 + j;
    EXPECT_EQ(a.at(1, 2).toInt32(), 12);
    EXPECT_EQ(a.at(0, 3).toInt32(), 3);
    EXPECT_EQ(errorOf([&] { a.at(2, 1); }), 9);
    EXPECT_EQ(errorOf([&] { a.at(0, 0); }), 9);
    EXPECT_EQ(errorOf([&] { a.at(0); }), 9);
}

TEST(VariantArray, AssignmentCopiesTheElements)
{
    Variant a(VariantArray{1, 2, 3});
    Variant b = a;
    // Changing b's element must leave a unchanged, because assignment gave b its own elements.
    b.array().at(0) = 100;
    EXPECT_EQ(a.array().at(0).toInt32(), 1);
    EXPECT_EQ(b.array().at(0).toInt32(), 100);
}

} // namespace
} // namespace quorvane

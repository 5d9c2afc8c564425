/*
 * Tests dispatch through test::Counter. Members are found by name without regard to case, and each
 * dispId is a member's 1-based position. A get, put and putRef under one name are separate members
 * with their own ids. By-reference arguments are written back, an omitted optional argument falls
 * back to its default, and errors carry runtime numbers with "_Counter" as their source. The last
 * test checks that putRef stores an object reference that get returns.
 */
#include "AutomationTesting.h"
#include "TestObjects.h"

#include "automation/AutomationError.h"

#include <gtest/gtest.h>

#include <array>

namespace quorvane {
namespace {

using test::errorOf;

using test::Counter;


TEST(Dispatch, MembersFoundByNameWithoutCase)
{
    auto c = std::make_shared<Counter>();
    c->put(u"VALUE", 5);
    EXPECT_EQ(c->get(u"value").toInt32(), 5);
    EXPECT_EQ(c->call(u"add", 2).toInt32(), 7);
    // Call flags may also reach a property get, so "Value" reads the 7 that Add left.
    EXPECT_EQ(c->call(u"Value").toInt32(), 7); // a call may read a property
    EXPECT_EQ(c->typeName(), "_Counter");
}

TEST(Dispatch, IdsArePositionsAndKindsAreSeparateMembers)
{
    Counter c;
    // Ids follow member order. Value's get and put are ids 2 and 3, and Peer's putRef is id 8. An
    // unknown name gives 0, not an error.
    EXPECT_EQ(c.idOfName(u"Add", CallFlags), 1);
    EXPECT_EQ(c.idOfName(u"value", flag(InvokeKind::PropertyGet)), 2);
    EXPECT_EQ(c.idOfName(u"value", flag(InvokeKind::PropertyPut)), 3);
    EXPECT_EQ(c.idOfName(u"Peer", flag(InvokeKind::PropertyPutRef)), 8);
    EXPECT_EQ(c.idOfName(u"Nope", CallFlags), 0);
    ASSERT_EQ(c.members().size(), 9u);
    // Index 3 is the fourth member, whose dispId is 4.
    EXPECT_EQ(c.members()[3].name, "Swap");
    EXPECT_EQ(c.members()[3].dispId, 4);
    EXPECT_TRUE(c.members()[3].params[0].byRef);
}

TEST(Dispatch, ByReferenceArgumentsReachTheCaller)
{
    Counter c;
    std::array<Variant, 2> args{Variant("left"), Variant(2.5)};
    c.invokeByName(u"Swap", CallFlags, args);
    EXPECT_EQ(args[0], Variant(2.5));
    EXPECT_EQ(args[1], Variant("left"));
}

TEST(Dispatch, OptionalArgumentsArriveAsMissing)
{
    Counter c;
    EXPECT_EQ(c.call(u"Greet", "Ann").toString(), "Hello, Ann");
    EXPECT_EQ(c.call(u"Greet", "Ann", "Hi").toString(), "Hi, Ann");
}

struct ErrorCase { const char *what; std::function<void(Counter &)> call; int number; };
void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.what; }
class DispatchErrors : public ::testing::TestWithParam<ErrorCase> {};
// Besides its number, every error must name the object's type as source and carry a description.
TEST_P(DispatchErrors, RaiseTheRuntimeNumbers)
{
    auto c = std::make_shared<Counter>();
    try {
        GetParam().call(*c);
        ADD_FAILURE() << GetParam().what << ": no error";
    } catch (const AutomationError &e) {
        EXPECT_EQ(e.number(), GetParam().number) << GetParam().what;
        EXPECT_EQ(e.source(), "_Counter");
        EXPECT_FALSE(e.description().isEmpty());
    }
}
// 438 is used for a name, id or kind that does not exist, and 450 for a wrong argument count or a
// wrong kind of access on a known name. 13 is a type mismatch. 6 is an overflow, as 3e10 does not
// fit the integer parameter. 51 is an internal failure.
INSTANTIATE_TEST_SUITE_P(Cases, DispatchErrors, ::testing::Values(
    ErrorCase{"unknown member", [](Counter &c) { c.call(u"Missing"); }, 438},
    ErrorCase{"too few arguments", [](Counter &c) { c.call(u"Add"); }, 450},
    ErrorCase{"too many arguments", [](Counter &c) { c.call(u"Add", 1, 2); }, 450},
    ErrorCase{"missing required", [](Counter &c) { c.call(u"Greet"); }, 450},
    ErrorCase{"put on read-only", [](Counter &c) { c.put(u"Name", "x"); }, 450},
    ErrorCase{"put on a method-only name", [](Counter &c) { c.put(u"Add", 1); }, 450},
    ErrorCase{"type mismatch", [](Counter &c) { c.call(u"Add", "many"); }, 13},
    ErrorCase{"overflow", [](Counter &c) { c.call(u"Add", 3e10); }, 6},
    ErrorCase{"internal failure", [](Counter &c) { c.call(u"Fail"); }, 51},
    ErrorCase{"wrong kind by id", [](Counter &c) { c.invoke(1, InvokeKind::PropertyPut, {}); }, 438},
    ErrorCase{"bad id", [](Counter &c) { c.invoke(99, InvokeKind::Method, {}); }, 438}));

TEST(Dispatch, ObjectReferencesByPutRef)
{
    auto a = std::make_shared<Counter>();
    auto b = std::make_shared<Counter>();
    a->putRef(u"Peer", b);
    EXPECT_EQ(a->get(u"Peer").toObject(), b);
    // get returns b itself, so a put through it changes b.
    a->get(u"Peer").toObject()->put(u"Value", 42);
    EXPECT_EQ(b->value, 42);
    a->putRef(u"Peer", nullptr);
    EXPECT_EQ(a->get(u"Peer").toObject(), nullptr);
    // Name has no putRef member, so the call fails with 450.
    EXPECT_EQ(errorOf([&] { a->putRef(u"Name", b); }), 450);
}

} // namespace
} // namespace quorvane

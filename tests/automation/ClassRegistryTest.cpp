/*
 * Tests ClassRegistry. A Registration makes a factory available under an id for as long as it
 * lives, and createObject finds it without regard to case, building a new object on each call. An
 * unknown id, a factory that returns null and a factory that throws all raise error 429. A nested
 * registration of the same id hides the outer one until it is destroyed. A provider added with
 * addProvider answers the same createObject and isRegistered calls until it is removed.
 */
#include "TestObjects.h"

#include "automation/AutomationError.h"
#include "automation/ClassRegistry.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(ClassRegistry, CreatesByNameWithoutCase)
{
    ClassRegistry::Registration reg(QStringLiteral("Test.Counter"), [] { return std::make_shared<test::Counter>(); });
    const DispatchPtr a = createObject(u"test.counter");
    const DispatchPtr b = createObject(u"TEST.COUNTER");
    ASSERT_TRUE(a && b);
    // Each call runs the factory again, so the two objects are distinct.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->typeName(), "_Counter");
    // progIds lists the id in the spelling it was registered with.
    EXPECT_TRUE(ClassRegistry::instance().progIds().contains("Test.Counter"));
}

TEST(ClassRegistry, UnknownOrFailingClassIs429)
{
    // Three failure paths, each of which must come out as error 429: no such id, a null result,
    // and a factory exception that is turned into an AutomationError.
    for (auto make : {std::function<void()>([] { createObject(u"No.Such.Class"); }), std::function<void()>([] {
             ClassRegistry::Registration reg(QStringLiteral("Test.Broken"), [] { return DispatchPtr(); });
             createObject(u"Test.Broken");
         }),
         std::function<void()>([] {
             ClassRegistry::Registration reg(QStringLiteral("Test.Throws"),
                                             []() -> DispatchPtr { throw std::runtime_error("no licence"); });
             createObject(u"Test.Throws");
         })}) {
        try {
            make();
            ADD_FAILURE() << "created";
        } catch (const AutomationError &e) {
            EXPECT_EQ(e.number(), 429);
        }
    }
}

TEST(ClassRegistry, RegistrationRestoresThePreviousClass)
{
    ClassRegistry::Registration outer(QStringLiteral("Test.Layered"), [] {
        auto c = std::make_shared<test::Counter>();
        c->value = 1;
        return c;
    });
    {
        // The same id in other letter case still replaces the outer factory while inner lives.
        ClassRegistry::Registration inner(QStringLiteral("TEST.layered"), [] {
            auto c = std::make_shared<test::Counter>();
            c->value = 2;
            return c;
        });
        EXPECT_EQ(createObject(u"Test.Layered")->get(u"Value").toInt32(), 2);
    }
    // Destroying inner brings back the outer factory, which sets value 1.
    EXPECT_EQ(createObject(u"Test.Layered")->get(u"Value").toInt32(), 1);
}

class FixedProvider : public ClassProvider {
public:
    // The provider matches its id without regard to case, like the registry's own lookups.
    bool provides(QStringView id) const override { return id.compare(u"Remote.Thing", Qt::CaseInsensitive) == 0; }
    DispatchPtr create(QStringView) override { return std::make_shared<test::Counter>(); }
    QStringList progIds() const override { return {QStringLiteral("Remote.Thing")}; }
};

TEST(ClassRegistry, ProvidersServeClassesBehindTheSameCall)
{
    auto provider = std::make_shared<FixedProvider>();
    ClassRegistry::instance().addProvider(provider);
    EXPECT_TRUE(ClassRegistry::instance().isRegistered(u"remote.thing"));
    EXPECT_NE(createObject(u"Remote.Thing"), nullptr);
    ClassRegistry::instance().removeProvider(provider);
    // Once the provider is removed, the id is unknown again.
    EXPECT_THROW(createObject(u"Remote.Thing"), AutomationError);
}

} // namespace
} // namespace quorvane

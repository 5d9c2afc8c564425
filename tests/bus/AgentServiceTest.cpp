// The agent's objects over the session bus: created by class name, called by member name,
// errors with number, source and description, object references both ways, callbacks while a
// call is in flight, and the rules of who may call what and how long objects live.
#include "AutomationTesting.h"
#include "BusPeers.h"
#include "TestObjects.h"
#include "automation/Bind.h"
#include "automation/VariantArray.h"
#include "bus/AgentService.h"
#include "bus/BusError.h"
#include "bus/RemoteObject.h"
#include "bus/VariantCodec.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

#include <gtest/gtest.h>

namespace quorvane::test {
namespace {

// An object that calls back whatever object it was handed, and counts its Terminate.
class Relay : public DispatchObject<Relay> {
public:
    // The table is built once, on first use. "Peer" is bound twice, as a put-by-reference and a
    // get, so a test can hand over an object and read it back. CallPeer and AddToPeer forward to
    // whatever `peer` holds, so Peer must be set before either is called.
    static const DispatchTable<Relay> &dispatchTable()
    {
        static const DispatchTable<Relay> table(QStringLiteral("_Relay"), {
            Bind::putRef("Peer", &Relay::peer, "p"),
            Bind::get("Peer", &Relay::peer),
            Bind::method("CallPeer", [](Relay &r, const QString &member) { return r.peer->call(member); }, {"member"}),
            Bind::method("AddToPeer", [](Relay &r, int32_t n) { return r.peer->call(u"Add", n); }, {"n"}),
            Bind::method("Terminate", [](Relay &) { ++terminated(); }),
            Bind::method("Raise", [](Relay &, int32_t number, const QString &source, const QString &description) {
                // The three values come straight from the caller, so a test can pick any number,
                // source and description and check that each arrives unchanged.
                throw AutomationError(number, source, description);
            }, {"number", "source", "description"}),
        });
        return table;
    }
    // One counter is shared by all Relay instances; the fixture sets it to zero, so a test sees
    // only the Terminate calls made during that test.
    static int &terminated()
    {
        static int n = 0;
        return n;
    }
    // The object handed over through Peer. AddToPeer passes n to its Add and returns Add's result.
    DispatchPtr peer;
};

// Builds the three arguments of a raw Invoke: member name, kind number and the argument list as
// D-Bus variants. The kind is passed on as given; the NoSuchKind case shows that 0 is refused.
QVariantList invokeArgs(const QString &member, int kinds, const QList<QDBusVariant> &args = {})
{
    return {member, kinds, QVariant::fromValue(args)};
}

// Each test gets a fresh agent and host with exactly two classes, "Test.Counter" and "Test.Relay".
class AgentBus : public ::testing::Test {
protected:
    AgentBus()
        : peers({{QStringLiteral("Test.Counter"), [] { return std::make_shared<Counter>(); }},
                 {QStringLiteral("Test.Relay"), [] { return std::make_shared<Relay>(); }}})
    {
        // Set to zero here because the counter is static and would otherwise carry counts over
        // from earlier tests in the process.
        Relay::terminated() = 0;
    }

    // A raw call from `connection` to `path` of the agent.
    QDBusMessage rawCall(QDBusConnection connection, const QString &path, const QString &member, const QVariantList &args,
                         const QString &interface = QLatin1String(BusEndpoint::Interface))
    {
        // Addressed to the agent's service name, so the call goes through the bus daemon rather
        // than to a local object.
        QDBusMessage call = QDBusMessage::createMethodCall(peers.service(), path, interface, member);
        call.setArguments(args);
        // The reply is awaited in the event loop, with a 5000 ms limit, so the agent in this
        // process can answer.
        QDBusPendingCall pending = connection.asyncCall(call, 5000);
        QDBusPendingCallWatcher watcher(pending);
        bool done = pending.isFinished();
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&done] { done = true; });
        Waiter::waitUntil([&] { return done; });
        // The result may be an error message; the tests read errorName and errorMessage from it.
        return pending.reply();
    }
    // Only proxies made through the provider can be passed here. The path returned is the
    // agent-side object path used for raw calls.
    static QString pathOf(const DispatchPtr &proxy) { return std::static_pointer_cast<RemoteObject>(proxy)->path(); }

    BusPeers peers;
};

TEST_F(AgentBus, MembersAreCalledByNameWithArgumentsByReference)
{
    // The class name and the member names "add" and "VALUE" all differ in case from their
    // registered forms, so lookups ignore case.
    const DispatchPtr counter = peers.create(QStringLiteral("test.counter"));
    EXPECT_EQ(counter->call(u"add", 5), Variant(int32_t(5)));
    // A 16-bit 40 goes in and a 32-bit 40 comes out, so the value is kept in the property's own
    // type.
    counter->put(u"Value", Variant(int16_t(40)));
    EXPECT_EQ(counter->get(u"VALUE"), Variant(int32_t(40)));
    std::array<Variant, 2> swapped{Variant(QStringLiteral("a")), Variant(2.5)};
    // The array is passed by reference, so the exchanged values written by the agent come back
    // into `swapped`.
    counter->invokeByName(u"Swap", CallFlags, swapped);
    EXPECT_EQ(swapped[0], Variant(2.5));
    EXPECT_EQ(swapped[1], Variant(QStringLiteral("a")));
    // Without the second argument, Greet uses "Hello"; with it, the given greeting replaces
    // "Hello".
    EXPECT_EQ(counter->call(u"Greet", QStringLiteral("Ann")), Variant(QStringLiteral("Hello, Ann")));
    EXPECT_EQ(counter->call(u"Greet", QStringLiteral("Ann"), QStringLiteral("Hi")), Variant(QStringLiteral("Hi, Ann")));
}

TEST_F(AgentBus, ErrorsKeepNumberSourceAndDescription)
{
    const DispatchPtr counter = peers.create(QStringLiteral("Test.Counter"));
    // The description and source come back exactly as the counter raised them, with its number 51.
    EXPECT_TRUE(raises([&] { counter->call(u"Fail"); }, 51, QStringLiteral("_Counter"), QStringLiteral("boom")));
    // Each kind of bad call has its own number: an unknown member gives 438, a missing argument
    // 450, a string where Add wants a number 13, and an unknown class 429.
    EXPECT_EQ(errorOf([&] { counter->call(u"NoSuchMember"); }), 438);
    EXPECT_EQ(errorOf([&] { counter->call(u"Add"); }), 450);
    EXPECT_EQ(errorOf([&] { counter->call(u"Add", QStringLiteral("x")); }), 13);
    EXPECT_EQ(errorOf([&] { peers.create(QStringLiteral("Test.Unknown")); }), 429);
    // errorOf returns 0 when nothing is raised, so this checks that the counter still answers
    // after the four errors above.
    EXPECT_EQ(errorOf([&] { counter->call(u"Add", 1); }), 0) << "the object survives its errors";
}

TEST_F(AgentBus, ErrorNamesCarryTheNumber)
{
    const DispatchPtr relay = peers.create(QStringLiteral("Test.Relay"));
    // The numbers cover a small value, a large value and a negative one, so the error name must
    // carry the sign as well as the digits.
    for (const int32_t number : {438, 41025, -2147221503}) {
        EXPECT_TRUE(raises([&] { relay->call(u"Raise", number, QStringLiteral("Src"), QStringLiteral("Text")); }, number,
                           QStringLiteral("Src"), QStringLiteral("Text")));
        // The same error checked on the raw D-Bus reply: the error name comes from the number, and
        // the message is the description alone, without the source.
        const QDBusMessage reply = rawCall(peers.host->connection(), pathOf(relay), QStringLiteral("Invoke"),
                                           invokeArgs(QStringLiteral("Raise"), 1, {QDBusVariant(number), QDBusVariant(QStringLiteral("S")),
                                                                                  QDBusVariant(QStringLiteral("T"))}));
        EXPECT_EQ(reply.errorName(), BusError::errorName(number));
        EXPECT_EQ(reply.errorMessage(), u"T");
    }
    // A literal check for a negative number: the minus sign is spelled out in the name.
    EXPECT_EQ(BusError::errorName(-2147221503), QStringLiteral("org.quorvane.Automation.Error.Eminus2147221503"));
}

TEST_F(AgentBus, ObjectsCrossBothWaysAndCallsBackWhileACallIsInFlight)
{
    const DispatchPtr relay = peers.create(QStringLiteral("Test.Relay"));
    auto mine = std::make_shared<Counter>();
    // Hands the agent a reference to a Counter that lives on the host's connection.
    relay->putRef(u"Peer", mine);
    // The agent calls our object while our call to it waits.
    EXPECT_EQ(relay->call(u"AddToPeer", 7), Variant(int32_t(7)));
    EXPECT_EQ(relay->call(u"AddToPeer", 3), Variant(int32_t(10)));
    EXPECT_EQ(mine->value, 10);
    // Our own object comes back as itself, not as a proxy of a proxy.
    EXPECT_EQ(relay->get(u"Peer").toObject(), mine);
    // An object of the agent handed back to it is its own again.
    const DispatchPtr counter = peers.create(QStringLiteral("Test.Counter"));
    // This counter belongs to the agent, so the reference must resolve to the agent's own object
    // there.
    relay->putRef(u"Peer", counter);
    EXPECT_EQ(relay->call(u"AddToPeer", 2), Variant(int32_t(2)));
    // The counter reads 2, so the Add reached the agent's own counter.
    EXPECT_EQ(counter->get(u"Value"), Variant(int32_t(2)));
}

TEST_F(AgentBus, AnotherPeerIsRefused)
{
    const DispatchPtr counter = peers.create(QStringLiteral("Test.Counter"));
    const QDBusMessage reply =
        rawCall(peers.connect(QStringLiteral("intruder")), pathOf(counter), QStringLiteral("Invoke"), invokeArgs(QStringLiteral("Add"), 3,
                {QDBusVariant(QVariant(1))}));
    EXPECT_EQ(reply.errorName(), QLatin1String(BusError::AccessDenied));
    // Still 0, so the refused call was never run, not just answered with an error.
    EXPECT_EQ(counter->get(u"Value"), Variant(int32_t(0)));
}

// A peer hands the agent a reference to an object of a third connection (here: the host's own
// object, handed to the agent): the agent must not call it for that peer.
TEST_F(AgentBus, AReferenceToAThirdConnectionsObjectIsRefused)
{
    const DispatchPtr relay = peers.create(QStringLiteral("Test.Relay"));
    auto mine = std::make_shared<Counter>();
    relay->putRef(u"Peer", mine);
    const QString agent = std::static_pointer_cast<RemoteObject>(relay)->busName();
    // The host exports its Counter once more, this time for the agent's bus name. This gives a
    // reference that is valid for the agent but belongs to the host.
    const BusObjectRef foreign{peers.host->localName(), peers.host->exportObject(mine, agent).path};

    QDBusConnection intruder = peers.connect(QStringLiteral("intruder"));
    const QDBusMessage created = rawCall(intruder, QLatin1String(AgentService::FactoryPath), QStringLiteral("CreateObject"),
                                         {QStringLiteral("Test.Relay")}, QLatin1String(AgentService::FactoryInterface));
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    // The factory's reply carries the new object's path as its first argument.
    const QString intruders = created.arguments().value(0).value<QDBusObjectPath>().path();
    const QDBusMessage handed = rawCall(intruder, intruders, QStringLiteral("Invoke"),
                                        invokeArgs(QStringLiteral("Peer"), int(InvokeKind::PropertyPutRef),
                                                   {QDBusVariant(QVariant::fromValue(foreign))}));
    // The put must fail with the error named for 70, and the message must name the refused path.
    EXPECT_EQ(handed.errorName(), BusError::errorName(70)) << handed.errorMessage().toStdString();
    EXPECT_TRUE(handed.errorMessage().contains(foreign.path.path())) << handed.errorMessage().toStdString();
    // This block runs only if the put was accepted after all. It then checks that the intruder
    // still cannot reach the host's Counter through the agent.
    if (handed.type() == QDBusMessage::ReplyMessage) {
        rawCall(intruder, intruders, QStringLiteral("Invoke"), invokeArgs(QStringLiteral("AddToPeer"), 1, {QDBusVariant(QVariant(5))}));
        EXPECT_EQ(mine->value, 0) << "the agent called the host's object for the intruder";
    }
    // The host's own reference still works.
    EXPECT_EQ(relay->call(u"AddToPeer", 2), Variant(int32_t(2)));
}

// Another peer learns nothing of an object it was not handed, not even its interface.
TEST_F(AgentBus, AnotherPeerCannotIntrospectOrListTheObjects)
{
    const DispatchPtr counter = peers.create(QStringLiteral("Test.Counter"));
    const QString introspectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
    const auto introspect = [&](QDBusConnection from, const QString &path) {
        return rawCall(from, path, QStringLiteral("Introspect"), {}, introspectable);
    };
    const QDBusMessage own = introspect(peers.host->connection(), pathOf(counter));
    ASSERT_EQ(own.type(), QDBusMessage::ReplyMessage);
    // The creator's introspection names the typed interface.
    EXPECT_TRUE(own.arguments().value(0).toString().contains(QStringLiteral("org.quorvane.Typed.Counter")));
    // The creator's listing of the objects path includes the counter's last path segment as a
    // node.
    EXPECT_TRUE(introspect(peers.host->connection(), QLatin1String(BusEndpoint::ObjectsPath)).arguments().value(0).toString()
                    .contains(pathOf(counter).section(u'/', -1)));

    QDBusConnection intruder = peers.connect(QStringLiteral("intruder"));
    const QDBusMessage foreign = introspect(intruder, pathOf(counter));
    // A peer that was not handed the object is refused, and the error text does not reveal the
    // typed interface.
    EXPECT_EQ(foreign.errorName(), QLatin1String(BusError::AccessDenied));
    EXPECT_FALSE(foreign.errorMessage().contains(QStringLiteral("Typed")));
    // A path that does not exist gives UnknownObject, while an existing path gives AccessDenied as
    // above.
    EXPECT_EQ(introspect(intruder, pathOf(counter) + QStringLiteral("0")).errorName(), QLatin1String(BusError::UnknownObject));
    // The intruder's listing of the objects path leaves out the counter.
    EXPECT_FALSE(introspect(intruder, QLatin1String(BusEndpoint::ObjectsPath)).arguments().value(0).toString()
                     .contains(pathOf(counter).section(u'/', -1)));
    // Paths say nothing of how many objects there are, so none can be guessed from another.
    const DispatchPtr next = peers.create(QStringLiteral("Test.Counter"));
    // The last path segment is at least 32 characters long, not a small serial number.
    EXPECT_GE(pathOf(next).section(u'/', -1).size(), 32);
}

// One bad raw call. `name` becomes the test's name, and `args` is built when the test runs.
// `error` is the error name expected, and `interface` defaults to the generic one. `wrongPath`
// appends "9" to the counter's path.
struct MalformedCall {
    const char *name;
    QString member;
    std::function<QVariantList()> args;
    QString error;
    QString interface = QLatin1String(BusEndpoint::Interface);
    bool wrongPath = false;
};

class MalformedCalls : public AgentBus, public ::testing::WithParamInterface<MalformedCall> {};

// Every case must end in an error message with the expected name. Afterwards, Add(1) returning 1
// shows that the counter was neither changed nor stopped by the bad call.
TEST_P(MalformedCalls, GetADBusErrorAndLeaveTheObjectWorking)
{
    const DispatchPtr counter = peers.create(QStringLiteral("Test.Counter"));
    const MalformedCall &c = GetParam();
    const QString path = c.wrongPath ? pathOf(counter) + QStringLiteral("9") : pathOf(counter);
    const QDBusMessage reply = rawCall(peers.host->connection(), path, c.member, c.args(), c.interface);
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName(), c.error) << reply.errorMessage().toStdString();
    EXPECT_EQ(counter->call(u"Add", 1), Variant(int32_t(1)));
}

QList<QDBusVariant> oversized()
{
    // Declares one bound whose second value is MaxElements + 1 while sending no elements. The case
    // expects LimitsExceeded, so the declared size alone is enough for the call to be refused.
    return {QDBusVariant(QVariant::fromValue(BusArray{{BusBound{0, int32_t(VariantCodec::MaxElements + 1)}}, {}}))};
}

INSTANTIATE_TEST_SUITE_P(Calls, MalformedCalls, ::testing::Values(
    MalformedCall{"WrongSignature", QStringLiteral("Invoke"), [] { return QVariantList{QStringLiteral("Add"), 3}; },
                  QLatin1String(BusError::InvalidArgs)},
    MalformedCall{"ArgumentsNotVariants", QStringLiteral("Invoke"),
                  [] { return QVariantList{QStringLiteral("Add"), 3, QVariant::fromValue(QList<int>{1})}; },
                  QLatin1String(BusError::InvalidArgs)},
    MalformedCall{"NoSuchKind", QStringLiteral("Invoke"), [] { return invokeArgs(QStringLiteral("Add"), 0); },
                  QLatin1String(BusError::InvalidArgs)},
    MalformedCall{"UnknownMember", QStringLiteral("Invoke"), [] { return invokeArgs(QStringLiteral("Nope"), 3); },
                  BusError::errorName(438)},
    MalformedCall{"UnknownMethod", QStringLiteral("Frobnicate"), [] { return QVariantList{}; },
                  QLatin1String(BusError::UnknownMethod)},
    MalformedCall{"UnknownInterface", QStringLiteral("Invoke"), [] { return invokeArgs(QStringLiteral("Add"), 3); },
                  QLatin1String(BusError::UnknownMethod), QStringLiteral("org.example.Other")},
    MalformedCall{"UnknownPath", QStringLiteral("Invoke"), [] { return invokeArgs(QStringLiteral("Add"), 3); },
                  QLatin1String(BusError::UnknownObject), QLatin1String(BusEndpoint::Interface), true},
    MalformedCall{"OversizedArray", QStringLiteral("Invoke"),
                  [] { return invokeArgs(QStringLiteral("Add"), 3, oversized()); },
                  QLatin1String(BusError::LimitsExceeded)},
    MalformedCall{"ObjectNotHandedOver", QStringLiteral("Invoke"), [] {
        // The reference names the receiver and a path that was never exported to the agent, so it
        // cannot be resolved and the call fails with InvalidArgs.
        return invokeArgs(QStringLiteral("Add"), 3, {QDBusVariant(QVariant::fromValue(
            BusObjectRef{QLatin1String(BusEndpoint::ReceiverName), QDBusObjectPath(QStringLiteral("/org/quorvane/objects/999"))}))});
    }, QLatin1String(BusError::InvalidArgs)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AgentBus, FactoryRefusesMalformedCreation)
{
    const QString factory = QLatin1String(AgentService::FactoryPath);
    const QString iface = QLatin1String(AgentService::FactoryInterface);
    // A number where CreateObject expects a class name gives InvalidArgs. Destroy is not a method
    // of the factory, and an unknown class gives the same error as creation through the provider.
    EXPECT_EQ(rawCall(peers.host->connection(), factory, QStringLiteral("CreateObject"), {1}, iface).errorName(),
              QLatin1String(BusError::InvalidArgs));
    EXPECT_EQ(rawCall(peers.host->connection(), factory, QStringLiteral("Destroy"), {}, iface).errorName(),
              QLatin1String(BusError::UnknownMethod));
    EXPECT_EQ(rawCall(peers.host->connection(), factory, QStringLiteral("CreateObject"), {QStringLiteral("Test.None")}, iface).errorName(),
              BusError::errorName(429));
}

// The typed interface: what introspection shows, and calls by it.
TEST_F(AgentBus, TypedInterfaceShowsAndCallsEachMember)
{
    const DispatchPtr counter = peers.create(QStringLiteral("Test.Counter"));
    const QString typed = QStringLiteral("org.quorvane.Typed.Counter");
    const QDBusMessage xml = rawCall(peers.host->connection(), pathOf(counter), QStringLiteral("Introspect"), {},
                                     QStringLiteral("org.freedesktop.DBus.Introspectable"));
    const QString text = xml.arguments().value(0).toString();
    EXPECT_TRUE(text.contains(QStringLiteral("<interface name=\"%1\">").arg(typed))) << text.toStdString();
    // This string matches the exact XML, including its six-space indentation, so any change to the
    // layout of the output breaks the check.
    EXPECT_TRUE(text.contains(QStringLiteral("<method name=\"Add\">\n      <arg name=\"amount\" type=\"i\" direction=\"in\"/>\n"
                                             "      <arg name=\"result\" type=\"i\" direction=\"out\"/>")));
    // Value is listed as a readable and writable integer, and Name as a read-only string.
    EXPECT_TRUE(text.contains(QStringLiteral("<property name=\"Value\" type=\"i\" access=\"readwrite\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<property name=\"Name\" type=\"s\" access=\"read\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<method name=\"Swap\">"))) << "by-reference parameters come out";

    QDBusConnection host = peers.host->connection();
    EXPECT_EQ(rawCall(host, pathOf(counter), QStringLiteral("Add"), {4}, typed).arguments().value(0), QVariant(4));
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    // Properties.Set takes the new value wrapped in a variant; the proxy's get then shows 9.
    rawCall(host, pathOf(counter), QStringLiteral("Set"), {typed, QStringLiteral("Value"), QVariant::fromValue(QDBusVariant(9))}, properties);
    EXPECT_EQ(counter->get(u"Value"), Variant(int32_t(9)));
    const QDBusMessage got = rawCall(host, pathOf(counter), QStringLiteral("Get"), {typed, QStringLiteral("Value")}, properties);
    EXPECT_EQ(got.arguments().value(0).value<QDBusVariant>().variant(), QVariant(9));
    // Greet's optional second argument goes as a variant. Here it holds the byte 2, and the
    // expected reply uses the default greeting.
    const QDBusMessage greeted = rawCall(host, pathOf(counter), QStringLiteral("Greet"),
                                         {QStringLiteral("Ann"), QVariant::fromValue(QDBusVariant(QVariant::fromValue(uchar(2))))}, typed);
    EXPECT_EQ(greeted.arguments().value(0).toString(), u"Hello, Ann") << greeted.errorName().toStdString() << " "
                                                                      << greeted.errorMessage().toStdString();
    // Through the typed interface, Fail gives the same error name as its number 51 does through
    // Invoke.
    EXPECT_EQ(rawCall(host, pathOf(counter), QStringLiteral("Fail"), {}, typed).errorName(), BusError::errorName(51));
    // Typed calls are calls: only the creator makes them.
    EXPECT_EQ(rawCall(peers.connect(QStringLiteral("other")), pathOf(counter), QStringLiteral("Add"), {1}, typed).errorName(),
              QLatin1String(BusError::AccessDenied));
}

TEST_F(AgentBus, ReleasingTheLastObjectLeavesTheServerIdle)
{
    DispatchPtr a = peers.create(QStringLiteral("Test.Counter"));
    DispatchPtr b = peers.create(QStringLiteral("Test.Counter"));
    // The counts are polled, because creation and release reach the server only over the bus.
    ASSERT_TRUE(peers.eventually([&] { return peers.server().objectCount() == 2; }));
    a.reset();
    ASSERT_TRUE(peers.eventually([&] { return peers.server().objectCount() == 1; }));
    // With one object still alive, the idle callback must not have run yet.
    EXPECT_EQ(peers.idleCalls, 0);
    b.reset();
    // Dropping the last proxy releases the last object, and the idle callback then runs exactly
    // once.
    EXPECT_TRUE(peers.eventually([&] { return peers.idleCalls == 1; }));
    EXPECT_EQ(peers.server().objectCount(), 0u);
}

TEST_F(AgentBus, ObjectsOfAPeerThatLeavesAreTerminatedAndReleased)
{
    DispatchPtr relay = peers.create(QStringLiteral("Test.Relay"));
    // The relay now also holds a reference back to the host; the count of 1 shows that the host's
    // object is not counted by the server.
    relay->putRef(u"Peer", std::make_shared<Counter>());
    ASSERT_EQ(peers.server().objectCount(), 1u);
    // The host disappears without releasing anything. Its relay must still get Terminate exactly
    // once and be dropped, which leaves the server idle.
    peers.killHost();
    EXPECT_TRUE(peers.eventually([&] { return peers.idleCalls == 1; }));
    EXPECT_EQ(Relay::terminated(), 1);
    EXPECT_EQ(peers.server().objectCount(), 0u);
}

// A tool that makes one call per connection (busctl call): what it creates for its user outlives
// the creating connection, answers the user's next connection, and ends with a Release.
TEST_F(AgentBus, AUserObjectServesEveryConnectionOfItsUserUntilReleased)
{
    const QString factory = QLatin1String(AgentService::FactoryPath);
    const QString iface = QLatin1String(AgentService::FactoryInterface);
    const QString typed = QStringLiteral("org.quorvane.Typed.Counter");
    QDBusConnection creator = peers.connect(QStringLiteral("tool"));
    // A user object is created by a lower-case class name, like other lookups.
    const QDBusMessage created = rawCall(creator, factory, QStringLiteral("CreateUserObject"), {QStringLiteral("test.counter")}, iface);
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    const QString path = created.arguments().value(0).value<QDBusObjectPath>().path();
    QDBusConnection::disconnectFromBus(creator.name());
    // Lets the disconnect be handled before the checks that follow, so the object must outlive its
    // creator's connection.
    QCoreApplication::processEvents();

    // Each call comes from a new connection of the same user. Adding 5 and then 2 gives 7, so both
    // reached the one object.
    EXPECT_EQ(rawCall(peers.connect(QStringLiteral("tool")), path, QStringLiteral("Add"), {5}, typed).arguments().value(0), QVariant(5));
    EXPECT_EQ(rawCall(peers.connect(QStringLiteral("tool")), path, QStringLiteral("Add"), {2}, typed).arguments().value(0), QVariant(7));
    EXPECT_EQ(peers.server().objectCount(), 1u);
    EXPECT_EQ(peers.idleCalls, 0);

    // Release goes through the generic interface, the default of rawCall. Once it is done the
    // server goes idle, and the path no longer exists.
    EXPECT_EQ(rawCall(peers.connect(QStringLiteral("tool")), path, QStringLiteral("Release"), {}).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(peers.eventually([&] { return peers.idleCalls == 1; }));
    EXPECT_EQ(rawCall(peers.connect(QStringLiteral("tool")), path, QStringLiteral("Add"), {1}, typed).errorName(),
              QLatin1String(BusError::UnknownObject));
}

} // namespace
} // namespace quorvane::test

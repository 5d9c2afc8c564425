/*
 * Exercises the bus value codec by sending values through a loopback whose far side decodes each
 * argument and encodes it again in its reply, so every case crosses the wire twice and uses both
 * encode and decode. Parameterised suites check three things. Each kind of automation value comes
 * back with the same type and value. Malformed or oversized wire data is refused with an
 * automation error number carried in the D-Bus error name. Plain D-Bus values from foreign hosts
 * are mapped onto automation types. Object references travel as a bus name and path, resolved
 * through one shared references table.
 */
#include "bus/VariantCodec.h"

#include "AutomationTesting.h"
#include "BusLoopback.h"
#include "FakeReferences.h"
#include "TestObjects.h"
#include "automation/VariantArray.h"

#include <QDBusMetaType>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <limits>

namespace quorvane {
namespace {

using test::BusLoopback;
using test::FakeReferences;

// A structure no automation value has.
struct Pair {
    int32_t a = 0;
    int32_t b = 0;
};

// The marshalling pair that qDBusRegisterMetaType needs for Pair: on the wire it is a structure of
// two 32-bit integers.
QDBusArgument &operator<<(QDBusArgument &arg, const Pair &p)
{
    arg.beginStructure();
    arg << p.a << p.b;
    arg.endStructure();
    return arg;
}
const QDBusArgument &operator>>(const QDBusArgument &arg, Pair &p)
{
    arg.beginStructure();
    arg >> p.a >> p.b;
    arg.endStructure();
    return arg;
}

} // namespace
} // namespace quorvane

// Declared at global scope, as Qt's macro requires, so Pair can be put into a QVariant in the
// refusal cases.
Q_DECLARE_METATYPE(quorvane::Pair)

namespace quorvane {
namespace {

// Turns an automation error number into the D-Bus error name the far side replies with, e.g. 13
// gives "test.Error.E13"; the Refused cases compare against this.
QString errorName(int32_t number) { return QStringLiteral("test.Error.E%1").arg(number); }

// The far side decodes the value and sends it back encoded again: a value crosses the wire
// twice and both directions of the codec are used.
class CodecTest : public ::testing::Test {
protected:
    // The handler is the far side; it shares the fixture's references, so an object exported on
    // one side resolves on the other.
    CodecTest()
        : loopback([this](const QDBusMessage &call) {
              try {
                  // EchoList takes a whole argument list in its raw encoded form; every other
                  // member takes one value wrapped in a D-Bus variant.
                  if (call.member() == u"EchoList") {
                      const std::vector<Variant> values = VariantCodec::decodeList(call.arguments().value(0), references);
                      return call.createReply(QVariant::fromValue(VariantCodec::encodeList(values, references)));
                  }
                  const Variant value = VariantCodec::decode(call.arguments().value(0).value<QDBusVariant>().variant(), references);
                  return call.createReply(QVariant::fromValue(VariantCodec::encode(value, references)));
              } catch (const AutomationError &e) {
                  // A codec refusal becomes an error reply instead of escaping the handler, so a
                  // single bad value leaves the connection usable.
                  return call.createErrorReply(errorName(e.number()), e.description());
              }
          })
    {
        // Registers the codec's wire types before any call marshals them.
        buswire::registerTypes();
    }

    // The value after the round trip, or the number of the error the far side raised.
    Variant roundTrip(const Variant &value) { return send(VariantCodec::encode(value, references).variant()); }
    // Sends a wire value as given, so tests can also feed forms the encoder would never produce.
    // On an error reply it records the error name and returns an empty Variant. error is never
    // cleared, so it holds the fixture's last failure.
    Variant send(const QVariant &wire)
    {
        const QDBusMessage reply = loopback.call(QStringLiteral("Echo"), {QVariant::fromValue(QDBusVariant(wire))});
        if (reply.type() == QDBusMessage::ErrorMessage) {
            error = reply.errorName();
            return Variant();
        }
        return VariantCodec::decode(reply.arguments().value(0).value<QDBusVariant>().variant(), references);
    }

    FakeReferences references;
    BusLoopback loopback;
    QString error;
};

// Builds a one-dimensional array whose first index is lower, e.g. lower 1 with four elements spans
// indices 1 to 4.
Variant arrayFrom(std::vector<Variant> elements, int32_t lower) { return Variant(VariantArray(std::move(elements), lower)); }

Variant twoByThree()
{
    // Two rows from -1 and three columns from 3, matching the loops below: indices -1..0 by 3..5.
    VariantArray a = VariantArray::twoDimensional(2, 3, -1, 3);
    for (int32_t i = -1; i <= 0; ++i)
        for (int32_t j = 3; j <= 5; ++j)
            a.at(i, j) = Variant(int32_t(i * 10 + j));
    // Each cell starts as i*10+j, so (-1,3) holds -7 and (0,5) holds 5; one cell is then made a
    // string, so the array mixes element types.
    a.at(0, 4) = Variant(QStringLiteral("middle"));
    return Variant(std::move(a));
}

struct RoundTripCase {
    const char *name;
    std::function<Variant()> value;
};

class RoundTrip : public CodecTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, KeepsTypeAndValue)
{
    const Variant value = GetParam().value();
    const Variant back = roundTrip(value);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(back, value) << debugText(back).toStdString() << " for " << debugText(value).toStdString();
}

// Covers the edges of each type: the minimum integers, the largest float, empty versus null versus
// missing versus nothing, non-ASCII and quote characters, arrays with positive or negative lower
// bounds, two dimensions and arrays nested in arrays.
INSTANTIATE_TEST_SUITE_P(Values, RoundTrip, ::testing::Values(
    RoundTripCase{"Empty", [] { return Variant(); }},
    RoundTripCase{"Null", [] { return Variant::null(); }},
    RoundTripCase{"Missing", [] { return Variant::missing(); }},
    RoundTripCase{"True", [] { return Variant(true); }},
    RoundTripCase{"False", [] { return Variant(false); }},
    RoundTripCase{"Int16Min", [] { return Variant(std::numeric_limits<int16_t>::min()); }},
    RoundTripCase{"Int16", [] { return Variant(int16_t(7)); }},
    RoundTripCase{"Int32Min", [] { return Variant(std::numeric_limits<int32_t>::min()); }},
    RoundTripCase{"Int32", [] { return Variant(int32_t(70000)); }},
    RoundTripCase{"Single", [] { return Variant(1.1f); }},
    RoundTripCase{"SingleMax", [] { return Variant(std::numeric_limits<float>::max()); }},
    RoundTripCase{"Double", [] { return Variant(0.1); }},
    RoundTripCase{"DoubleLarge", [] { return Variant(-1e300); }},
    RoundTripCase{"EmptyString", [] { return Variant(QString()); }},
    RoundTripCase{"String", [] { return Variant(QStringLiteral("Grüße, ° ±\t\"x\"")); }},
    RoundTripCase{"EmptyArray", [] { return Variant(VariantArray()); }},
    RoundTripCase{"ArrayFromOne", [] {
        return arrayFrom({Variant(int16_t(1)), Variant(QStringLiteral("a")), Variant::null(), Variant(2.5f)}, 1);
    }},
    RoundTripCase{"ArrayNegativeLower", [] { return arrayFrom({Variant(1.0), Variant(2.0)}, -5); }},
    RoundTripCase{"TwoDimensions", twoByThree},
    RoundTripCase{"NestedArrays", [] { return arrayFrom({arrayFrom({Variant(true)}, 3), twoByThree()}, 0); }},
    RoundTripCase{"Nothing", [] { return Variant::nothing(); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CodecTest, ObjectReferencesCrossAsBusNameAndPath)
{
    auto counter = std::make_shared<test::Counter>();
    // Encoding alone, without the round trip, shows the wire form: a BusObjectRef whose bus name
    // comes from the references table.
    const QDBusVariant wire = VariantCodec::encode(Variant(counter), references);
    ASSERT_EQ(wire.variant().metaType(), QMetaType::fromType<BusObjectRef>());
    EXPECT_EQ(wire.variant().value<BusObjectRef>().busName, u":1.7");
    // Inside an array the reference resolves back to the same object, and nothing decodes to a
    // null object.
    const Variant back = roundTrip(arrayFrom({Variant(counter), Variant::nothing()}, 0));
    ASSERT_TRUE(back.isArray());
    EXPECT_EQ(back.array().at(0).toObject(), counter);
    EXPECT_EQ(back.array().at(1).toObject(), nullptr);
}

TEST_F(CodecTest, ListsOfArgumentsKeepOrderAndTypes)
{
    // Missing and empty sit between other values, to show that neither is dropped or merged.
    const std::vector<Variant> values{Variant(int16_t(1)), Variant::missing(), Variant(QStringLiteral("x")), Variant()};
    const QDBusMessage reply = loopback.call(QStringLiteral("EchoList"),
                                             {QVariant::fromValue(VariantCodec::encodeList(values, references))});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(VariantCodec::decodeList(reply.arguments().value(0), references), values);
}

// What hosts in other languages send without knowing our forms.
TEST_F(CodecTest, PlainDBusValuesAreAccepted)
{
    // Unsigned, 64-bit and unsigned 16-bit integers that fit are all read as 32-bit integers;
    // 65535 stays 65535 and does not become a 16-bit -1.
    EXPECT_EQ(send(QVariant(uint(5))), Variant(int32_t(5)));
    EXPECT_EQ(send(QVariant(qlonglong(-9))), Variant(int32_t(-9)));
    EXPECT_EQ(send(QVariant::fromValue(ushort(65535))), Variant(int32_t(65535)));
    // String lists, variant lists and double lists all become zero-based one-dimensional arrays.
    EXPECT_EQ(send(QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})),
              arrayFrom({Variant(QStringLiteral("a")), Variant(QStringLiteral("b"))}, 0));
    EXPECT_EQ(send(QVariant(QVariantList{QVariant(1), QVariant(QStringLiteral("b"))})),
              arrayFrom({Variant(int32_t(1)), Variant(QStringLiteral("b"))}, 0));
    EXPECT_EQ(send(QVariant::fromValue(QList<double>{1.5})), arrayFrom({Variant(1.5)}, 0));
    auto counter = std::make_shared<test::Counter>();
    const BusObjectRef ref = references.exportObject(counter);
    // Only the path is sent; the decoder resolves it as an object exported by the sender.
    EXPECT_EQ(send(QVariant::fromValue(ref.path)).toObject(), counter) << "a bare path is the sender's object";
}

// Builds depth levels of arrays. The innermost has lower bound 0 and count 0, and each further
// level is a one-element array holding the previous one, so nested(3) is an array holding an array
// holding an empty array.
QVariant nested(int depth)
{
    BusArray inner{{BusBound{0, 0}}, {}};
    QVariant value = QVariant::fromValue(inner);
    for (int i = 1; i < depth; ++i)
        value = QVariant::fromValue(BusArray{{BusBound{0, 1}}, {QDBusVariant(value)}});
    return value;
}

struct Malformed {
    const char *name;
    std::function<QVariant()> wire;
    int32_t error;
};

class Refused : public CodecTest, public ::testing::WithParamInterface<Malformed> {};

TEST_P(Refused, WithAnAutomationError)
{
    // The wire value goes out raw, bypassing the encoder.
    send(GetParam().wire());
    EXPECT_EQ(error, errorName(GetParam().error));
    // The connection survives for the next call.
    EXPECT_EQ(roundTrip(Variant(int32_t(3))), Variant(int32_t(3)));
}

// Builds a wire array with the given bounds, each a lower bound and an element count, plus a
// separately chosen number of elements, so the two can disagree.
BusArray withBounds(QList<BusBound> bounds, int elements)
{
    BusArray a{std::move(bounds), {}};
    for (int i = 0; i < elements; ++i)
        a.elements.push_back(QDBusVariant(QVariant(i)));
    return a;
}

// Shape errors share number 13, integers outside the 32-bit range give 6, sizes beyond the limits
// give 7, and an unresolvable object gives 91. OversizedProduct has two counts of 65536, so its
// element total is 2^32 although neither count alone is that large.
INSTANTIATE_TEST_SUITE_P(Values, Refused, ::testing::Values(
    Malformed{"UnknownMark", [] { return QVariant::fromValue(uchar(3)); }, 13},
    Malformed{"OtherStructure", [] { qDBusRegisterMetaType<Pair>(); return QVariant::fromValue(Pair{1, 2}); }, 13},
    Malformed{"Dictionary", [] { return QVariant(QVariantMap{{QStringLiteral("k"), QVariant(1)}}); }, 13},
    Malformed{"Bytes", [] { return QVariant(QByteArray("ab")); }, 13},
    Malformed{"Signature", [] { return QVariant::fromValue(QDBusSignature(QStringLiteral("i"))); }, 13},
    Malformed{"IntegerBeyondInt32", [] { return QVariant(qulonglong(1) << 40); }, 6},
    Malformed{"NegativeBeyondInt32", [] { return QVariant(-(qlonglong(1) << 40)); }, 6},
    Malformed{"NoDimension", [] { return QVariant::fromValue(withBounds({}, 0)); }, 13},
    Malformed{"ThreeDimensions", [] { return QVariant::fromValue(withBounds({{0, 1}, {0, 1}, {0, 1}}, 1)); }, 13},
    Malformed{"MoreElementsThanBounds", [] { return QVariant::fromValue(withBounds({{0, 2}}, 3)); }, 13},
    Malformed{"FewerElementsThanBounds", [] { return QVariant::fromValue(withBounds({{0, 2}, {1, 2}}, 3)); }, 13},
    Malformed{"NegativeCount", [] { return QVariant::fromValue(withBounds({{0, -1}}, 0)); }, 13},
    Malformed{"UpperBoundOverflows", [] {
        // The lower bound is the largest int32 and the count is 2, so the last index would lie one
        // past the int32 maximum.
        return QVariant::fromValue(withBounds({{std::numeric_limits<int32_t>::max(), 2}}, 2));
    }, 13},
    Malformed{"OversizedCount", [] { return QVariant::fromValue(withBounds({{0, VariantCodec::MaxElements + 1}}, 0)); }, 7},
    Malformed{"OversizedProduct", [] { return QVariant::fromValue(withBounds({{0, 1 << 16}, {0, 1 << 16}}, 0)); }, 7},
    Malformed{"NestedTooDeep", [] { return nested(VariantCodec::MaxDepth + 1); }, 13},
    Malformed{"UnknownObject", [] {
        // A reference to a bus name and path that the references table never exported.
        return QVariant::fromValue(BusObjectRef{QStringLiteral(":1.9"), QDBusObjectPath(QStringLiteral("/nowhere"))});
    }, 91}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CodecTest, NestingUpToTheLimitIsAccepted)
{
    // Exactly MaxDepth levels pass, while MaxDepth + 1 is refused in NestedTooDeep.
    const Variant back = send(nested(VariantCodec::MaxDepth));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(back.isArray());
}

} // namespace
} // namespace quorvane

// The decoding of automation values a peer sends over D-Bus. The input drives a generator of
// D-Bus values of every shape (our forms with any bounds, marks and nesting, and the types no
// automation value has); each goes over a real peer-to-peer connection, so Qt's demarshalling and
// ours both see it. No input may crash, hang or trip a sanitizer, and whatever decodes must come
// back unchanged when it is encoded and decoded again.
#include "BusLoopback.h"
#include "FakeReferences.h"
#include "TestObjects.h"
#include "automation/AutomationError.h"
#include "automation/VariantArray.h"
#include "bus/VariantCodec.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QVariantMap>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace quorvane;

// Reads the fuzz bytes strictly in order; once they run out every byte reads as zero, so
// generation always ends and no caller checks the length.
class Input {
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool done() const { return m_pos >= m_size; }
    uint8_t byte() { return done() ? 0 : m_data[m_pos++]; }
    // Fills sizeof(T) bytes, zero-padded past the end, and copies them into a T, so a double may
    // come out as a NaN, an infinity or a denormal.
    template <typename T>
    T raw()
    {
        T value{};
        uint8_t bytes[sizeof(T)] = {};
        for (uint8_t &b : bytes)
            b = byte();
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    QString text()
    {
        // Lengths run from 0 to 23 bytes of any value; fromUtf8 turns invalid sequences into
        // replacement characters rather than failing.
        const int length = byte() % 24;
        QByteArray bytes;
        for (int i = 0; i < length; ++i)
            bytes.append(char(byte()));
        return QString::fromUtf8(bytes);
    }
    // Mostly small, sometimes extreme: bounds and counts near every limit.
    int32_t bound()
    {
        // For example, a selector byte of 7 gives 7 % 6 = 1, and the next byte picks a value from
        // INT32_MAX down to INT32_MAX - 3; cases 3 to 5 give 0 to 5.
        switch (byte() % 6) {
        case 0: return raw<int32_t>();
        case 1: return std::numeric_limits<int32_t>::max() - (byte() % 4);
        case 2: return -int32_t(byte() % 4);
        default: return byte() % 6;
        }
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Past depth 40, or with the input used up, only a plain int comes back, which bounds the
// recursion whatever the bytes say.
QVariant generate(Input &in, int depth)
{
    if (depth > 40 || in.done())
        return QVariant(int(in.byte()));
    switch (in.byte() % 16) {
    case 0: return QVariant::fromValue(uchar(in.byte() % 4));
    case 1: return QVariant(bool(in.byte() & 1));
    case 2: return QVariant::fromValue(in.raw<short>());
    case 3: return QVariant(in.raw<int>());
    case 4: return QVariant(in.raw<double>());
    case 5: return QVariant(in.text());
    case 6: return QVariant::fromValue(BusSingle{in.raw<double>()});
    case 7: {
        static const char *const paths[] = {"/", "/objects/1", "/objects/2", "/nowhere"};
        return QVariant::fromValue(BusObjectRef{in.byte() & 1 ? QStringLiteral(":1.7") : QString(),
                                                QDBusObjectPath(QString::fromLatin1(paths[in.byte() % 4]))});
    }
    case 8: {
        BusArray array;
        // Dimensions (0 to 3) and elements (0 to 7) are drawn independently, so the element count
        // often disagrees with what the bounds describe.
        const int dimensions = in.byte() % 4;
        for (int i = 0; i < dimensions; ++i)
            array.bounds.push_back({in.bound(), in.bound()});
        const int elements = in.byte() % 8;
        for (int i = 0; i < elements; ++i)
            array.elements.push_back(QDBusVariant(generate(in, depth + 1)));
        return QVariant::fromValue(array);
    }
    case 9: {
        QVariantList list;
        const int elements = in.byte() % 6;
        for (int i = 0; i < elements; ++i)
            list.push_back(generate(in, depth + 1));
        return QVariant(list);
    }
    case 10: return QVariant(QStringList{in.text(), in.text()});
    case 11:
        switch (in.byte() % 3) {
        case 0: return QVariant(in.raw<uint>());
        case 1: return QVariant(in.raw<qlonglong>());
        default: return QVariant(in.raw<qulonglong>());
        }
    // A map with a single entry, whose key is any text and whose value is generated recursively.
    case 12: return QVariant(QVariantMap{{in.text(), generate(in, depth + 1)}});
    case 13: return QVariant(in.text().toUtf8());
    case 14: return QVariant::fromValue(QDBusVariant(generate(in, depth + 1)));
    default: return QVariant::fromValue(QList<int>{in.raw<int>(), in.raw<int>()});
    }
}

// Equal values, with a NaN equal to itself: a double read from the input may be one.
bool same(const Variant &a, const Variant &b)
{
    // Differing types are never equal, so a value that comes back as another type fails here.
    if (a.type() != b.type())
        return false;
    // NaN never compares equal under ==, so two NaNs of the same type count as the same value.
    if (a.type() == VarType::Double && std::isnan(a.toDouble()))
        return std::isnan(b.toDouble());
    if (a.type() == VarType::Single && std::isnan(a.toSingle()))
        return std::isnan(b.toSingle());
    // Arrays match only with the same shape (dimension count, total size, and each 1-based
    // dimension's lower bound and count) and pairwise-same elements.
    if (a.isArray()) {
        const VariantArray &x = a.array();
        const VariantArray &y = b.array();
        if (x.dimensions() != y.dimensions() || x.size() != y.size())
            return false;
        for (int d = 1; d <= x.dimensions(); ++d)
            if (x.lowerBound(d) != y.lowerBound(d) || x.count(d) != y.count(d))
                return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!same(x.elements()[i], y.elements()[i]))
                return false;
        return true;
    }
    return a == b;
}

// Built once as a static on the first input: the application, the type registration and the peer
// connection are shared by every input.
struct World {
    // argc, name and argv are declared before app, so they are initialised first and outlive it,
    // as QCoreApplication requires.
    World() : app(argc, argv)
    {
        buswire::registerTypes();
        references.exportObject(std::make_shared<test::Counter>());
        // The peer side decodes the sent value into decoded and replies with its own encoding of
        // it; an AutomationError becomes a "fuzz.Refused" error reply.
        loopback = std::make_unique<test::BusLoopback>([this](const QDBusMessage &call) {
            try {
                decoded = VariantCodec::decode(call.arguments().value(0).value<QDBusVariant>().variant(), references);
                return call.createReply(QVariant::fromValue(VariantCodec::encode(decoded, references)));
            } catch (const AutomationError &e) {
                return call.createErrorReply(QStringLiteral("fuzz.Refused"), e.description());
            }
        });
        // Without a connection every call would fail and every input would return early, testing
        // nothing.
        if (!loopback->connected())
            std::abort();
    }

    int argc = 1;
    char name[8] = "fuzz";
    char *argv[2] = {name, nullptr};
    QCoreApplication app;
    test::FakeReferences references;
    std::unique_ptr<test::BusLoopback> loopback;
    // Written by the handler during a call and read by the test once that call returns.
    Variant decoded;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static World world;
    Input in(data, size);
    const QVariant wire = generate(in, 0);
    const QDBusMessage reply = world.loopback->call(QStringLiteral("Echo"), {QVariant::fromValue(QDBusVariant(wire))});
    // A refused value, or one Qt would not carry, is an allowed outcome and ends the input.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return 0;
    try {
        // The reply carries the peer's encoding of decoded, so decoding it must give back that
        // same value.
        const Variant again = VariantCodec::decode(reply.arguments().value(0).value<QDBusVariant>().variant(), world.references);
        if (!same(again, world.decoded))
            std::abort();
    } catch (const AutomationError &) {
        std::abort(); // what we encoded ourselves must decode
    }
    return 0;
}

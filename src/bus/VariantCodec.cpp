/*
 * Converts automation values to and from the D-Bus forms BusWire defines. Encoding walks a value
 * recursively and turns objects into references through the supplied ObjectReferences. Decoding
 * accepts demarshalled wire arguments as well as the plain Qt values of a call that never crossed
 * the wire. Each top-level decode shares one Budget, which caps the total array elements and the
 * nesting depth. The structures and arrays the decoder opens itself are closed by a guard, even
 * when an error is thrown.
 */
#include "bus/VariantCodec.h"

#include "automation/AutomationError.h"
#include "automation/VariantArray.h"
#include "bus/ObjectReferences.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QStringList>

#include <limits>
#include <utility>

namespace quorvane {

namespace {

const QString CodecSource = QStringLiteral("Quorvane.Bus");
constexpr int32_t OutOfMemory = 7;

[[noreturn]] void refuse(const QString &why)
{
    throw AutomationError(errors::TypeMismatch, CodecSource, QStringLiteral("Type mismatch: %1").arg(why));
}

[[noreturn]] void tooLarge()
{
    throw AutomationError(OutOfMemory, CodecSource,
                          QStringLiteral("Out of memory: an array has more than %1 elements").arg(VariantCodec::MaxElements));
}

// What one decoding may still take: elements over all arrays, and nesting.
struct Budget {
    qsizetype elements = VariantCodec::MaxElements;
    int depth = 0;

    void take(qsizetype n)
    {
        // Negative counts are refused as too large as well, so a bad size from the wire can never
        // grow the budget.
        if (n < 0 || n > elements)
            tooLarge();
        elements -= n;
    }
};

class DepthScope {
public:
    explicit DepthScope(Budget &budget) : m_budget(budget)
    {
        // Depth is counted on entry to every decodeValue, each unwrapped variant included, so a
        // value wrapped in many variants also uses up depth.
        if (++m_budget.depth > VariantCodec::MaxDepth)
            refuse(QStringLiteral("values nested deeper than %1").arg(VariantCodec::MaxDepth));
    }
    // Restored on every exit, so sibling values each start at their parent's depth.
    ~DepthScope() { --m_budget.depth; }
    DepthScope(const DepthScope &) = delete;
    DepthScope &operator=(const DepthScope &) = delete;

private:
    Budget &m_budget;
};

// An open structure or array of a received argument, closed also when decoding throws: an
// argument left open keeps its reader, and the message under it, alive for good.
class Opened {
public:
    enum Kind { Structure, Array };
    Opened(const QDBusArgument &arg, Kind kind) : m_arg(arg), m_kind(kind)
    {
        if (kind == Structure)
            arg.beginStructure();
        else
            arg.beginArray();
    }
    ~Opened()
    {
        if (m_kind == Structure)
            m_arg.endStructure();
        else
            m_arg.endArray();
    }
    Opened(const Opened &) = delete;
    Opened &operator=(const Opened &) = delete;

private:
    const QDBusArgument &m_arg;
    Kind m_kind;
};

QVariant encodeValue(const Variant &value, ObjectReferences &objects)
{
    switch (value.type()) {
    case VarType::Empty: return QVariant::fromValue(uchar(buswire::EmptyMark));
    case VarType::Null: return QVariant::fromValue(uchar(buswire::NullMark));
    case VarType::Missing: return QVariant::fromValue(uchar(buswire::MissingMark));
    case VarType::Boolean: return QVariant(value.toBool());
    case VarType::Int16: return QVariant::fromValue(short(value.toInt16()));
    case VarType::Int32: return QVariant(int(value.toInt32()));
    // Widened to double inside the one-field structure, so the peer reads it back as a Single.
    case VarType::Single: return QVariant::fromValue(BusSingle{double(value.toSingle())});
    case VarType::Double: return QVariant(value.toDouble());
    case VarType::String: return QVariant(value.toString());
    case VarType::Object: {
        const DispatchPtr object = value.toObject();
        // A null object becomes the ("", "/") reference, which the decoder turns back into
        // Nothing.
        return QVariant::fromValue(object ? objects.exportObject(object)
                                          : BusObjectRef{QString(), QDBusObjectPath(QStringLiteral("/"))});
    }
    case VarType::Array: {
        const VariantArray &array = value.array();
        BusArray wire;
        // Dimensions are numbered from 1. Each contributes its lower bound and count, and the
        // elements follow in the order elements() gives them.
        for (int d = 1; d <= array.dimensions(); ++d)
            wire.bounds.push_back({array.lowerBound(d), array.count(d)});
        wire.elements.reserve(qsizetype(array.size()));
        for (const Variant &element : array.elements())
            wire.elements.push_back(QDBusVariant(encodeValue(element, objects)));
        return QVariant::fromValue(wire);
    }
    // Variant has no wire form of its own and falls through to the refusal below.
    case VarType::Variant: break;
    }
    refuse(QStringLiteral("no D-Bus form for %1").arg(varTypeName(value.type())));
}

Variant decodeValue(const QVariant &value, ObjectReferences &objects, Budget &budget);

Variant arrayOf(std::vector<Variant> elements)
{
    return Variant(VariantArray(std::move(elements)));
}

Variant decodeArray(const QDBusArgument &arg, ObjectReferences &objects, Budget &budget)
{
    // The outer structure stays open until the function leaves, so both inner lists are read
    // inside it.
    const Opened structure(arg, Opened::Structure);
    QList<BusBound> bounds;
    {
        const Opened list(arg, Opened::Array);
        while (!arg.atEnd()) {
            // At most two dimensions are accepted, and the check runs before a third bound is
            // read.
            if (bounds.size() == 2)
                refuse(QStringLiteral("an array has more than two dimensions"));
            BusBound bound;
            arg >> bound;
            bounds.push_back(bound);
        }
    }
    if (bounds.isEmpty())
        refuse(QStringLiteral("an array has no dimension"));
    qsizetype total = 1;
    for (const BusBound &b : bounds) {
        // The last index, lower + count - 1, is computed in 64 bits. For example, lower 2147483647
        // with count 2 gives 2147483648 and is refused.
        if (b.count < 0 || int64_t(b.lower) + b.count - 1 > std::numeric_limits<int32_t>::max())
            refuse(QStringLiteral("an array's bounds are out of range"));
        // Each count is checked on its own before the product. A count over the cap is therefore
        // refused even when an earlier dimension is 0 and the product would pass.
        if (b.count > VariantCodec::MaxElements || total * b.count > VariantCodec::MaxElements)
            tooLarge();
        total *= b.count;
    }
    std::vector<Variant> elements;
    {
        const Opened list(arg, Opened::Array);
        while (!arg.atEnd()) {
            // Each element is charged to the shared budget before it is read. The count is
            // compared with total before pushing, so surplus elements are refused without decoding
            // them all.
            budget.take(1);
            if (qsizetype(elements.size()) == total)
                refuse(QStringLiteral("an array has more elements than its bounds hold"));
            QDBusVariant element;
            arg >> element;
            elements.push_back(decodeValue(element.variant(), objects, budget));
        }
    }
    if (qsizetype(elements.size()) != total)
        refuse(QStringLiteral("an array has fewer elements than its bounds hold"));
    if (bounds.size() == 1)
        return Variant(VariantArray(std::move(elements), bounds[0].lower));
    // Filled row by row with the second index running fastest. For example, with bounds (1,2) and
    // (0,3), elements 0 to 2 go to (1,0), (1,1), (1,2), and elements 3 to 5 go to (2,0), (2,1),
    // (2,2).
    VariantArray array = VariantArray::twoDimensional(bounds[0].count, bounds[1].count, bounds[0].lower, bounds[1].lower);
    std::size_t next = 0;
    for (int32_t i = 0; i < bounds[0].count; ++i)
        for (int32_t j = 0; j < bounds[1].count; ++j)
            array.at(bounds[0].lower + i, bounds[1].lower + j) = std::move(elements[next++]);
    return Variant(std::move(array));
}

Variant decodeArgument(const QDBusArgument &arg, ObjectReferences &objects, Budget &budget)
{
    const QString signature = arg.currentSignature();
    if (signature == QLatin1String(buswire::SingleSignature)) {
        BusSingle single;
        arg >> single;
        // Narrowed back to float, since a Single travels as a double inside "(d)".
        return Variant(float(single.value));
    }
    if (signature == QLatin1String(buswire::ObjectSignature)) {
        BusObjectRef reference;
        arg >> reference;
        // The empty name with the root path is Nothing and never reaches resolve.
        if (reference.busName.isEmpty() && reference.path.path() == u"/")
            return Variant::nothing();
        return Variant(objects.resolve(reference));
    }
    if (signature == QLatin1String(buswire::ArraySignature))
        return decodeArray(arg, objects, budget);
    // Any other D-Bus array of values a host has at hand: a one-dimensional array from 0.
    if (arg.currentType() == QDBusArgument::ArrayType) {
        std::vector<Variant> elements;
        {
            const Opened list(arg, Opened::Array);
            while (!arg.atEnd()) {
                budget.take(1);
                elements.push_back(decodeValue(arg.asVariant(), objects, budget));
            }
        }
        return arrayOf(std::move(elements));
    }
    refuse(QStringLiteral("no automation value has the D-Bus type \"%1\"").arg(signature));
}

template <typename T>
Variant integer(T value)
{
    // Unsigned and 64-bit integers outside the Int32 range raise Overflow. For example, a uint
    // 4000000000 is refused while 7 becomes Int32 7.
    if (!std::in_range<int32_t>(value))
        AutomationError::raise(errors::Overflow, CodecSource);
    return Variant(int32_t(value));
}

Variant decodeValue(const QVariant &value, ObjectReferences &objects, Budget &budget)
{
    const DepthScope depth(budget);
    const int type = value.metaType().id();
    switch (type) {
    case QMetaType::Bool: return Variant(value.toBool());
    case QMetaType::Short: return Variant(int16_t(value.value<short>()));
    case QMetaType::Int: return Variant(int32_t(value.toInt()));
    case QMetaType::Double: return Variant(value.toDouble());
    case QMetaType::QString: return Variant(value.toString());
    // A ushort always fits, so it widens to Int32 without a check.
    case QMetaType::UShort: return Variant(int32_t(value.value<ushort>()));
    case QMetaType::UInt: return integer(value.toUInt());
    case QMetaType::LongLong: return integer(value.toLongLong());
    case QMetaType::ULongLong: return integer(value.toULongLong());
    case QMetaType::UChar:
        // A byte is only ever a mark, and any byte other than 0, 1 or 2 is refused.
        switch (value.value<uchar>()) {
        case buswire::EmptyMark: return Variant();
        case buswire::NullMark: return Variant::null();
        case buswire::MissingMark: return Variant::missing();
        default: refuse(QStringLiteral("the byte %1 marks no value").arg(int(value.value<uchar>())));
        }
    case QMetaType::QStringList: {
        const QStringList list = value.toStringList();
        // A string list is charged as a whole, and each string becomes a String element.
        budget.take(list.size());
        std::vector<Variant> elements(list.begin(), list.end());
        return arrayOf(std::move(elements));
    }
    default: break;
    }
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return decodeValue(value.value<QDBusVariant>().variant(), objects, budget);
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return Variant(objects.resolve({QString(), value.value<QDBusObjectPath>()}));
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return decodeArgument(value.value<QDBusArgument>(), objects, budget);
    // What a local call (no wire in between) delivers: the values as they were sent.
    if (value.metaType() == QMetaType::fromType<BusSingle>())
        return Variant(float(value.value<BusSingle>().value));
    if (value.metaType() == QMetaType::fromType<BusObjectRef>()) {
        const BusObjectRef reference = value.value<BusObjectRef>();
        if (reference.busName.isEmpty() && reference.path.path() == u"/")
            return Variant::nothing();
        return Variant(objects.resolve(reference));
    }
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        const QVariantList list = value.toList();
        // The list is charged before its elements are decoded, so an oversized list fails before
        // any work is done on it.
        budget.take(list.size());
        std::vector<Variant> elements;
        for (const QVariant &element : list)
            elements.push_back(decodeValue(element, objects, budget));
        return arrayOf(std::move(elements));
    }
    refuse(QStringLiteral("no automation value has the type %1").arg(QString::fromLatin1(value.metaType().name())));
}

} // namespace

QDBusVariant VariantCodec::encode(const Variant &value, ObjectReferences &objects)
{
    // Registering here means the bus structures can be marshalled whichever codec entry point is
    // used first.
    buswire::registerTypes();
    return QDBusVariant(encodeValue(value, objects));
}

QList<QDBusVariant> VariantCodec::encodeList(std::span<const Variant> values, ObjectReferences &objects)
{
    QList<QDBusVariant> list;
    list.reserve(qsizetype(values.size()));
    for (const Variant &v : values)
        list.push_back(encode(v, objects));
    return list;
}

Variant VariantCodec::decode(const QVariant &value, ObjectReferences &objects)
{
    buswire::registerTypes();
    // Each call gets a fresh budget, so the element cap and the depth limit apply to one top-level
    // value.
    Budget budget;
    return decodeValue(value, objects, budget);
}

std::vector<Variant> VariantCodec::decodeList(const QVariant &list, ObjectReferences &objects)
{
    buswire::registerTypes();
    Budget budget;
    std::vector<Variant> values;
    // Three forms are accepted: a QList<QDBusVariant>, a QVariantList, or a demarshalled argument
    // that must have the signature "av".
    if (list.metaType() == QMetaType::fromType<QList<QDBusVariant>>()) {
        const auto items = list.value<QList<QDBusVariant>>();
        // The top-level count is charged as well, so the arguments and all their array elements
        // share one cap.
        budget.take(items.size());
        for (const QDBusVariant &item : items)
            values.push_back(decodeValue(item.variant(), objects, budget));
        return values;
    }
    if (list.metaType() == QMetaType::fromType<QVariantList>()) {
        const QVariantList items = list.toList();
        budget.take(items.size());
        for (const QVariant &item : items)
            values.push_back(decodeValue(item, objects, budget));
        return values;
    }
    if (list.metaType() != QMetaType::fromType<QDBusArgument>())
        refuse(QStringLiteral("the arguments are not a list of variants"));
    const QDBusArgument arg = list.value<QDBusArgument>();
    if (arg.currentSignature() != u"av")
        refuse(QStringLiteral("the arguments are not a list of variants"));
    // The guard closes the array on return or on a throw, so a refused item still leaves the
    // argument balanced.
    const Opened items(arg, Opened::Array);
    while (!arg.atEnd()) {
        budget.take(1);
        QDBusVariant item;
        arg >> item;
        values.push_back(decodeValue(item.variant(), objects, budget));
    }
    return values;
}

} // namespace quorvane

#pragma once

#include "automation/Variant.h"
#include "bus/BusWire.h"

#include <QDBusVariant>
#include <QList>
#include <QVariant>

#include <span>
#include <vector>

namespace quorvane {

class ObjectReferences;

// Automation values to D-Bus variants and back (the forms are in BusWire.h). Decoding is
// strict: what a peer sends is untrusted, so every value is checked before it becomes a
// Variant, and what is not an automation value raises 13, an array beyond the limits 7 (out of
// memory), never a crash.
class VariantCodec {
public:
    // Arrays longer than this, in elements over all dimensions and nesting, are refused.
    static constexpr qsizetype MaxElements = 1 << 20;
    // Arrays nested deeper than this are refused.
    static constexpr int MaxDepth = 16;

    static QDBusVariant encode(const Variant &value, ObjectReferences &objects);
    static QList<QDBusVariant> encodeList(std::span<const Variant> values, ObjectReferences &objects);

    // `value` is what Qt delivers for a "v": the QVariant inside the QDBusVariant.
    static Variant decode(const QVariant &value, ObjectReferences &objects);
    // An "av" argument as Qt delivers it (a QDBusArgument) or as a list of QDBusVariant.
    static std::vector<Variant> decodeList(const QVariant &list, ObjectReferences &objects);
};

} // namespace quorvane

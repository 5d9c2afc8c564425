#pragma once

#include "automation/Dispatch.h"
#include "automation/VariantArray.h"

#include <concepts>
#include <memory>

namespace quorvane {

// The automation type of a C++ type and the conversion of an argument into it. Only the types
// listed here can cross the boundary; a bound member with any other parameter or result type
// does not compile. The conversions are Variant's own (CBool, CInt, ...), so a bound member
// raises exactly the errors (13, 6, 94) a hand-written conversion would.
template <typename T>
struct WireType; // no definition: the type cannot cross the boundary

template <>
struct WireType<bool> {
    static constexpr VarType type = VarType::Boolean;
    static bool from(const Variant &v) { return v.toBool(); }
};
template <>
struct WireType<int16_t> {
    static constexpr VarType type = VarType::Int16;
    static int16_t from(const Variant &v) { return v.toInt16(); }
};
template <>
struct WireType<int32_t> {
    static constexpr VarType type = VarType::Int32;
    static int32_t from(const Variant &v) { return v.toInt32(); }
};
template <>
struct WireType<float> {
    static constexpr VarType type = VarType::Single;
    static float from(const Variant &v) { return v.toSingle(); }
};
template <>
struct WireType<double> {
    static constexpr VarType type = VarType::Double;
    static double from(const Variant &v) { return v.toDouble(); }
};
template <>
struct WireType<QString> {
    static constexpr VarType type = VarType::String;
    static QString from(const Variant &v) { return v.toString(); }
};
template <>
struct WireType<DispatchPtr> {
    static constexpr VarType type = VarType::Object;
    static DispatchPtr from(const Variant &v) { return v.toObject(); }
};
template <>
struct WireType<VariantArray> {
    static constexpr VarType type = VarType::Array;
    static VariantArray from(const Variant &v) { return v.array(); }
};
template <>
struct WireType<Variant> {
    static constexpr VarType type = VarType::Variant;
    static const Variant &from(const Variant &v) { return v; }
};

// A result may be a pointer to a concrete automation class; it crosses as an object reference.
// (No `from`: a parameter takes a DispatchPtr, since an argument is any object.)
template <typename T>
    requires std::derived_from<T, Dispatch>
struct WireType<std::shared_ptr<T>> {
    static constexpr VarType type = VarType::Object;
};

} // namespace quorvane

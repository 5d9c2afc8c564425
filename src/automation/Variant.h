#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <variant>

namespace quorvane {

class Dispatch;
class VariantArray;
using DispatchPtr = std::shared_ptr<Dispatch>;

enum class VarType : uint8_t {
    Empty,   // never assigned
    Null,    // no valid data
    Missing, // an optional argument that was not passed
    Boolean,
    Int16,
    Int32,
    Single,
    Double,
    String,
    Object,  // a reference to an automation object, possibly nothing
    Array,   // one or two dimensions with lower bounds
    // Not the type of any value: a parameter or result that takes any variant as it comes.
    Variant,
};

QString varTypeName(VarType type);

// The value that crosses the automation boundary. Conversions follow the Basic runtime's rules:
// booleans are -1/0 as numbers, real to integer rounds halves to even (error 6 on overflow),
// text to number uses the locale's separators, and a value that does not convert raises 13.
// Arrays have value semantics, as array assignment copies in Basic; the copy happens lazily.
class Variant {
public:
    Variant() noexcept = default;
    // Out of line on purpose: inlined into a caller, std::variant's visiting copy, move and
    // destruction make GCC 12 at -O2 and above warn (-Wmaybe-uninitialized) about alternatives
    // of a temporary that are never active, as in std::swap of two Variants. Compiled once here,
    // where no temporary's index is unknown, the false warnings go away with nothing switched off.
    Variant(const Variant &other);
    Variant(Variant &&other) noexcept;
    Variant &operator=(const Variant &other);
    Variant &operator=(Variant &&other) noexcept;
    ~Variant();
    Variant(bool value) noexcept : m_value(value) {}
    Variant(int16_t value) noexcept : m_value(value) {}
    Variant(int32_t value) noexcept : m_value(value) {}
    Variant(float value) noexcept : m_value(value) {}
    Variant(double value) noexcept : m_value(value) {}
    Variant(QString value) noexcept : m_value(std::move(value)) {}
    Variant(const char *value) : m_value(QString::fromUtf8(value)) {}
    Variant(const char16_t *value) : m_value(QString::fromUtf16(value)) {}
    Variant(DispatchPtr object) noexcept : m_value(std::move(object)) {}
    Variant(VariantArray array);
    template <typename T>
        requires std::is_base_of_v<Dispatch, T>
    Variant(std::shared_ptr<T> object) noexcept : m_value(DispatchPtr(std::move(object)))
    {
    }

    static Variant null() { Variant v; v.m_value = NullTag{}; return v; }
    static Variant missing() { Variant v; v.m_value = MissingTag{}; return v; }
    static Variant nothing() { return Variant(DispatchPtr()); }

    VarType type() const noexcept { return VarType(m_value.index()); }
    bool isEmpty() const noexcept { return type() == VarType::Empty; }
    bool isNull() const noexcept { return type() == VarType::Null; }
    bool isMissing() const noexcept { return type() == VarType::Missing; }
    bool isObject() const noexcept { return type() == VarType::Object; }
    bool isArray() const noexcept { return type() == VarType::Array; }
    bool isString() const noexcept { return type() == VarType::String; }
    bool isNumeric() const noexcept; // boolean, integers and reals

    // CBool, CInt, CLng, CSng, CDbl, CStr.
    bool toBool() const;
    int16_t toInt16() const;
    int32_t toInt32() const;
    float toSingle() const;
    double toDouble() const;
    QString toString() const;
    // The same value in the given type (Empty, Null and Missing convert only to themselves).
    Variant convertedTo(VarType type) const;

    // An object reference; Empty counts as nothing, anything else that is not an object is 13.
    DispatchPtr toObject() const;
    const VariantArray &array() const;  // 13 when not an array
    VariantArray &array();              // detaches a shared array first

    // The automation boolean as it crosses the boundary: -1 or 0.
    static int16_t automationBool(bool value) { return value ? -1 : 0; }

    // Same type and same value (strings compare exactly, objects by identity).
    bool operator==(const Variant &other) const;

private:
    struct NullTag { bool operator==(const NullTag &) const = default; };
    struct MissingTag { bool operator==(const MissingTag &) const = default; };
    using Storage = std::variant<std::monostate, NullTag, MissingTag, bool, int16_t, int32_t, float,
                                 double, QString, DispatchPtr, std::shared_ptr<VariantArray>>;
    Storage m_value;
};

// For test output and diagnostics: "Int32(5)", "String(\"x\")", "Array[0..3]".
QString debugText(const Variant &value);

} // namespace quorvane

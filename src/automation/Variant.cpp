/*
 * Implements the conversions and comparison of Variant, plus the type names and debug text used in
 * listings and diagnostics. Every conversion of a non-numeric value funnels through numericValue,
 * which turns text into a number with the locale's rules. Conversions that cannot succeed end in
 * an AutomationError instead of returning a default. Arrays are held through a shared pointer and
 * copied only when a mutable reference is requested.
 */
#include "automation/Variant.h"

#include "automation/AutomationError.h"
#include "automation/BasicConversions.h"
#include "automation/Dispatch.h"
#include "automation/VariantArray.h"

#include <cmath>
#include <limits>

namespace quorvane {

// Uses the Basic names: Int16 reads "Integer", Int32 reads "Long", and an array reads "Variant()".
// The final return covers values outside the enumerators.
QString varTypeName(VarType type)
{
    switch (type) {
    case VarType::Empty: return QStringLiteral("Empty");
    case VarType::Null: return QStringLiteral("Null");
    case VarType::Missing: return QStringLiteral("Missing");
    case VarType::Boolean: return QStringLiteral("Boolean");
    case VarType::Int16: return QStringLiteral("Integer");
    case VarType::Int32: return QStringLiteral("Long");
    case VarType::Single: return QStringLiteral("Single");
    case VarType::Double: return QStringLiteral("Double");
    case VarType::String: return QStringLiteral("String");
    case VarType::Object: return QStringLiteral("Object");
    case VarType::Array: return QStringLiteral("Variant()");
    case VarType::Variant: return QStringLiteral("Variant");
    }
    return QStringLiteral("Variant");
}

Variant::Variant(const Variant &other) = default;
Variant::Variant(Variant &&other) noexcept = default;
Variant &Variant::operator=(const Variant &other) = default;
Variant &Variant::operator=(Variant &&other) noexcept = default;
Variant::~Variant() = default;

// The array sits behind a shared pointer, so copying the Variant shares it until a mutable array()
// call detaches it.
Variant::Variant(VariantArray array) : m_value(std::make_shared<VariantArray>(std::move(array))) {}

// Boolean counts as numeric, because it converts to -1 or 0.
bool Variant::isNumeric() const noexcept
{
    switch (type()) {
    case VarType::Boolean:
    case VarType::Int16:
    case VarType::Int32:
    case VarType::Single:
    case VarType::Double:
        return true;
    default:
        return false;
    }
}

namespace {

// Marked noreturn, so the switches that end in it need no return value after it.
[[noreturn]] void mismatch() { AutomationError::raise(errors::TypeMismatch); }

// The numeric value of anything that has one; strings go through the locale's number rules.
double numericValue(const Variant &v)
{
    switch (v.type()) {
    case VarType::Empty: return 0;
    case VarType::Null: AutomationError::raise(errors::InvalidUseOfNull);
    case VarType::Boolean:
    case VarType::Int16:
    case VarType::Int32:
    case VarType::Single:
    case VarType::Double:
        return v.toDouble();
    case VarType::String: {
        const auto number = basic::parseNumber(v.toString());
        if (!number)
            mismatch();
        return *number;
    }
    default:
        mismatch();
    }
}

} // namespace

double Variant::toDouble() const
{
    switch (type()) {
    // True becomes -1.0, so CInt(True) is -1.
    case VarType::Boolean: return std::get<bool>(m_value) ? -1.0 : 0.0;
    case VarType::Int16: return std::get<int16_t>(m_value);
    case VarType::Int32: return std::get<int32_t>(m_value);
    case VarType::Single: return std::get<float>(m_value);
    case VarType::Double: return std::get<double>(m_value);
    default: return numericValue(*this);
    }
}

float Variant::toSingle() const
{
    if (type() == VarType::Single)
        return std::get<float>(m_value);
    const double d = toDouble();
    // A finite double beyond float's range, such as 1e39, raises Overflow. Infinity and NaN pass
    // through as float infinity and NaN.
    if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
        AutomationError::raise(errors::Overflow);
    return float(d);
}

int16_t Variant::toInt16() const
{
    // The exact type returns directly. Everything else, Boolean included, goes through its double
    // value and basic::toInt16.
    if (type() == VarType::Int16)
        return std::get<int16_t>(m_value);
    return basic::toInt16(toDouble());
}

int32_t Variant::toInt32() const
{
    if (type() == VarType::Int32)
        return std::get<int32_t>(m_value);
    return basic::toInt32(toDouble());
}

bool Variant::toBool() const
{
    switch (type()) {
    case VarType::Boolean: return std::get<bool>(m_value);
    // A recognised boolean word is tried first, then a number: "0" is false, "2" is true, and any
    // other text raises 13.
    case VarType::String: {
        if (const auto word = basic::parseBooleanWord(std::get<QString>(m_value)))
            return *word;
        const auto number = basic::parseNumber(std::get<QString>(m_value));
        if (!number)
            mismatch();
        return *number != 0;
    }
    // Empty gives false; Null raises InvalidUseOfNull through numericValue.
    default: return toDouble() != 0;
    }
}

QString Variant::toString() const
{
    // Empty becomes the empty string, and reals go through basic::displayNumber. Null raises
    // InvalidUseOfNull, and Missing, Object and Array raise 13.
    switch (type()) {
    case VarType::Empty: return QString();
    case VarType::Null: AutomationError::raise(errors::InvalidUseOfNull);
    case VarType::Boolean: return std::get<bool>(m_value) ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Int16: return QString::number(std::get<int16_t>(m_value));
    case VarType::Int32: return QString::number(std::get<int32_t>(m_value));
    case VarType::Single: return basic::displayNumber(std::get<float>(m_value));
    case VarType::Double: return basic::displayNumber(std::get<double>(m_value));
    case VarType::String: return std::get<QString>(m_value);
    default: mismatch();
    }
}

Variant Variant::convertedTo(VarType target) const
{
    // A value already of the target type comes back unchanged, so Null converts to Null. Any other
    // conversion of Null, Missing or Empty ends in the default case or in the numeric rules.
    if (target == type() || target == VarType::Variant)
        return *this;
    switch (target) {
    case VarType::Boolean: return Variant(toBool());
    case VarType::Int16: return Variant(toInt16());
    case VarType::Int32: return Variant(toInt32());
    case VarType::Single: return Variant(toSingle());
    case VarType::Double: return Variant(toDouble());
    case VarType::String: return Variant(toString());
    case VarType::Object: return Variant(toObject());
    case VarType::Array: array(); return *this; // raises 13 for anything else
    default: mismatch();
    }
}

DispatchPtr Variant::toObject() const
{
    // An Object value may hold a null pointer, which stands for Nothing.
    if (type() == VarType::Object)
        return std::get<DispatchPtr>(m_value);
    if (type() == VarType::Empty)
        return nullptr;
    mismatch();
}

const VariantArray &Variant::array() const
{
    if (type() != VarType::Array)
        mismatch();
    return *std::get<std::shared_ptr<VariantArray>>(m_value);
}

VariantArray &Variant::array()
{
    if (type() != VarType::Array)
        mismatch();
    auto &shared = std::get<std::shared_ptr<VariantArray>>(m_value);
    // A count above 1 means another Variant shares these elements. Copying first keeps that other
    // copy unchanged when the caller writes through the returned reference.
    if (shared.use_count() > 1)
        shared = std::make_shared<VariantArray>(*shared);
    return *shared;
}

bool Variant::operator==(const Variant &other) const
{
    // Int16(1) and Int32(1) are unequal, because the types differ.
    if (type() != other.type())
        return false;
    // Arrays compare element by element. Comparing the stored shared pointers would only compare
    // addresses, which is how objects are compared on the next line.
    if (type() == VarType::Array)
        return array() == other.array();
    return m_value == other.m_value;
}

QString debugText(const Variant &value)
{
    // Type names come from varTypeName, so Int32 5 prints "Long(5)" and true prints
    // "Boolean(True)".
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null:
    case VarType::Missing:
        return varTypeName(value.type());
    case VarType::String: return QStringLiteral("String(\"%1\")").arg(value.toString());
    case VarType::Object: {
        const DispatchPtr object = value.toObject();
        return object ? QStringLiteral("Object(%1)").arg(object->typeName()) : QStringLiteral("Nothing");
    }
    case VarType::Array: {
        const VariantArray &a = value.array();
        // For example, twoDimensional(2, 3) prints "Array[0..1, 0..2]".
        QString text = QStringLiteral("Array[%1..%2").arg(a.lowerBound(1)).arg(a.upperBound(1));
        if (a.dimensions() == 2)
            text += QStringLiteral(", %1..%2").arg(a.lowerBound(2)).arg(a.upperBound(2));
        return text + u']';
    }
    case VarType::Double:
        return QStringLiteral("Double(%1)").arg(basic::generalDecimal(value.toDouble()));
    case VarType::Single:
        return QStringLiteral("Single(%1)").arg(basic::generalDecimal(value.toSingle()));
    default:
        return QStringLiteral("%1(%2)").arg(varTypeName(value.type()),
                                             value.type() == VarType::Boolean
                                                 ? value.toString()
                                                 : QString::number(value.toInt32()));
    }
}

} // namespace quorvane

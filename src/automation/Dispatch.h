#pragma once

#include "automation/Variant.h"

#include <QString>
#include <QStringView>

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace quorvane {

// How a member is invoked. A late-bound call written as obj.Member(args) asks for a method or a
// property get; the flags can be combined for that.
enum class InvokeKind : uint8_t { Method = 1, PropertyGet = 2, PropertyPut = 4, PropertyPutRef = 8 };
using InvokeFlags = uint8_t;
constexpr InvokeFlags flag(InvokeKind kind) { return InvokeFlags(kind); }
inline constexpr InvokeFlags CallFlags = flag(InvokeKind::Method) | flag(InvokeKind::PropertyGet);
QString invokeKindName(InvokeKind kind);

struct ParamDescription {
    QString name;
    VarType type = VarType::Variant; // Variant: any variant, passed as it comes
    bool byRef = false;              // in/out: the callee may write the argument back
    bool optional = false;
};

struct MemberDescription {
    QString name;
    InvokeKind kind = InvokeKind::Method;
    std::vector<ParamDescription> params; // for puts, the assigned value is the last one
    // Empty: no result (a Sub); Variant: any variant; Array: a variant array.
    VarType result = VarType::Empty;
    int32_t dispId = 0; // the 1-based position in the interface
};

// The interface of every automation object. Members are found by name without regard to case,
// as late binding finds them, and invoked with their arguments in call order; arguments are
// passed by reference so that in/out parameters reach the caller. Unknown members raise 438,
// a wrong argument count 450, a value that does not convert 13.
class Dispatch : public std::enable_shared_from_this<Dispatch> {
public:
    virtual ~Dispatch() = default;

    // The interface name as an object viewer shows it ("_Measure").
    virtual QString typeName() const = 0;
    // Every member in interface order; dispatch ids are the 1-based positions.
    virtual std::span<const MemberDescription> members() const = 0;
    // The dispatch id of the first member with this name and one of these kinds, or 0.
    virtual int32_t idOfName(QStringView name, InvokeFlags kinds) const = 0;
    // Invokes a member by id. args may be shorter than the parameter list when the rest are
    // optional; they are then passed as Missing.
    virtual Variant invoke(int32_t dispId, InvokeKind kind, std::span<Variant> args) = 0;

    // Late-bound calls by name.
    Variant invokeByName(QStringView name, InvokeFlags kinds, std::span<Variant> args);
    template <typename... Args>
    Variant call(QStringView name, Args &&...args)
    {
        std::array<Variant, sizeof...(Args)> list{Variant(std::forward<Args>(args))...};
        return invokeByName(name, CallFlags, list);
    }
    Variant get(QStringView name) { return invokeByName(name, flag(InvokeKind::PropertyGet), {}); }
    void put(QStringView name, Variant value);
    void putRef(QStringView name, DispatchPtr object);

    // The error source for errors this object raises itself.
    virtual QString errorSource() const { return typeName(); }
};

} // namespace quorvane

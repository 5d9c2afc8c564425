#pragma once

#include "automation/DispatchObject.h"
#include "automation/WireType.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvane {

namespace bind_detail {

template <typename... P>
struct TypeList {
    static constexpr std::size_t size = sizeof...(P);
};

// The object, result and parameters of something a member can be bound to. Free functions and
// function objects take the object as their first parameter, by reference.
template <typename F>
struct Signature; // no definition: not a member function, a function or a function object

template <typename R, typename C, typename... P>
struct Signature<R (C::*)(P...)> {
    using Self = C;
    using Result = R;
    using Params = TypeList<P...>;
};
template <typename R, typename C, typename... P>
struct Signature<R (C::*)(P...) const> : Signature<R (C::*)(P...)> {};
template <typename R, typename C, typename... P>
struct Signature<R (C::*)(P...) noexcept> : Signature<R (C::*)(P...)> {};
template <typename R, typename C, typename... P>
struct Signature<R (C::*)(P...) const noexcept> : Signature<R (C::*)(P...)> {};

template <typename R, typename C, typename... P>
struct Signature<R (*)(C &, P...)> {
    using Self = std::remove_const_t<C>;
    using Result = R;
    using Params = TypeList<P...>;
};

template <typename Op>
struct CallOperator;
template <typename L, typename R, typename C, typename... P>
struct CallOperator<R (L::*)(C &, P...) const> : Signature<R (*)(C &, P...)> {};
template <typename L, typename R, typename C, typename... P>
struct CallOperator<R (L::*)(C &, P...) const noexcept> : Signature<R (*)(C &, P...)> {};

template <typename F>
    requires requires { &F::operator(); }
struct Signature<F> : CallOperator<decltype(&F::operator())> {};

template <typename F>
concept Bindable = requires { typename Signature<F>::Self; };

template <typename F>
inline constexpr std::size_t arity = Signature<F>::Params::size;

template <typename T>
inline constexpr bool isStdOptional = false;
template <typename T>
inline constexpr bool isStdOptional<std::optional<T>> = true;

template <typename T>
struct Unwrapped {
    using type = T;
};
template <typename T>
struct Unwrapped<std::optional<T>> {
    using type = T;
};

// How one C++ parameter receives its argument. A Variant parameter sees the caller's value itself
// (a non-const reference to it writes the caller's value); any other type is converted first and,
// for a non-const reference, the converted value is written back after the call in that type.
template <typename P>
struct ParamTraits {
    static_assert(!std::is_rvalue_reference_v<P>, "an automation parameter is by value or by reference");
    using Bare = std::remove_cvref_t<P>;
    using Value = typename Unwrapped<Bare>::type;
    static constexpr bool isVariant = std::is_same_v<Bare, Variant>;
    static constexpr bool isOptional = isStdOptional<Bare>;
    static constexpr bool byRef = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;
    static_assert(!(isOptional && byRef), "an optional typed parameter is passed in only");
    static constexpr VarType type = WireType<Value>::type;

    using Holder = std::conditional_t<isVariant, Variant *, Bare>;

    static Holder take(Variant &arg)
    {
        if constexpr (isVariant)
            return &arg;
        else if constexpr (isOptional)
            return arg.isMissing() ? Bare() : Bare(WireType<Value>::from(arg));
        else
            return WireType<Bare>::from(arg);
    }
    static auto &pass(Holder &held)
    {
        if constexpr (isVariant)
            return *held;
        else
            return held;
    }
    static void writeBack(Holder &held, Variant &arg)
    {
        if constexpr (byRef && !isVariant)
            arg = Variant(std::move(held));
    }
};

template <typename R>
constexpr VarType resultType()
{
    if constexpr (std::is_void_v<R>)
        return VarType::Empty;
    else
        return WireType<std::remove_cvref_t<R>>::type;
}

template <typename R, typename F, typename Self, typename... P, std::size_t... I>
Variant callBound(const F &f, Self &self, [[maybe_unused]] Args &a, TypeList<P...>, std::index_sequence<I...>)
{
    // Braces convert the arguments left to right, so the first bad one is the one reported.
    std::tuple<typename ParamTraits<P>::Holder...> held{ParamTraits<P>::take(a[I])...};
    if constexpr (std::is_void_v<R>) {
        std::invoke(f, self, ParamTraits<P>::pass(std::get<I>(held))...);
        (ParamTraits<P>::writeBack(std::get<I>(held), a[I]), ...);
        return {};
    } else {
        Variant result(std::invoke(f, self, ParamTraits<P>::pass(std::get<I>(held))...));
        (ParamTraits<P>::writeBack(std::get<I>(held), a[I]), ...);
        return result;
    }
}

// A data member pointer, or something that hands out a data member: a field path or a function
// of the object alone returning a non-const reference.
template <typename F>
constexpr bool accessor()
{
    if constexpr (std::is_member_object_pointer_v<F>)
        return true;
    else if constexpr (Bindable<F>) {
        using R = typename Signature<F>::Result;
        return arity<F> == 0 && std::is_lvalue_reference_v<R> && !std::is_const_v<std::remove_reference_t<R>>;
    } else
        return false;
}
template <typename F>
concept Accessor = accessor<F>();

// What a putref assigns: an object reference, or a Variant that holds one.
template <typename T>
concept ObjectValue = std::is_same_v<T, DispatchPtr> || std::is_same_v<T, Variant>;

template <typename P>
struct MemberPointer;
template <typename U, typename C>
struct MemberPointer<U C::*> {
    using Class = C;
    using Member = U;
};

} // namespace bind_detail

// The binder: table entries whose parameter types, result type, by-reference marks and argument
// conversions all come from one C++ signature, so that what a host is told and what the member
// converts cannot disagree (a type that cannot cross the boundary does not compile). Bound are
// member functions, data members (also nested ones, through field()), and lambdas or functions
// whose first parameter is the object, for members that forward elsewhere:
//
//   Bind::method("SetTolerances", &TolScheme::SetTolerances, {"nLow", "nMid", "nHigh", "nAngle"}),
//   Bind::property("ProbeComp", Bind::field(&Measure::m_state, &State::feature, &Feature::probeComp), "bValue"),
//   Bind::get("ExtrasNeeded", [](Measure &m) -> bool { return ExtrasNeeded(m.featureType()); }),
//   Bind::method("InternalSendCommand", &Measure::InternalSendCommand, {"v", Bind::optional("vError")}),
//
// Types: bool Boolean, int16_t Integer, int32_t Long, float Single, double Double, QString String,
// DispatchPtr (or a shared_ptr to a class, as a result) Object, VariantArray an array, Variant any
// variant as it comes, void no result. A parameter that is a non-const lvalue reference is in/out:
// the converted value goes back to the caller's argument when the member returns (not when it
// raises), in the parameter's type (a Variant reference is the caller's argument itself). By
// value or const& is in. A data member's put has no parameter to say so: inOut() marks its value.
//
// Optional parameters are marked with optional() in the names. A Variant arrives as Missing; a
// typed one is declared std::optional<T> and arrives as std::nullopt (an explicit Missing too).
// An optional parameter follows the required ones. Breaking one of these rules, or marking a
// function's parameter inOut(), is a programming error the table reports when it is built
// (std::logic_error); the interface listings test builds every table.
struct Bind {
    // A parameter's name in the interface, with what the signature cannot say.
    struct Name {
        Name(const char *text) : name(QString::fromUtf8(text)) {}
        Name(QString text) : name(std::move(text)) {}
        QString name;
        bool optional = false;
        bool byRef = false;
    };

    // An optional parameter.
    static Name optional(Name name)
    {
        name.optional = true;
        return name;
    }
    // The assigned value of a data member's put, passed in/out (a setter says this itself
    // through a non-const reference parameter).
    static Name inOut(Name name)
    {
        name.byRef = true;
        return name;
    }

    // A data member reached through a chain of members from the table's object:
    // field(&Measure::m_state, &State::feature, &Feature::probeComp). Usable wherever a data
    // member pointer is.
    template <typename First, typename... Rest>
    class FieldPath {
    public:
        using Object = typename bind_detail::MemberPointer<First>::Class;
        using Leaf = typename bind_detail::MemberPointer<
            std::tuple_element_t<sizeof...(Rest), std::tuple<First, Rest...>>>::Member;

        explicit FieldPath(First first, Rest... rest) : m_steps(first, rest...) {}
        Leaf &operator()(Object &object) const
        {
            return std::apply([&object](auto... steps) -> Leaf & { return follow(object, steps...); }, m_steps);
        }

    private:
        template <typename O>
        static O &follow(O &object)
        {
            return object;
        }
        template <typename O, typename Step, typename... More>
        static auto &follow(O &object, Step step, More... more)
        {
            return follow(object.*step, more...);
        }

        std::tuple<First, Rest...> m_steps;
    };

    template <typename First, typename... Rest>
        requires std::is_member_object_pointer_v<First>
    static FieldPath<First, Rest...> field(First first, Rest... rest)
    {
        return FieldPath<First, Rest...>(first, rest...);
    }

    // Methods: member functions, functions or lambdas taking the object first.
    template <typename F>
    static auto method(QString name, F f)
    {
        return bound(std::move(name), InvokeKind::Method, std::move(f), std::span<const Name, 0>());
    }
    template <typename F, std::size_t N>
    static auto method(QString name, F f, const Name (&names)[N])
    {
        return bound(std::move(name), InvokeKind::Method, std::move(f), std::span<const Name, N>(names));
    }

    // Property gets: a getter (with index parameters, if any) or a data member.
    template <typename F>
    static auto get(QString name, F f)
    {
        return bound(std::move(name), InvokeKind::PropertyGet, accessorOr(std::move(f)), std::span<const Name, 0>());
    }
    template <typename F, std::size_t N>
    static auto get(QString name, F f, const Name (&names)[N])
    {
        return bound(std::move(name), InvokeKind::PropertyGet, std::move(f), std::span<const Name, N>(names));
    }

    // Property puts: a setter whose last parameter is the assigned value, or a data member.
    template <typename F, std::size_t N>
        requires(!bind_detail::Accessor<F>)
    static auto put(QString name, F f, const Name (&names)[N])
    {
        return assignment(std::move(name), InvokeKind::PropertyPut, std::move(f), std::span<const Name, N>(names));
    }
    template <typename F>
        requires bind_detail::Accessor<F>
    static auto put(QString name, F field, Name value)
    {
        return fieldAssignment(std::move(name), InvokeKind::PropertyPut, accessorOr(std::move(field)), std::move(value));
    }

    // Property puts by reference (Set): the value is an object, or a Variant holding one.
    template <typename F, std::size_t N>
        requires(!bind_detail::Accessor<F>)
    static auto putRef(QString name, F f, const Name (&names)[N])
    {
        using Last = std::tuple_element_t<N - 1, ParamTuple<F>>;
        static_assert(bind_detail::ObjectValue<std::remove_cvref_t<Last>>, "a putref assigns an object");
        return assignment(std::move(name), InvokeKind::PropertyPutRef, std::move(f),
                          std::span<const Name, N>(names));
    }
    template <typename F>
        requires bind_detail::Accessor<F>
    static auto putRef(QString name, F field, Name value)
    {
        using Value = std::remove_cvref_t<typename bind_detail::Signature<decltype(accessorOr(field))>::Result>;
        static_assert(bind_detail::ObjectValue<Value>, "a putref assigns an object");
        return fieldAssignment(std::move(name), InvokeKind::PropertyPutRef, accessorOr(std::move(field)),
                               std::move(value));
    }

    // A get and a put next to each other: of a data member, or of a getter and a one-parameter setter.
    template <typename F>
        requires bind_detail::Accessor<F>
    static auto property(const QString &name, F field, Name value)
    {
        auto access = accessorOr(std::move(field));
        using Self = typename bind_detail::Signature<decltype(access)>::Self;
        return MemberEntries<Self>{get(name, access), fieldAssignment(name, InvokeKind::PropertyPut, access, std::move(value))};
    }
    template <typename G, typename S>
    static auto property(const QString &name, G getter, S setter, Name value)
    {
        static_assert(bind_detail::arity<S> == 1, "a property's setter takes the value only");
        using Self = typename bind_detail::Signature<G>::Self;
        static_assert(std::is_same_v<Self, typename bind_detail::Signature<S>::Self>,
                      "getter and setter belong to the same class");
        const Name names[] = {std::move(value)};
        return MemberEntries<Self>{get(name, std::move(getter)), put(name, std::move(setter), names)};
    }

private:
    template <typename List>
    struct AsTuple;
    template <typename... P>
    struct AsTuple<bind_detail::TypeList<P...>> {
        using type = std::tuple<P...>;
    };
    template <typename F>
    using ParamTuple = typename AsTuple<typename bind_detail::Signature<F>::Params>::type;

    template <typename F>
    static auto accessorOr(F f)
    {
        if constexpr (std::is_member_object_pointer_v<F>)
            return field(f);
        else
            return f;
    }

    [[noreturn]] static void misuse(const QString &member, const QString &parameter, const char *rule)
    {
        throw std::logic_error(QStringLiteral("member %1, parameter %2: %3")
                                   .arg(member, parameter, QString::fromUtf8(rule))
                                   .toStdString());
    }

    template <typename P>
    static ParamDescription describe(const QString &member, const Name &n)
    {
        using T = bind_detail::ParamTraits<P>;
        if (n.byRef)
            misuse(member, n.name, "in/out comes from the signature: take the parameter by non-const reference");
        if (T::isOptional && !n.optional)
            misuse(member, n.name, "a std::optional parameter is marked optional()");
        if (n.optional && !T::isOptional && !T::isVariant)
            misuse(member, n.name, "a typed optional parameter is declared std::optional<T>");
        return ParamDescription{n.name, T::type, T::byRef, n.optional};
    }

    template <typename... P>
    static std::vector<ParamDescription> describeAll(const QString &member,
                                                     [[maybe_unused]] std::span<const Name> names,
                                                     bind_detail::TypeList<P...>)
    {
        std::vector<ParamDescription> list;
        std::size_t i = 0;
        (list.push_back(describe<P>(member, names[i++])), ...);
        for (std::size_t k = 1; k < list.size(); ++k)
            if (list[k - 1].optional && !list[k].optional)
                misuse(member, list[k].name, "a required parameter cannot follow an optional one");
        return list;
    }

    template <typename F, std::size_t N>
    static auto bound(QString name, InvokeKind kind, F f, std::span<const Name, N> names)
    {
        static_assert(bind_detail::Bindable<F>,
                      "bind a member function, a data member, or a function or lambda taking the object "
                      "first (by reference, with typed parameters)");
        using Sig = bind_detail::Signature<F>;
        using Self = typename Sig::Self;
        using Result = typename Sig::Result;
        using Params = typename Sig::Params;
        static_assert(N == Params::size, "one name for each parameter after the object");
        std::vector<ParamDescription> params = describeAll(name, names, Params());
        MemberDescription d{std::move(name), kind, std::move(params), bind_detail::resultType<Result>(), 0};
        return MemberEntry<Self>{std::move(d), [f = std::move(f)](Self &self, Args &a) -> Variant {
                                     return bind_detail::callBound<Result>(f, self, a, Params(),
                                                                           std::make_index_sequence<Params::size>());
                                 }};
    }

    template <typename F, std::size_t N>
    static auto assignment(QString name, InvokeKind kind, F f, std::span<const Name, N> names)
    {
        static_assert(bind_detail::Bindable<F>, "bind a setter: a member function or a lambda taking the object first");
        static_assert(bind_detail::arity<F> >= 1, "a put takes the assigned value as its last parameter");
        static_assert(std::is_void_v<typename bind_detail::Signature<F>::Result>, "a put returns nothing");
        return bound(std::move(name), kind, std::move(f), names);
    }

    template <typename F>
    static auto fieldAssignment(QString name, InvokeKind kind, F access, Name value)
    {
        using Self = typename bind_detail::Signature<F>::Self;
        using Value = std::remove_reference_t<typename bind_detail::Signature<F>::Result>;
        if (value.optional)
            misuse(name, value.name, "an assigned value is never optional");
        const bool byRef = value.byRef;
        MemberDescription d{std::move(name), kind, {ParamDescription{value.name, WireType<Value>::type, byRef, false}},
                            VarType::Empty, 0};
        return MemberEntry<Self>{std::move(d), [access = std::move(access), byRef](Self &self, Args &a) -> Variant {
                                     Value converted = WireType<Value>::from(a[0]);
                                     Value &target = std::invoke(access, self);
                                     target = std::move(converted);
                                     if (byRef)
                                         a[0] = Variant(target);
                                     return {};
                                 }};
    }
};

} // namespace quorvane

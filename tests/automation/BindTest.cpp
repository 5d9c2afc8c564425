// The binder: what a host is told about a member and what the member converts come from one
// C++ signature.
#include "AutomationTesting.h"

#include "automation/Bind.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <array>

namespace quorvane {
namespace {

using test::errorOf;

// Nested two levels inside Probe::m_state so that Bind::field can be tested following a chain of
// member pointers.
struct Settings {
    bool probeComp = false;
    int16_t mode = 0;
};
struct State {
    Settings settings;
    bool cancel = false;
};

int32_t twice(int32_t n) { return 2 * n; }

// One member of each shape the binder takes.
class Probe : public DispatchObject<Probe> {
public:
    // The order of entries sets the dispIds, counting from 1. Bind::property makes two members, a
    // get followed by a put, which is why the 18 entries give 19 members in BoundShapes.
    // B::optional marks a parameter that may be left out, and B::inOut makes a property's assigned
    // value by-reference.
    static const DispatchTable<Probe> &dispatchTable()
    {
        using B = Bind;
        static const DispatchTable<Probe> table(QStringLiteral("_Probe"), {
            B::method("Scale", &Probe::scale, {"iBy", "dValue"}),
            B::method("Bump", &Probe::bump, {"iValue"}),
            B::method("Send", &Probe::send, {"v", B::optional("vError")}),
            B::method("Greet", &Probe::greet, {"sName", B::optional("sGreeting")}),
            B::method("Clear", &Probe::clear),
            B::property("Cancel", B::field(&Probe::m_state, &State::cancel), "bValue"),
            B::property("ProbeComp", B::field(&Probe::m_state, &State::settings, &Settings::probeComp),
                        B::inOut("bValue")),
            B::get("Mode", B::field(&Probe::m_state, &State::settings, &Settings::mode)),
            B::put("Mode", B::field(&Probe::m_state, &State::settings, &Settings::mode), "iValue"),
            B::property("Label", &Probe::label, &Probe::setLabel, "sValue"),
            B::get("Twice", [](Probe &p) -> int32_t { return twice(p.count); }),
            B::get("Item", [](const Probe &p, int16_t i) -> Variant { return p.items.at(std::size_t(i)); },
                   {"iIndex"}),
            B::get("Items", &Probe::itemArray),
            B::get("Self", [](Probe &p) { return p.shared_from_this(); }),
            B::putRef("Peer", &Probe::peer, "oPeer"),
            B::method("Fill", &Probe::fill, {"aValues"}),
            B::method("BumpThenFail", [](Probe &p, int16_t &value) { p.bump(value); AutomationError::raise(5); },
                      {"iValue"}),
        });
        return table;
    }

    double scale(int16_t by, double value) const { return by * value; }
    // The non-const reference makes the parameter by-reference, so the incremented value is
    // written back to the caller's argument.
    void bump(int16_t &value) { ++value; }
    // v is by-reference and error is an optional Variant. When the caller leaves error out, it
    // arrives as a missing Variant rather than a default.
    void send(Variant &v, const Variant &error)
    {
        lastError = error;
        v = "sent";
    }
    // The std::optional parameter must be marked B::optional in the table; an omitted or missing
    // argument arrives as nullopt.
    QString greet(const QString &name, std::optional<QString> greeting) const
    {
        return greeting.value_or(QStringLiteral("Hello")) + QStringLiteral(", ") + name;
    }
    void clear() { ++clears; }
    const QString &label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    VariantArray itemArray() const { return VariantArray(items); }
    // Writes each index into its own slot, using whatever bounds the caller's array has.
    void fill(VariantArray &values)
    {
        for (int32_t i = values.lowerBound(); i <= values.upperBound(); ++i)
            values.at(i) = i;
    }

    State m_state;
    QString m_label;
    int32_t count = 21;
    std::vector<Variant> items{Variant(int16_t(7)), Variant("seven")};
    Variant lastError;
    DispatchPtr peer;
    int clears = 0;
};

struct Shape {
    const char *member;
    InvokeKind kind;
    // Example: "iBy:Integer:i dValue:Double:i" for Scale.
    const char *params; // name:type:passing per parameter, passing i (in), r (in/out), o (optional)
    VarType result;
};
void PrintTo(const Shape &s, std::ostream *os) { *os << s.member; }

// Optional is checked before byRef, so a parameter marked optional always shows 'o'.
QString shapeOf(const MemberDescription &m)
{
    QStringList list;
    for (const ParamDescription &p : m.params)
        list << p.name + u':' + varTypeName(p.type) + u':' + (p.optional ? u'o' : p.byRef ? u'r' : u'i');
    return list.join(u' ');
}

constexpr InvokeKind M = InvokeKind::Method, G = InvokeKind::PropertyGet, P = InvokeKind::PropertyPut,
                     R = InvokeKind::PropertyPutRef;

class BoundShapes : public ::testing::TestWithParam<std::pair<int, Shape>> {};

TEST_P(BoundShapes, ComeFromTheSignature)
{
    const auto &[id, shape] = GetParam();
    Probe probe;
    // Guards the id - 1 index into the member list below.
    ASSERT_LE(std::size_t(id), probe.members().size());
    const MemberDescription &m = probe.members()[std::size_t(id - 1)];
    EXPECT_EQ(m.dispId, id);
    EXPECT_EQ(m.name, QLatin1String(shape.member));
    EXPECT_EQ(m.kind, shape.kind);
    EXPECT_EQ(shapeOf(m), QLatin1String(shape.params));
    EXPECT_EQ(m.result, shape.result);
}

// Properties take two consecutive ids, as Cancel does with 6 and 7. ProbeComp's put shows 'r'
// because its value is marked inOut. A lambda's return type gives the result type: int32_t gives
// Int32, and the shared pointer from Self gives Object. A VariantArray reference shows as
// "Variant():r".
INSTANTIATE_TEST_SUITE_P(Probe, BoundShapes, ::testing::Values(
    std::pair{1, Shape{"Scale", M, "iBy:Integer:i dValue:Double:i", VarType::Double}},
    std::pair{2, Shape{"Bump", M, "iValue:Integer:r", VarType::Empty}},
    std::pair{3, Shape{"Send", M, "v:Variant:r vError:Variant:o", VarType::Empty}},
    std::pair{4, Shape{"Greet", M, "sName:String:i sGreeting:String:o", VarType::String}},
    std::pair{5, Shape{"Clear", M, "", VarType::Empty}},
    std::pair{6, Shape{"Cancel", G, "", VarType::Boolean}},
    std::pair{7, Shape{"Cancel", P, "bValue:Boolean:i", VarType::Empty}},
    std::pair{8, Shape{"ProbeComp", G, "", VarType::Boolean}},
    std::pair{9, Shape{"ProbeComp", P, "bValue:Boolean:r", VarType::Empty}},
    std::pair{10, Shape{"Mode", G, "", VarType::Int16}},
    std::pair{11, Shape{"Mode", P, "iValue:Integer:i", VarType::Empty}},
    std::pair{12, Shape{"Label", G, "", VarType::String}},
    std::pair{13, Shape{"Label", P, "sValue:String:i", VarType::Empty}},
    std::pair{14, Shape{"Twice", G, "", VarType::Int32}},
    std::pair{15, Shape{"Item", G, "iIndex:Integer:i", VarType::Variant}},
    std::pair{16, Shape{"Items", G, "", VarType::Array}},
    std::pair{17, Shape{"Self", G, "", VarType::Object}},
    std::pair{18, Shape{"Peer", R, "oPeer:Object:i", VarType::Empty}},
    std::pair{19, Shape{"Fill", M, "aValues:Variant():r", VarType::Empty}}),
    [](const auto &info) { return std::to_string(info.param.first) + info.param.second.member; });

TEST(Bind, ArgumentsConvertWithTheVariantRules)
{
    auto p = std::make_shared<Probe>();
    // "3" converts to the Integer 3, and 3 × 1.5 gives 4.5.
    EXPECT_EQ(p->call(u"Scale", "3", 1.5), Variant(4.5));
    // True converts to -1, so -1 × 2 gives -2.
    EXPECT_EQ(p->call(u"Scale", true, 2), Variant(-2.0)); // True is -1
    // 40000 does not fit the Integer parameter, so the call raises Overflow before scale runs.
    EXPECT_EQ(errorOf([&] { p->call(u"Scale", 40000, 1); }), errors::Overflow);
    EXPECT_EQ(errorOf([&] { p->call(u"Scale", 1, "many"); }), errors::TypeMismatch);
    EXPECT_EQ(errorOf([&] { p->call(u"Scale", Variant::null(), 1); }), errors::InvalidUseOfNull);
    // A scalar cannot bind to Fill's array parameter.
    EXPECT_EQ(errorOf([&] { p->call(u"Fill", 5); }), errors::TypeMismatch);
}

TEST(Bind, ErrorsOfConversionsCarryTheObjectAsSource)
{
    auto p = std::make_shared<Probe>();
    try {
        p->call(u"Scale", "x", 1);
        FAIL() << "no error";
    } catch (const AutomationError &e) {
        EXPECT_EQ(e.number(), errors::TypeMismatch);
        // The source of a conversion error is the table's type name.
        EXPECT_EQ(e.source(), "_Probe");
    }
}

TEST(Bind, ByReferenceWritesTheConvertedValueBackInTheParametersType)
{
    Probe p;
    std::array<Variant, 1> args{Variant("41")};
    // "41" is converted to int16 41 and bumped to 42. It is written back as an Int16, not as the
    // original string.
    p.invokeByName(u"Bump", CallFlags, args);
    EXPECT_EQ(args[0], Variant(int16_t(42)));

    // A member that raises hands nothing back.
    std::array<Variant, 1> failing{Variant("41")};
    // The raised error reaches the caller, and the argument still holds "41": no write-back
    // happens after a member raises.
    EXPECT_EQ(errorOf([&] { p.invokeByName(u"BumpThenFail", CallFlags, failing); }), errors::InvalidCall);
    EXPECT_EQ(failing[0], Variant("41"));

    std::array<Variant, 1> array{Variant(VariantArray::oneDimensional(3, 1))};
    p.invokeByName(u"Fill", CallFlags, array);
    // Fill wrote each index into its slot, so element 3 holds 3.
    EXPECT_EQ(array[0].array().at(3), Variant(3));
}

TEST(Bind, VariantParametersSeeTheCallersValueAndMissing)
{
    Probe p;
    std::array<Variant, 1> one{Variant(5)};
    // With one argument, the optional vError arrives missing, and the by-reference v receives
    // "sent".
    p.invokeByName(u"Send", CallFlags, one);
    EXPECT_EQ(one[0], Variant("sent"));
    EXPECT_TRUE(p.lastError.isMissing());

    std::array<Variant, 2> two{Variant(5), Variant(7)};
    p.invokeByName(u"Send", CallFlags, two);
    EXPECT_EQ(p.lastError, Variant(7));
}

TEST(Bind, TypedOptionalsArriveAsNullopt)
{
    auto p = std::make_shared<Probe>();
    // A left-out argument and an explicit missing Variant both become nullopt and fall back to
    // "Hello"; the number 5 is converted to the string "5".
    EXPECT_EQ(p->call(u"Greet", "Ann"), Variant("Hello, Ann"));
    EXPECT_EQ(p->call(u"Greet", "Ann", "Hi"), Variant("Hi, Ann"));
    EXPECT_EQ(p->call(u"Greet", "Ann", Variant::missing()), Variant("Hello, Ann"));
    EXPECT_EQ(p->call(u"Greet", "Ann", 5), Variant("5, Ann"));
}

TEST(Bind, DataMembersNestedOrNotReadAndAssign)
{
    auto p = std::make_shared<Probe>();
    // The string "True" is converted to a boolean before it is stored into the nested field.
    p->put(u"Cancel", "True");
    EXPECT_TRUE(p->m_state.cancel);
    EXPECT_EQ(p->get(u"Cancel"), Variant(true));

    // 2.5 rounds half to even, so the field stores 2.
    p->put(u"Mode", 2.5); // halves to even
    EXPECT_EQ(p->m_state.settings.mode, 2);
    EXPECT_EQ(p->get(u"Mode"), Variant(int16_t(2)));

    std::array<Variant, 1> value{Variant(int16_t(1))};
    // The put value is marked inOut, so the stored Boolean is written back over the caller's Int16
    // 1.
    p->invokeByName(u"ProbeComp", flag(InvokeKind::PropertyPut), value);
    EXPECT_TRUE(p->m_state.settings.probeComp);
    EXPECT_EQ(value[0], Variant(true)); // in/out: written back as a Boolean

    std::array<Variant, 1> in{Variant(int16_t(0))};
    p->invokeByName(u"Cancel", flag(InvokeKind::PropertyPut), in);
    EXPECT_EQ(in[0], Variant(int16_t(0))); // in: the caller's value stays
    // An assignment that overflows leaves the field unchanged at 2.
    EXPECT_EQ(errorOf([&] { p->put(u"Mode", 1e6); }), errors::Overflow);
    EXPECT_EQ(p->m_state.settings.mode, 2);
}

TEST(Bind, GettersSettersAndForwardingLambdas)
{
    auto p = std::make_shared<Probe>();
    // The setter receives 12 converted to the string "12".
    p->put(u"Label", 12);
    EXPECT_EQ(p->m_label, "12");
    EXPECT_EQ(p->get(u"Label"), Variant("12"));
    EXPECT_EQ(p->get(u"Twice"), Variant(42));
    std::array<Variant, 1> index{Variant(1)};
    // The index argument selects items[1].
    EXPECT_EQ(p->invokeByName(u"Item", flag(InvokeKind::PropertyGet), index), Variant("seven"));
    EXPECT_EQ(p->get(u"Items").array().at(0), Variant(int16_t(7)));
    // shared_from_this only works because p was made with make_shared, and it returns that same
    // pointer.
    EXPECT_EQ(p->get(u"Self").toObject(), p);
    p->call(u"Clear");
    EXPECT_EQ(p->clears, 1);
}

TEST(Bind, PutRefTakesObjects)
{
    auto p = std::make_shared<Probe>();
    auto q = std::make_shared<Probe>();
    p->putRef(u"Peer", q);
    EXPECT_EQ(p->peer, q);
    // Assigning nullptr by putRef clears the peer. A number is not an object, so putRef with 3
    // raises TypeMismatch.
    p->putRef(u"Peer", nullptr);
    EXPECT_EQ(p->peer, nullptr);
    std::array<Variant, 1> number{Variant(3)};
    EXPECT_EQ(errorOf([&] { p->invokeByName(u"Peer", flag(InvokeKind::PropertyPutRef), number); }),
              errors::TypeMismatch);
}

// Marks the signature cannot check at compile time are checked when the table is built.
struct Misuse {
    const char *what;
    std::function<void()> build;
};
void PrintTo(const Misuse &m, std::ostream *os) { *os << m.what; }
class BindMisuse : public ::testing::TestWithParam<Misuse> {};

TEST_P(BindMisuse, IsReportedWhenTheTableIsBuilt)
{
    // The Bind call that makes the entry throws std::logic_error, before any call can reach the
    // member.
    EXPECT_THROW(GetParam().build(), std::logic_error) << GetParam().what;
}

// The cases are: an optional mark on a plain typed parameter, a std::optional parameter without
// the mark, inOut on a method parameter, a required parameter after an optional one, and an
// optional mark on a put's assigned value.
INSTANTIATE_TEST_SUITE_P(Marks, BindMisuse, ::testing::Values(
    Misuse{"typed optional not std::optional",
           [] { Bind::method("Scale", &Probe::scale, {"iBy", Bind::optional("dValue")}); }},
    Misuse{"std::optional not marked", [] { Bind::method("Greet", &Probe::greet, {"sName", "sGreeting"}); }},
    Misuse{"inOut on a parameter", [] { Bind::method("Bump", &Probe::bump, {Bind::inOut("iValue")}); }},
    Misuse{"required after optional",
           [] { Bind::method("X", [](Probe &, const Variant &, int16_t) {}, {Bind::optional("a"), "b"}); }},
    Misuse{"optional assigned value", [] { Bind::put("Cancel", &Probe::count, Bind::optional("v")); }}));

TEST(Bind, WellMarkedEntriesBuild)
{
    EXPECT_NO_THROW(Bind::method("Greet", &Probe::greet, {"sName", Bind::optional("sGreeting")}));
    // inOut is refused on a method parameter but accepted on the value a put assigns.
    EXPECT_NO_THROW(Bind::put("Count", &Probe::count, Bind::inOut("v")));
}

} // namespace
} // namespace quorvane

#pragma once

// Small automation classes for exercising the automation layer.

#include "automation/DispatchObject.h"
#include "automation/VariantArray.h"

namespace quorvane::test {

// An object with one member of every shape: methods with in/out and optional parameters, a
// read/write property, a read-only property, an object-reference property.
class Counter : public DispatchObject<Counter> {
public:
    static const DispatchTable<Counter> &dispatchTable()
    {
        static const DispatchTable<Counter> table(QStringLiteral("_Counter"), {
            Members::method("Add", {{"amount", VarType::Int32}}, VarType::Int32,
                            [](Counter &c, Args &a) -> Variant { return c.value += a[0].toInt32(); }),
            Members::get("Value", VarType::Int32, [](Counter &c, Args &) -> Variant { return c.value; }),
            Members::put("Value", {"v", VarType::Int32},
                         [](Counter &c, Args &a) -> Variant { c.value = a[0].toInt32(); return {}; }),
            Members::method("Swap", {{"a", VarType::Empty, true}, {"b", VarType::Empty, true}}, VarType::Empty,
                            [](Counter &, Args &a) -> Variant { std::swap(a[0], a[1]); return {}; }),
            Members::method("Greet", {{"name", VarType::String}, {"greeting", VarType::String, false, true}},
                            VarType::String, [](Counter &, Args &a) -> Variant {
                                const QString g = a.passed(1) ? a[1].toString() : QStringLiteral("Hello");
                                return g + QStringLiteral(", ") + a[0].toString();
                            }),
            Members::get("Name", VarType::String, [](Counter &, Args &) -> Variant { return "counter"; }),
            Members::get("Peer", VarType::Object, [](Counter &c, Args &) -> Variant { return c.peer; }),
            Members::putRef("Peer", {"p", VarType::Object},
                            [](Counter &c, Args &a) -> Variant { c.peer = a[0].toObject(); return {}; }),
            Members::method("Fail", {}, VarType::Empty, [](Counter &, Args &) -> Variant {
                throw std::runtime_error("boom");
            }),
        });
        return table;
    }

    int32_t value = 0;
    DispatchPtr peer;
};

} // namespace quorvane::test

#pragma once

// Small automation classes for exercising the automation layer.

#include "automation/Bind.h"

#include <optional>
#include <stdexcept>

namespace quorvane::test {

// An object with one member of every shape: methods with in/out and optional parameters, a
// read/write property, a read-only property, an object-reference property.
class Counter : public DispatchObject<Counter> {
public:
    static const DispatchTable<Counter> &dispatchTable()
    {
        static const DispatchTable<Counter> table(QStringLiteral("_Counter"), {
            Bind::method("Add", [](Counter &c, int32_t amount) { return c.value += amount; }, {"amount"}),
            Bind::property("Value", &Counter::value, "v"),
            Bind::method("Swap", [](Counter &, Variant &a, Variant &b) { std::swap(a, b); }, {"a", "b"}),
            Bind::method("Greet", [](Counter &, const QString &name, std::optional<QString> greeting) {
                return greeting.value_or(QStringLiteral("Hello")) + QStringLiteral(", ") + name;
            }, {"name", Bind::optional("greeting")}),
            Bind::get("Name", [](Counter &) { return QStringLiteral("counter"); }),
            Bind::get("Peer", &Counter::peer),
            Bind::putRef("Peer", &Counter::peer, "p"),
            Bind::method("Fail", [](Counter &) { throw std::runtime_error("boom"); }),
        });
        return table;
    }

    int32_t value = 0;
    DispatchPtr peer;
};

} // namespace quorvane::test

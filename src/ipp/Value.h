#pragma once

#include <string>
#include <vector>

namespace quorvane::ipp {

// One argument of a command or one item of a reply. The grammar's five argument kinds map onto
// it directly; an Item with arguments covers both the properties of commands (`X(10)`,
// `Tool.PtMeasPar.Speed()`) and the method-like items of replies (`IsHomed(1)`,
// `PtMeas(X(1), IJK(0, 0, 1))`, `ChangeToolAction(Switch, X(0), Y(0), Z(0))`).
struct Value
{
    enum class Kind {
        Number,   // 12.5
        String,   // "Probe1"; text holds what stands between the quotes
        Word,     // PartCsy, an enumerator
        EventTag, // E0012
        Item,     // Name(args...); text holds the dotted name
    };

    Kind kind = Kind::Number;
    double number = 0;
    std::string text;
    std::vector<Value> args;

    static Value numberValue(double value) { return {Kind::Number, value, {}, {}}; }
    static Value string(std::string text) { return {Kind::String, 0, std::move(text), {}}; }
    static Value word(std::string text) { return {Kind::Word, 0, std::move(text), {}}; }
    static Value eventTag(std::string text) { return {Kind::EventTag, 0, std::move(text), {}}; }
    static Value item(std::string name, std::vector<Value> args = {})
    {
        return {Kind::Item, 0, std::move(name), std::move(args)};
    }
    // A property with number arguments: X(10), IJK(0, 0, 1), X().
    static Value property(std::string name, std::vector<double> numbers);

    bool isItem(std::string_view name) const { return kind == Kind::Item && text == name; }

    friend bool operator==(const Value &, const Value &) = default;
};

} // namespace quorvane::ipp

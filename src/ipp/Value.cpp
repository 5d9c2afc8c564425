/*
 * Builds an Item whose arguments are Number values made from the given doubles, in order.
 */
#include "ipp/Value.h"

namespace quorvane::ipp {

Value Value::property(std::string name, std::vector<double> numbers)
{
    std::vector<Value> args;
    args.reserve(numbers.size());
    for (double number : numbers)
        args.push_back(numberValue(number));
    return item(std::move(name), std::move(args));
}

} // namespace quorvane::ipp

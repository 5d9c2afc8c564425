/*
 * Looks up protocol error codes in a fixed table to build standard reports and to answer a code's
 * default class and text. standard() falls back to class 3 with a generic text for unknown codes,
 * while standardText() and defaultSeverity() return nothing for them, so callers can tell known
 * codes from unknown ones.
 */
#include "ipp/ErrorReport.h"

#include <algorithm>
#include <array>

namespace quorvane::ipp {

namespace {

// One table row: the code, the class it is reported with by default, and its exact text.
struct KnownCode
{
    int code;
    int severity;
    std::string_view text;
};

// The codes a client must handle, with their default classes and exact texts.
constexpr std::array<KnownCode, 33> knownCodes{{
    {1, 2, "Illegal tag"},
    {2, 2, "No space at pos. 6"},
    {6, 2, "Transaction aborted (Use ClearAllErrors To Continue)"},
    {7, 3, "Illegal character"},
    {8, 3, "Protocol error"},
    {500, 3, "Emergency stop"},
    {501, 3, "Unsupported command"},
    {502, 3, "Incorrect arguments"},
    {503, 9, "Controller communications failure"},
    {504, 1, "Argument out of range"},
    {505, 3, "Argument not recognized"},
    {507, 3, "Illegal command"},
    {508, 3, "Bad context"},
    {509, 3, "Bad argument"},
    {510, 3, "Bad property"},
    {511, 3, "Error processing method"},
    {512, 1, "No daemons are active"},
    {513, 2, "Daemon does not exist"},
    {514, 2, "Use ClearAllErrors to continue"},
    {515, 2, "Daemon already exists"},
    {1001, 2, "Illegal touch"},
    {1003, 2, "No touch"},
    {1005, 3, "Error during home"},
    {1006, 2, "Surface not found"},
    {1007, 3, "Theta out of range"},
    {1008, 3, "Target position out of machine volume"},
    {1009, 3, "Air pressure out of range"},
    {1010, 2, "Vector has no norm"},
    {1502, 3, "Tool not found"},
    {1503, 3, "Tool not defined"},
    {2002, 3, "Type of probe does not allow this operation"},
    {2500, 3, "Machine limit encountered [Move Out Of Limits]"},
    {2504, 3, "Collision"},
}};

// What a code outside the table is reported with: its class is unknown, so it is taken as one
// that needs the operator.
constexpr KnownCode unknownCode{0, 3, "Error"};

// A linear search over the 33 rows; it returns a pointer into the static table, which stays valid
// for the whole program, or null when the code is absent.
const KnownCode *find(int code)
{
    const auto it = std::find_if(knownCodes.begin(), knownCodes.end(), [code](const KnownCode &known) { return known.code == code; });
    return it == knownCodes.end() ? nullptr : &*it;
}

} // namespace

ErrorReport ErrorReport::standard(int code, std::string source)
{
    const KnownCode *found = find(code);
    // An unknown code keeps its own number in the report; only class and text come from the
    // fallback, so code 1234 gives class 3 with the text "Error".
    const KnownCode &known = found ? *found : unknownCode;
    // The braces follow the struct's field order: severity, code, source, text.
    return {known.severity, code, std::move(source), std::string(known.text)};
}

std::optional<std::string_view> ErrorReport::standardText(int code)
{
    if (const KnownCode *known = find(code))
        return known->text;
    return std::nullopt;
}

std::optional<int> ErrorReport::defaultSeverity(int code)
{
    if (const KnownCode *known = find(code))
        return known->severity;
    return std::nullopt;
}

} // namespace quorvane::ipp

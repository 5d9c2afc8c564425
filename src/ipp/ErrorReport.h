#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane::ipp {

// The four fields of `! Error(S, CCCC, "Source", "Text")`. A client acts on the class it
// receives and keys its messages on the code, never on the text, which servers vary.
struct ErrorReport
{
    // Severity classes. A server may send any digit; the ones named here carry meaning.
    static constexpr int information = 0;
    static constexpr int warning = 1;
    static constexpr int repairable = 2;
    static constexpr int operatorNeeded = 3;
    static constexpr int fatal = 9;

    int severity = repairable;
    int code = 0;
    std::string source;
    std::string text;

    // Class 2 and up put the server into its error state, which only ClearAllErrors() leaves.
    bool needsClearAllErrors() const { return severity >= repairable; }

    // The report for a code of the protocol with its default class and fixed text; codes this
    // layer does not know get class 3 and a generic text.
    static ErrorReport standard(int code, std::string source);

    // The fixed text and default class of a known code.
    static std::optional<std::string_view> standardText(int code);
    static std::optional<int> defaultSeverity(int code);

    friend bool operator==(const ErrorReport &, const ErrorReport &) = default;
};

// The codes this layer itself raises or that the client and server act on by name.
namespace error_code {
inline constexpr int illegalTag = 1;
inline constexpr int noSpaceAtPos6 = 2;
inline constexpr int transactionAborted = 6;
inline constexpr int illegalCharacter = 7;
inline constexpr int protocolError = 8;
inline constexpr int unsupportedCommand = 501;
inline constexpr int incorrectArguments = 502;
inline constexpr int argumentOutOfRange = 504;
inline constexpr int badArgument = 509;
inline constexpr int useClearAllErrors = 514;
} // namespace error_code

} // namespace quorvane::ipp

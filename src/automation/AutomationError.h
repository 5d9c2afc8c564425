#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <string>

namespace quorvane {

// The one error that crosses the automation boundary: a number, the source that raised it and
// a description, as Basic's Err object carries them. Raised like Err.Raise, caught by the
// callers that handle it; never allowed to escape an event handler.
class AutomationError : public std::exception {
public:
    AutomationError(int32_t number, QString source, QString description);

    // Raises one of the runtime's own errors (6, 13, 438, ...) with its standard text.
    [[noreturn]] static void raise(int32_t number, const QString &source = QString());
    static QString standardDescription(int32_t number);

    int32_t number() const noexcept { return m_number; }
    // The runtime's own errors raised outside any object carry the program's name.
    QString source() const { return m_source.isEmpty() ? QStringLiteral("Quorvane") : m_source; }
    const QString &description() const noexcept { return m_description; }
    const char *what() const noexcept override { return m_what.c_str(); }

    // Errors raised by conversions inside a member take the source of the object invoked.
    void setSourceIfEmpty(const QString &source);

private:
    void updateWhat();

    int32_t m_number;
    QString m_source;
    QString m_description;
    std::string m_what;
};

// The runtime error numbers the automation layer raises itself.
namespace errors {
inline constexpr int32_t InvalidCall = 5;
inline constexpr int32_t Overflow = 6;
inline constexpr int32_t SubscriptOutOfRange = 9;
inline constexpr int32_t TypeMismatch = 13;
inline constexpr int32_t ObjectNotSet = 91;
inline constexpr int32_t InvalidUseOfNull = 94;
inline constexpr int32_t CannotCreateObject = 429;
inline constexpr int32_t MemberNotFound = 438;
inline constexpr int32_t WrongArgumentCount = 450;
inline constexpr int32_t Internal = 51;
} // namespace errors

} // namespace quorvane

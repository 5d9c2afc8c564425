/*
 * Builds the errors that cross the automation boundary. The constructor and setSourceIfEmpty keep
 * the cached what() text in step with the number, source and description, and raise throws one of
 * the runtime's numbered errors with its standard text.
 */
#include "automation/AutomationError.h"

namespace quorvane {

AutomationError::AutomationError(int32_t number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description))
{
    updateWhat();
}

void AutomationError::setSourceIfEmpty(const QString &source)
{
    // Only the first source sticks: a source already set is left as it is, and what() is not
    // rebuilt.
    if (m_source.isEmpty()) {
        m_source = source;
        updateWhat();
    }
}

void AutomationError::updateWhat()
{
    // Goes through source(), so an empty source prints as Quorvane: error 13 gives "13 (Quorvane):
    // Type mismatch".
    m_what = QStringLiteral("%1 (%2): %3").arg(m_number).arg(source(), m_description).toStdString();
}

QString AutomationError::standardDescription(int32_t number)
{
    switch (number) {
    case errors::InvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case errors::Overflow: return QStringLiteral("Overflow");
    case errors::SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case errors::TypeMismatch: return QStringLiteral("Type mismatch");
    case errors::Internal: return QStringLiteral("Internal error");
    case errors::ObjectNotSet: return QStringLiteral("Object variable not set");
    case errors::InvalidUseOfNull: return QStringLiteral("Invalid use of Null");
    case errors::CannotCreateObject: return QStringLiteral("Component can't create object");
    case errors::MemberNotFound: return QStringLiteral("Object doesn't support this property or method");
    case errors::WrongArgumentCount:
        return QStringLiteral("Wrong number of arguments or invalid property assignment");
    // Any number not listed above gets this generic text.
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

void AutomationError::raise(int32_t number, const QString &source)
{
    // Without a source, the object whose member is running supplies it (see DispatchTable).
    throw AutomationError(number, source, standardDescription(number));
}

} // namespace quorvane

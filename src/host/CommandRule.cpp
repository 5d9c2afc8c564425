/*
 * Builds and applies the scripted host's command rules: a rule matches by exact text or anchored
 * pattern until its count of remaining uses is spent, and use and unuse move that count.
 */
#include "host/CommandRule.h"

namespace quorvane {

CommandRule CommandRule::exact(QString text)
{
    CommandRule rule;
    rule.m_text = std::move(text);
    return rule;
}

CommandRule CommandRule::pattern(const QString &expression)
{
    CommandRule rule;
    rule.m_text = expression;
    // Anchoring makes pattern "MOVE.*" match "MOVE X1" but not "GO MOVE"; a malformed expression
    // raises InvalidCall here rather than failing later at match time.
    rule.m_pattern = QRegularExpression(QRegularExpression::anchoredPattern(expression));
    if (!rule.m_pattern->isValid())
        throw AutomationError(errors::InvalidCall, QStringLiteral("ScriptedHost"),
                              QStringLiteral("Invalid command pattern \"%1\": %2")
                                  .arg(expression, rule.m_pattern->errorString()));
    return rule;
}

bool CommandRule::matches(const QString &text) const
{
    if (exhausted())
        return false;
    return m_pattern ? m_pattern->match(text).hasMatch() : text == m_text;
}

void CommandRule::use()
{
    // A rule without a count is never exhausted, so use and unuse leave it unchanged.
    if (m_remaining)
        --*m_remaining;
}

void CommandRule::unuse()
{
    if (m_remaining)
        ++*m_remaining;
}

QString CommandRule::description() const
{
    return m_pattern ? QStringLiteral("pattern \"%1\"").arg(m_text) : QStringLiteral("\"%1\"").arg(m_text);
}

} // namespace quorvane

#pragma once

#include "scenario/Scenario.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace quorvane {

// A scenario file that cannot be played: the message names the field ("host[2].answers[0].S0:
// expected a number, a text or null").
class ScenarioError : public std::runtime_error {
public:
    ScenarioError(QString field, QString message);
    const QString &field() const { return m_field; }
    const QString &message() const { return m_message; }
    // "field: message", or the message alone for the file as a whole.
    QString text() const;

private:
    QString m_field;
    QString m_message;
};

// Reads scenario files (JSON, described in docs/scenarios.md). Strict on purpose: an unknown or
// misspelt field is an error, so a vendor's typo never silently changes what a run checks.
class ScenarioFile {
public:
    static Scenario parse(const QByteArray &json);
    // Reads and parses a file; the error names the file when it cannot be read.
    static Scenario load(const QString &path);
};

} // namespace quorvane

#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace quorvane {

// Checks a directory of string tables as the build does before it installs them: every file is
// named <CODE><block>.strings and parses without a problem, every block has its base text with
// %0%, and every language has exactly the identifiers of the English ("ENU") tables, each with
// the same placeholders. `required` adds identifiers that must exist in every language.
// Returns one line per problem, "file:line: message"; empty when the tables are sound.
QStringList CheckStringTables(const QString &directory, const std::vector<int32_t> &required = {});

// Every identifier the agent looks up, by block: the tables of every language must have them.
const std::vector<int32_t> &AgentResourceIds();

} // namespace quorvane

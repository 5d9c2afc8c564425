#pragma once

#include <QString>

namespace quorvane {

// Path helpers that treat the host's Windows-style paths (which arrive through settings and the
// host's properties) and POSIX paths alike: "/" counts as a separator as "\" does, a separator
// added to a path follows the style the path already uses ("/" when it has none, "\" after a
// drive such as "C:"), and an absolute POSIX path is left alone where a drive path would be.

// Removes trailing blanks; appends a separator unless the path ends with one.
void AddBackslash(QString &path);

// The directory above, ending in a separator; the drive root for "C:Data" or "C:\Data"; "" when
// there is none ("Data"). Trailing separators are skipped first ("C:\Data\Sub\" gives "C:\Data\").
QString ParentPath(const QString &path);

// Joins a relative path to a base directory: blanks around both are dropped; a relative path
// that names a drive ("D:\x") or starts with "/" is returned as it is; leading ".\" are dropped,
// each leading "..\" moves the base up one level (also with "/").
QString JoinPath(const QString &base, const QString &relative);

// True when the path (wildcards "*" and "?" allowed in its last component) matches a regular,
// non-hidden file: directories and names starting with "." don't count. Any error gives false.
bool FileExists(const QString &path);

// "InstallDirectory" of HKEY_LOCAL_MACHINE\SOFTWARE\Kestrane\Orlenda\Settings, blanks trimmed;
// "" when the key or value is missing (reading never creates the key).
QString GetInstallDirectory();
// GetInstallDirectory followed by the separator and "Bin".
QString InstallBinDirectory();

// The program's own directory: where the running executable is, unless a host or a test set
// another one (an empty text restores the default).
QString ProgramDirectory();
void SetProgramDirectory(const QString &directory);
// The directory set in place of the executable's (empty: none), for ScopedOverride.
QString &ProgramDirectoryOverride();

// Blanks (spaces only) removed at both ends, as Basic's Trim does.
QString TrimBlanks(const QString &text);

} // namespace quorvane

#pragma once

#include <QString>

#include <cstdint>

namespace quorvane {

// Keys of sectioned settings files ("[Section]" lines, "key=value" lines), read and written as
// the classic Windows profile-string functions do, for the host's program information file.
//
// Reading: section and key names compare without case; blanks (space, tab) around names and
// values are ignored; one pair of matching outer quotes is removed from a value; ";" starts a
// comment line; lines before the first section and lines without "=" hold no key; the first
// matching section and, in it, the first matching key win. A value longer than 4095 characters
// is cut there: a Windows profile read stops at 4096 characters with its terminator, and the
// host reads the same file that way. A missing file, section or key reads "".
//
// Encoding: each line by itself is UTF-8 when its bytes are valid UTF-8, else Latin-1 (files
// written by 8-bit programs). Deciding per line means no write can change how an unrelated line
// reads.
QString ReadIniString(const QString &file, const QString &section, const QString &key);

// Writes key=value into the section and returns 1, or 0 when it could not be written (missing
// directory, read-only file or directory, the file locked by another writer for too long, or a
// name or value that would break the file's structure: line breaks, "]" in a section, "=" in a
// key). An existing key is replaced in place and keeps its spelling; a new key goes after the
// last key of its section; a new section goes at the end of the file. Every other byte of the
// file stays as it was (comments, order, unknown sections, line endings, encoding). A written
// line is Latin-1 in a file that already has Latin-1 lines when the text reads back the same
// that way, else UTF-8. The file is
// replaced atomically under an advisory lock on <file>.lock, so that a crash never leaves a
// truncated file and two processes writing at once lose no key.
int16_t WriteIniString(const QString &file, const QString &section, const QString &key, const QString &value);

} // namespace quorvane

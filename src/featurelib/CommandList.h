#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace quorvane {

// The bits of a command record's flag word.
namespace recordflags {
inline constexpr int32_t Command = 1;         // a command text of the host's language
inline constexpr int32_t Motion = 2;          // moves the machine: a move or a touch
inline constexpr int32_t Inactive = 4;        // kept for reference; never sent or recorded
inline constexpr int32_t Taught = 8;          // recorded from the operator in teach mode
inline constexpr int32_t TouchEnd = 64;       // the last record of one touch
inline constexpr int32_t InsertionPoint = 256; // taught instructions are inserted before it
// Records with Inactive clear and Command or Motion set go to the host.
inline bool isInstruction(int32_t flags)
{
    return (flags & Inactive) == 0 && (flags & (Command | Motion)) != 0;
}
} // namespace recordflags

struct CommandRecord {
    int32_t flags = 0;
    QString text;
    int32_t key = 0;
    bool operator==(const CommandRecord &) const = default;
};

// A feature's part-program command list: records in order, each with a key unique within the
// list, and a read cursor. Inserting before the cursor keeps the cursor on the record it was
// going to return next; appending after the end makes the new records readable next. Once
// finished, the list takes no more records until it is cleared.
class CommandList {
public:
    // Empties the list, restarts the keys and opens it again.
    void clear();
    // Returns the new record's key, or 0 when the list is finished.
    int32_t append(int32_t flags, QString text);
    // Inserts before the record with this key; key 0 appends. Returns the new record's key, or
    // 0 when the key is unknown or the list is finished.
    int32_t insertBefore(int32_t key, int32_t flags, QString text);

    void rewind() { m_cursor = 0; }
    // The record at the cursor, then moves on; false at the end.
    bool next(CommandRecord &record);

    void finish() { m_finished = true; }
    bool finished() const { return m_finished; }

    const std::vector<CommandRecord> &records() const { return m_records; }
    std::size_t cursor() const { return m_cursor; }
    bool isEmpty() const { return m_records.empty(); }

private:
    std::vector<CommandRecord> m_records;
    std::size_t m_cursor = 0;
    int32_t m_nextKey = 1;
    bool m_finished = false;
};

} // namespace quorvane

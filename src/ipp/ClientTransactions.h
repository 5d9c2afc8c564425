#pragma once

#include "ipp/Command.h"
#include "ipp/ErrorReport.h"
#include "ipp/Response.h"
#include "ipp/Tag.h"

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorvane::ipp {

// The client's side of a session without the socket: which tags are in use, whether a line may
// go out, which transaction each server line belongs to, and whether the server keeps the reply
// order. Strict in what it lets the client send (a rule broken there is a fault of the caller
// and throws std::logic_error), liberal in what it takes from the server (a broken rule there is
// reported with the line, and the line is still used where it can be attributed).
class ClientTransactions
{
public:
    struct Transaction
    {
        Tag tag = Tag::command(1);
        std::string name;
        std::vector<Value> args;              // as sent
        std::vector<std::vector<Value>> data; // one entry per "#" line
        std::vector<ErrorReport> errors;
        bool acked = false;

        // Whether an error of class 2 or more ended it: its effect did not happen.
        bool failed() const;
    };

    struct Delivery
    {
        enum class Kind {
            Progress,     // & # or ! of a transaction still open
            Completed,    // % of a transaction: `transaction` holds all it received
            DaemonReport, // # under the tag of a running daemon
            Unsolicited,  // a line under E0000: manual hit, key, spontaneous error
            Unattributed, // a line no transaction or daemon can take; dropped
        };
        Kind kind = Kind::Progress;
        std::optional<Transaction> transaction;
        // A rule the server broke with this line (empty when none); the line was used anyway
        // unless the kind is Unattributed.
        std::string violation;
    };

    // The next free tag of the kind the command needs: not held by an open transaction nor, for
    // event tags, by a running daemon.
    Tag takeTag(std::string_view commandName);

    // Whether a line may go out now: every line sent has its Ack, StartSession has its "%", and
    // so has AbortE.
    bool maySend() const;
    // Records a command as sent. Throws std::logic_error when maySend() is false, when its tag is
    // in use, or when an AbortE has been answered and the command is not ClearAllErrors.
    void sent(const Command &command);

    Delivery received(const Response &response);

    bool inSession() const { return m_inSession; }
    // An error of class 2 or more has come and no ClearAllErrors has completed since.
    bool inErrorState() const { return m_errorState; }
    // After AbortE the next command must be ClearAllErrors.
    bool clearAllErrorsRequired() const { return m_clearRequired; }
    const std::set<int> &daemons() const { return m_daemons; }
    std::size_t openTransactions() const { return m_open.size(); }

private:
    Transaction *find(Tag tag);
    bool inUse(Tag tag) const;
    void complete(const Transaction &transaction);
    std::string orderViolation(const Transaction &transaction) const;

    std::deque<Transaction> m_open; // in the order sent
    std::set<int> m_daemons;        // event tag numbers
    Tag m_lastCommand = Tag::command(Tag::maxCommand);
    Tag m_lastEvent = Tag::event(Tag::maxEvent);
    bool m_inSession = false;
    bool m_errorState = false;
    bool m_clearRequired = false;
};

} // namespace quorvane::ipp

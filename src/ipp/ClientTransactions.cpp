/*
 * Tracks the client's transactions without a socket. sent() checks each command and appends it to
 * a deque kept in send order. received() matches each server line to the open transaction with its
 * tag, records Ack, data and errors, and on "%" removes the transaction and hands back a copy.
 * complete() then updates the state that maySend(), takeTag() and the accessors read: whether a
 * session is open, whether the error state holds, whether ClearAllErrors must come next, and which
 * event tags belong to running daemons. A tag from takeTag() is free when taken, and sent() checks
 * it again.
 */
#include "ipp/ClientTransactions.h"

#include <algorithm>
#include <stdexcept>

namespace quorvane::ipp {

namespace {

// Commands after which nothing may be sent until their "%": the session must exist before
// anything runs in it, and after AbortE the client waits for the aborted work to be reported.
bool holdsTheLine(std::string_view name)
{
    return name == "StartSession" || name == "AbortE";
}

} // namespace

bool ClientTransactions::Transaction::failed() const
{
    // One error of class 2 or more is enough, even if warnings came with it; an empty error list
    // means the transaction succeeded.
    return std::any_of(errors.begin(), errors.end(), [](const ErrorReport &error) { return error.needsClearAllErrors(); });
}

ClientTransactions::Transaction *ClientTransactions::find(Tag tag)
{
    const auto it = std::find_if(m_open.begin(), m_open.end(), [tag](const Transaction &open) { return open.tag == tag; });
    // Tags are unique among open transactions, because sent() refuses a tag in use, so the first
    // match is the only one.
    return it == m_open.end() ? nullptr : &*it;
}

bool ClientTransactions::inUse(Tag tag) const
{
    // An event tag stays taken while a daemon runs under it, even after its OnMoveReportE has
    // completed and left m_open.
    if (tag.isEvent() && m_daemons.contains(tag.number()))
        return true;
    return std::any_of(m_open.begin(), m_open.end(), [tag](const Transaction &open) { return open.tag == tag; });
}

Tag ClientTransactions::takeTag(std::string_view commandName)
{
    // Fast-queue commands draw from the event-tag counter and all others from the command-tag
    // counter, each counting on from the last tag it handed out.
    const bool event = Command::isFastQueue(commandName);
    Tag &last = event ? m_lastEvent : m_lastCommand;
    const int range = event ? Tag::maxEvent : Tag::maxCommand;
    // The counters start at the maximum tag, so the first tag of each kind is whatever next()
    // gives after the maximum; the loop then tries at most range further tags.
    Tag candidate = last.next();
    for (int tries = 0; tries < range && inUse(candidate); ++tries)
        candidate = candidate.next();
    // If the loop ran out, every tag of the kind is held; that is a caller fault under the strict
    // sending rule, so it throws instead of reusing a tag.
    if (inUse(candidate))
        throw std::logic_error("every tag of the kind is in use");
    // Only a free tag advances the counter, so a throw leaves the counter where it was.
    last = candidate;
    return candidate;
}

bool ClientTransactions::maySend() const
{
    return std::none_of(m_open.begin(), m_open.end(), [](const Transaction &open) {
        // One unacknowledged line blocks sending, and so does any open StartSession or AbortE even
        // after its Ack; an empty deque always allows sending.
        return !open.acked || holdsTheLine(open.name);
    });
}

void ClientTransactions::sent(const Command &command)
{
    // The checks run in this order, so a blocked line is reported as blocked even when its tag is
    // also taken.
    if (!maySend())
        throw std::logic_error("a line may go out only after the Ack of the previous one");
    // E0000 belongs to the server's unsolicited lines and can never open a transaction.
    if (command.tag.isUnsolicited() || inUse(command.tag))
        throw std::logic_error("the tag " + command.tag.text() + " is in use");
    if (m_clearRequired && command.name != "ClearAllErrors")
        throw std::logic_error("after AbortE the next command is ClearAllErrors");
    // A command gets here only if it is ClearAllErrors or none was required, so clearing the flag
    // unconditionally is correct.
    m_clearRequired = false;
    // A new transaction starts with no data, no errors and no Ack.
    m_open.push_back({command.tag, command.name, command.args, {}, {}, false});
}

std::string ClientTransactions::orderViolation(const Transaction &transaction) const
{
    // Normal transactions report in the order sent; event-tag lines may come anywhere.
    if (transaction.tag.isEvent())
        return {};
    // Walks the open transactions oldest first. Reaching this one first is in order, but meeting
    // an older command-tag transaction that is still open means the server answered out of order.
    // For example, with 00001 and 00002 open, any reply under 00002 names 00001.
    for (const Transaction &open : m_open) {
        if (open.tag == transaction.tag)
            return {};
        if (!open.tag.isEvent())
            return "a reply of " + transaction.tag.text() + " came before the \"%\" of " + open.tag.text();
    }
    return {};
}

ClientTransactions::Delivery ClientTransactions::received(const Response &response)
{
    using Kind = Response::Kind;
    Delivery delivery;
    // The error state is set from the line itself, before attribution, so it also holds for
    // unsolicited and unattributed errors.
    if (response.kind == Kind::Error && response.error.needsClearAllErrors())
        m_errorState = true;
    if (response.tag.isUnsolicited()) {
        delivery.kind = Delivery::Kind::Unsolicited;
        // Data and error lines under E0000 are legitimate; only "&" and "%" need a transaction to
        // belong to.
        if (response.kind == Kind::Ack || response.kind == Kind::Done) {
            delivery.kind = Delivery::Kind::Unattributed;
            delivery.violation = "E0000 carries no transaction";
        }
        return delivery;
    }
    Transaction *transaction = find(response.tag);
    if (!transaction) {
        // A running daemon's data arrives after its OnMoveReportE has completed and left m_open,
        // so it is recognised here instead.
        if (response.kind == Kind::Data && response.tag.isEvent() && m_daemons.contains(response.tag.number())) {
            delivery.kind = Delivery::Kind::DaemonReport;
            return delivery;
        }
        delivery.kind = Delivery::Kind::Unattributed;
        delivery.violation = "no open transaction under " + response.tag.text();
        return delivery;
    }
    if (response.kind == Kind::Ack) {
        // A duplicate Ack is reported but changes nothing, since acked is already true.
        if (transaction->acked)
            delivery.violation = "a second Ack for " + response.tag.text();
        transaction->acked = true;
        return delivery;
    }
    // A missing Ack is reported and the order check is skipped for this line; either way the
    // line's content is still recorded.
    if (!transaction->acked)
        delivery.violation = "a reply of " + response.tag.text() + " before its Ack";
    else
        delivery.violation = orderViolation(*transaction);
    // A reply implies the Ack, so later lines of this transaction are not reported again as
    // lacking it.
    transaction->acked = true;
    if (response.kind == Kind::Data)
        transaction->data.push_back(response.data);
    if (response.kind == Kind::Error)
        transaction->errors.push_back(response.error);
    if (response.kind != Kind::Done)
        return delivery;
    delivery.kind = Delivery::Kind::Completed;
    // The copy is taken before erase, which destroys the deque element the pointer refers to;
    // complete() then works on the copy.
    delivery.transaction = *transaction;
    m_open.erase(std::find_if(m_open.begin(), m_open.end(), [&](const Transaction &open) { return open.tag == response.tag; }));
    complete(*delivery.transaction);
    return delivery;
}

void ClientTransactions::complete(const Transaction &transaction)
{
    const std::string &name = transaction.name;
    if (name == "AbortE")
        m_clearRequired = true;
    if (name == "EndSession" || name == "StopAllDaemons")
        m_daemons.clear();
    // The effects below happen only when no error of class 2 or more came with the transaction;
    // the AbortE flag and the clearing of daemons above happen regardless.
    if (transaction.failed())
        return;
    if (name == "StartSession")
        m_inSession = true;
    else if (name == "EndSession")
        m_inSession = false;
    else if (name == "ClearAllErrors")
        m_errorState = false;
    else if (name == "OnMoveReportE")
        m_daemons.insert(transaction.tag.number());
    // The daemon reports until the "%" of its StopDaemon, never after.
    else if (name == "StopDaemon" && !transaction.args.empty()) {
        // The first argument is the daemon's tag as text; an unparsable or non-event tag leaves
        // the daemon set unchanged.
        if (const auto tag = Tag::parse(transaction.args.front().text); tag && tag->isEvent())
            m_daemons.erase(tag->number());
    }
}

} // namespace quorvane::ipp

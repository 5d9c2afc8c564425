#pragma once

#include "ipp/ErrorReport.h"
#include "ipp/Tag.h"
#include "ipp/Value.h"

#include <vector>

namespace quorvane::ipp {

// One server line: `TTTTT &`, `TTTTT %`, `TTTTT # data` or `TTTTT ! Error(...)`.
struct Response
{
    enum class Kind {
        Ack,   // & the line was accepted
        Done,  // % the transaction is complete
        Data,  // # data items
        Error, // ! Error(...)
    };

    Tag tag = Tag::command(1);
    Kind kind = Kind::Ack;
    std::vector<Value> data; // Data only
    ErrorReport error;       // Error only

    static Response ack(Tag tag) { return {tag, Kind::Ack, {}, {}}; }
    static Response done(Tag tag) { return {tag, Kind::Done, {}, {}}; }
    static Response dataLine(Tag tag, std::vector<Value> items) { return {tag, Kind::Data, std::move(items), {}}; }
    static Response errorLine(Tag tag, ErrorReport error) { return {tag, Kind::Error, {}, std::move(error)}; }

    friend bool operator==(const Response &, const Response &) = default;
};

} // namespace quorvane::ipp

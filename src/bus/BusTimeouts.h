#pragma once

namespace quorvane {

// How long a call over the bus may take before it fails with 462, per kind of call. A member
// call returns as soon as the member has run (the agent's long work runs later from its own
// timer, and its waits on the operator never sit inside a call), so a generous limit only cuts
// off a peer that hangs or is gone without the bus noticing.
struct BusTimeouts {
    int createMs = 10000;       // CreateObject: the class's constructor
    int invokeMs = 60000;       // Invoke: one member
};

} // namespace quorvane

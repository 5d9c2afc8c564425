#pragma once

#include "automation/Dispatch.h"
#include "bus/BusWire.h"

namespace quorvane {

// How object references cross one connection: an object of ours is made reachable for the peer
// before its reference is sent, and a reference received becomes an object we can call. The
// value codec knows nothing of connections; an endpoint supplies this for each call.
class ObjectReferences {
public:
    virtual ~ObjectReferences() = default;
    // The reference the peer uses for `object` (never Nothing: that is encoded without asking).
    virtual BusObjectRef exportObject(const DispatchPtr &object) = 0;
    // The object a received reference names; raises an AutomationError when there is none.
    virtual DispatchPtr resolve(const BusObjectRef &reference) = 0;
};

} // namespace quorvane

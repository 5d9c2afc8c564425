/*
 * Every call, get and put of a facade goes through target, which raises ObjectNotSet on an empty
 * facade.
 */
#include "interfaces/LateBoundObject.h"

#include "automation/AutomationError.h"

namespace quorvane {

Dispatch &LateBoundObject::target() const
{
    if (!m_object)
        AutomationError::raise(errors::ObjectNotSet);
    return *m_object;
}

} // namespace quorvane

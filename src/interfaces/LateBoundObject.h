#pragma once

#include "automation/Dispatch.h"

namespace quorvane {

// Base of the typed facades over objects the agent reaches only by member name. A facade holds
// the reference; a facade over nothing raises 91 on use, as a call through an unset object
// variable does.
class LateBoundObject {
public:
    LateBoundObject() = default;
    explicit LateBoundObject(DispatchPtr object) : m_object(std::move(object)) {}

    bool isNothing() const { return !m_object; }
    explicit operator bool() const { return bool(m_object); }
    const DispatchPtr &object() const { return m_object; }
    void reset() { m_object.reset(); }

protected:
    Dispatch &target() const;
    template <typename... A>
    Variant call(QStringView member, A &&...args) const
    {
        return target().call(member, std::forward<A>(args)...);
    }
    Variant get(QStringView member) const { return target().get(member); }
    void put(QStringView member, Variant value) const { target().put(member, std::move(value)); }

private:
    DispatchPtr m_object;
};

} // namespace quorvane

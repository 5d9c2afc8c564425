#pragma once

#include "automation/AutomationError.h"
#include "bus/ObjectReferences.h"

#include <map>

namespace quorvane::test {

// Object references within one process: an exported object gets a path, a path resolves to
// the very object, so a reference that went over the wire and back compares equal.
class FakeReferences : public ObjectReferences {
public:
    BusObjectRef exportObject(const DispatchPtr &object) override
    {
        const QString path = QStringLiteral("/objects/%1").arg(m_objects.size() + 1);
        m_objects[path] = object;
        return {QStringLiteral(":1.7"), QDBusObjectPath(path)};
    }
    DispatchPtr resolve(const BusObjectRef &reference) override
    {
        const auto it = m_objects.find(reference.path.path());
        if (it == m_objects.end())
            throw AutomationError(errors::ObjectNotSet, QStringLiteral("test"), QStringLiteral("no such object"));
        return it->second;
    }

private:
    std::map<QString, DispatchPtr> m_objects;
};

} // namespace quorvane::test

#pragma once

#include "automation/DispatchObject.h"

#include <QPointer>

namespace quorvane {

class ScriptedHost;

// The context object a scripted host hands to its agent ("_HostContext"). Every member forwards
// to the host; once the host is gone each call raises 462, as a call into a server that has
// exited does. A host may serve it without MonitorEventPost.
class HostContextObject : public Dispatch {
public:
    explicit HostContextObject(ScriptedHost &host);

    void setMonitorEventPostAvailable(bool available);

    QString typeName() const override;
    std::span<const MemberDescription> members() const override;
    int32_t idOfName(QStringView name, InvokeFlags kinds) const override;
    Variant invoke(int32_t dispId, InvokeKind kind, std::span<Variant> args) override;
    QString errorSource() const override { return QStringLiteral("HostContext"); }

    ScriptedHost &host() const;
    // Returns the value, recording the read when the host records reads.
    template <typename V>
    V read(const QString &member, V value, std::vector<Variant> args = {}) const
    {
        recordRead(member, Variant(value), std::move(args));
        return value;
    }

    static const DispatchTable<HostContextObject> &fullTable();
    static const DispatchTable<HostContextObject> &tableWithoutMonitorEvents();

private:
    void recordRead(const QString &member, const Variant &value, std::vector<Variant> args) const;

    QPointer<ScriptedHost> m_host;
    const DispatchTable<HostContextObject> *m_table;
};

// The error a call into a host that no longer exists raises.
[[noreturn]] void raiseHostGone(const QString &source);

} // namespace quorvane

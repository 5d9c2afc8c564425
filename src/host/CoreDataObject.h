#pragma once

#include "automation/DispatchObject.h"

#include <QPointer>

namespace quorvane {

class ScriptedHost;
struct CoreDataState;

// The host's core-data object ("XobCoreData.XobCoreData", interface "_XobCoreData") as a
// scripted host serves it: a view of the host's CoreDataState. Created bound to a host;
// Initialize(process, handle) binds it to the live host those name and answers whether that
// host's core data is usable. Calls after the host is gone raise 462.
class CoreDataObject : public DispatchObject<CoreDataObject> {
public:
    explicit CoreDataObject(ScriptedHost *host);

    static const DispatchTable<CoreDataObject> &dispatchTable();
    Variant invoke(int32_t dispId, InvokeKind kind, std::span<Variant> args) override;
    QString errorSource() const override { return QStringLiteral("XobCoreData.XobCoreData"); }

    bool initialize(const Variant &process, const Variant &handle);
    ScriptedHost &host() const;
    CoreDataState &state() const;
    // Returns the value, recording the read when the host records reads.
    template <typename V>
    V read(const QString &member, V value, std::vector<Variant> indexes = {}) const
    {
        recordRead(member, Variant(value), std::move(indexes));
        return value;
    }
    void recordWrite(const QString &member, const Variant &value, std::vector<Variant> indexes = {}) const;

private:
    void recordRead(const QString &member, const Variant &value, std::vector<Variant> indexes) const;

    QPointer<ScriptedHost> m_host;
};

} // namespace quorvane

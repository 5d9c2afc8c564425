#pragma once

#include "automation/DispatchObject.h"
#include "featurelib/CommandList.h"
#include "featurelib/MeasuredFeature.h"

#include <functional>
#include <optional>
#include <span>

namespace quorvane {

// The feature-measurement library ("VRDLibrary.VRDLibrary", interface "_VRDLibrary"): holds the
// feature being measured, its touches and measured values, and makes its part-program command
// list (CommandListMaker), which callers then read, extend and finish.
//
// Usable from Initialize to Terminate; any other call outside that span raises 5. Terminate
// drops the feature, the settings and the list.
class FeatureLibraryObject : public DispatchObject<FeatureLibraryObject> {
public:
    FeatureLibraryObject() = default;

    static const DispatchTable<FeatureLibraryObject> &dispatchTable();
    Variant invoke(int32_t dispId, InvokeKind kind, std::span<Variant> args) override;
    QString errorSource() const override { return QStringLiteral("VRDLibrary.VRDLibrary"); }

    // What Initialize answers (true unless a test simulates a library that cannot start).
    void setInitializeResult(bool result) { m_initializeResult = result; }
    // Makes MakeCommandList return this code without making a list (a test of the caller's
    // handling of codes no library here produces), or stops doing so.
    void forceMakeCommandListResult(std::optional<int16_t> code) { m_forcedResult = code; }

    // Makes AppendRecord refuse (answer 0, append nothing) every record this predicate accepts:
    // a host whose library turns down a record.
    void refuseRecords(std::function<bool(const QString &text)> refuses) { m_refuses = std::move(refuses); }
    // Sees every member invoked, after it ran: its name, kind, arguments and result (a client
    // that shows what its callers asked of the library).
    using CallObserver =
        std::function<void(const QString &member, InvokeKind kind, std::span<const Variant> args, const Variant &result)>;
    void setCallObserver(CallObserver observer) { m_observer = std::move(observer); }

    bool initialized() const { return m_initialized; }
    const MeasuredFeature &feature() const { return m_feature; }
    MeasuredFeature &feature() { return m_feature; }
    const CommandList &commandList() const { return m_list; }
    CommandList &commandList() { return m_list; }

    // The members, as the table calls them.
    bool initialize();
    void terminate();
    void newFeature(int16_t type);
    int32_t addPoint(double x, double y, double z);
    int32_t deletePoint();
    int16_t makeCommandList(int32_t points);
    int32_t appendRecord(int16_t kind, const QString &text);
    bool getNextRecord(Variant &record);

private:
    MeasuredFeature m_feature;
    CommandList m_list;
    bool m_initialized = false;
    bool m_initializeResult = true;
    std::optional<int16_t> m_forcedResult;
    std::function<bool(const QString &)> m_refuses;
    CallObserver m_observer;
};

} // namespace quorvane

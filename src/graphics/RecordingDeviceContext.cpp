#include "graphics/RecordingDeviceContext.h"

#include "graphics/RecordingSurface.h"

namespace quorvane {

const DispatchTable<RecordingDeviceContext> &RecordingDeviceContext::dispatchTable()
{
    using T = RecordingDeviceContext;
    static const DispatchTable<T> table(QStringLiteral("RecordingDeviceContext"), {
        Members::method("Arc",
                        {{"left", VarType::Int32}, {"top", VarType::Int32}, {"right", VarType::Int32},
                         {"bottom", VarType::Int32}, {"xStart", VarType::Int32}, {"yStart", VarType::Int32},
                         {"xEnd", VarType::Int32}, {"yEnd", VarType::Int32}},
                        VarType::Boolean, [](T &self, Args &a) -> Variant { return self.record("Arc", a); }),
    });
    return table;
}

Variant RecordingDeviceContext::record(const QString &member, const Args &args)
{
    if (!m_surface)
        AutomationError::raise(errors::ObjectNotSet, errorSource());
    return m_surface->record(QStringLiteral("hdc"), member, InvokeKind::Method, args, Variant(true));
}

} // namespace quorvane

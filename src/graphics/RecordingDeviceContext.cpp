/*
 * Gives a recording surface's device context its callable members: each call is handed to the
 * owning surface, which logs it under the object name "hdc" and may then raise the error it was
 * told to fail with.
 */
#include "graphics/RecordingDeviceContext.h"

#include "automation/Bind.h"
#include "graphics/RecordingSurface.h"

namespace quorvane {

const DispatchTable<RecordingDeviceContext> &RecordingDeviceContext::dispatchTable()
{
    using T = RecordingDeviceContext;
    static const DispatchTable<T> table(QStringLiteral("RecordingDeviceContext"), {
        Bind::method("Arc", [](T &self, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
                               int32_t yStart, int32_t xEnd, int32_t yEnd) {
            // The arguments are logged in declaration order; the call returns true unless the
            // surface raises first.
            self.record(QStringLiteral("Arc"), {left, top, right, bottom, xStart, yStart, xEnd, yEnd});
            return true;
        }, {"left", "top", "right", "bottom", "xStart", "yStart", "xEnd", "yEnd"}),
    });
    return table;
}

void RecordingDeviceContext::record(const QString &member, std::vector<Variant> args)
{
    if (!m_surface)
        AutomationError::raise(errors::ObjectNotSet, errorSource());
    m_surface->record(QStringLiteral("hdc"), member, InvokeKind::Method, std::move(args));
}

} // namespace quorvane

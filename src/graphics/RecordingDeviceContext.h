#pragma once

#include "automation/DispatchObject.h"

namespace quorvane {

class RecordingSurface;

// The "hdc" of a recording surface: logs its GDI calls into the surface's log as "hdc.<member>".
class RecordingDeviceContext : public DispatchObject<RecordingDeviceContext> {
public:
    explicit RecordingDeviceContext(RecordingSurface &surface) : m_surface(&surface) {}

    static const DispatchTable<RecordingDeviceContext> &dispatchTable();
    QString errorSource() const override { return QStringLiteral("RecordingDeviceContext"); }

    // The surface is going away; later calls raise 91 rather than touch it.
    void detach() { m_surface = nullptr; }

private:
    void record(const QString &member, std::vector<Variant> args);
    RecordingSurface *m_surface;
};

} // namespace quorvane

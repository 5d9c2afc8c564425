#pragma once

#include "automation/DispatchObject.h"

namespace quorvane {

// "Quorvane.Application": while one is initialized, the wizard window and the feature library
// outlive each Measure object and serve the next one, so a host that measures many features
// pays their start-up once.
class Application : public DispatchObject<Application> {
public:
    static const DispatchTable<Application> &dispatchTable();
    QString errorSource() const override { return QStringLiteral("Quorvane.Application"); }

    void Initialize();
    void Terminate();
};

} // namespace quorvane

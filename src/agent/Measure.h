#pragma once

#include "automation/DispatchObject.h"
#include "wizard/Agent.h"

#include <QString>

#include <memory>

namespace quorvane {

// The public agent class "Quorvane.Measure": one object carries one feature measurement. The
// host initializes it with its context object and a command string; the wizard window's timer
// then starts MainThread; Terminate ends it at any time. Measure holds the lifecycle and the
// automation interface; the measurement's state, the command channel and the service objects
// are the wizard engine's, reached through the Agent interface.
class Measure : public DispatchObject<Measure>, public Agent {
public:
    Measure();
    ~Measure() override;

    static const DispatchTable<Measure> &dispatchTable();
    QString errorSource() const override { return Agent::errorSource(); }

    bool Initialize(const DispatchPtr &context, const QString &command);
    void Terminate();
    void PostEnable();
    void PostDisable();
    void ShowSelf();

    // Agent.
    AgentState &state() override { return m_state; }
    using Agent::state;
    CommandChannel &channel() override { return m_channel; }
    ServiceObjects &services() override { return m_services; }
    std::shared_ptr<WizardWindow> window() const override;
    DispatchPtr automationObject() override { return shared_from_this(); }

    const QString &commandString() const { return m_commandString; }

private:
    void Cleanup();

    AgentState m_state;
    CommandChannel m_channel;
    ServiceObjects m_services;
    QString m_commandString;
};

} // namespace quorvane

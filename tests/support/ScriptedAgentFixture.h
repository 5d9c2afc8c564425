#pragma once

// An agent as a host starts it, with everything around it fresh for one test: a scripted host, a
// registry and string tables of the test's own, a recording message box, the headless window and
// the feature library. The window's timer does not start the measurement: a test runs the part of
// the wizard it checks itself. Needs Quorvane::agent, Quorvane::host and Quorvane::featurelib.

#include "agent/AgentClasses.h"
#include "agent/AgentDefaults.h"
#include "agent/Measure.h"
#include "automation/ClassRegistry.h"
#include "automation/ScopedOverride.h"
#include "featurelib/FeatureLibraryClasses.h"
#include "featurelib/FeatureLibraryObject.h"
#include "host/HostClasses.h"
#include "host/ScriptedHost.h"
#include "platform/MessageBoxService.h"
#include "wizard/AgentProcess.h"
#include "wizard/HeadlessWizardWindow.h"

#include "AutomationTesting.h"
#include "DistinctStrings.h"
#include "TempRegistry.h"

#include <gtest/gtest.h>

namespace quorvane::test {

class ScriptedAgentFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerAgentClasses();
        registerHostClasses();
        registerFeatureLibraryClasses();
        AgentProcess::instance().reset();
    }

    void TearDown() override
    {
        if (agent && !agent->Terminating())
            agent->Terminate();
        AgentProcess::instance().reset();
    }

    // Creates the agent by name and initializes it, as a host does.
    bool start(const QString &command)
    {
        const bool ok = host.startAgent(command);
        agent = std::static_pointer_cast<Measure>(host.agent());
        return ok;
    }

    std::shared_ptr<HeadlessWizardWindow> window() const
    {
        return std::static_pointer_cast<HeadlessWizardWindow>(AgentProcess::instance().window());
    }

    // The process's feature library, created (and initialized) through the agent on first use.
    std::shared_ptr<FeatureLibraryObject> library()
    {
        agent->featureLibrary();
        return std::static_pointer_cast<FeatureLibraryObject>(AgentProcess::instance().featureLibrary());
    }

    static AgentCollaborators composed()
    {
        AgentCollaborators c = HeadlessAgentCollaborators();
        c.window = [] {
            auto w = std::make_shared<HeadlessWizardWindow>();
            w->setAutoStart(false);
            return w;
        };
        return c;
    }

    TempRegistry registry;
    DistinctStrings strings;
    ScriptedHost host;
    RecordingMessageBox messages;
    MessageBoxService::Scope messageScope{messages};
    std::shared_ptr<Measure> agent;
    ScopedOverride<AgentCollaborators> collaborators{AgentProcess::collaborators(), composed()};
};

} // namespace quorvane::test

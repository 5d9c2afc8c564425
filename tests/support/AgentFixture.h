#pragma once

// A host, a registry, a message box and the agent's process state for one test, so that every
// test starts from a fresh process and a host that has seen nothing.

#include "agent/AgentClasses.h"
#include "agent/AgentDefaults.h"
#include "agent/Measure.h"
#include "automation/ScopedOverride.h"
#include "wizard/AgentProcess.h"
#include "wizard/HeadlessWizardWindow.h"
#include "automation/ClassRegistry.h"
#include "featurelib/FeatureLibraryClasses.h"
#include "featurelib/FeatureLibraryObject.h"
#include "host/HostClasses.h"
#include "host/ScriptedHost.h"
#include "platform/MessageBoxService.h"

#include "AutomationTesting.h"
#include "DistinctStrings.h"
#include "TempRegistry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvane::test {

class AgentFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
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

    // The process's feature library, created (and initialized) through the agent on first use.
    std::shared_ptr<FeatureLibraryObject> library()
    {
        agent->featureLibrary();
        return std::static_pointer_cast<FeatureLibraryObject>(AgentProcess::instance().featureLibrary());
    }

    std::shared_ptr<HeadlessWizardWindow> window() const
    {
        return std::static_pointer_cast<HeadlessWizardWindow>(AgentProcess::instance().window());
    }

    // The process as a headless agent program composes it, except that the window's timer only
    // starts a measurement when a test asks: most tests run the channel and the lifecycle
    // themselves.
    AgentCollaborators composed()
    {
        AgentCollaborators c = HeadlessAgentCollaborators();
        c.window = [this] {
            auto w = std::make_shared<HeadlessWizardWindow>();
            w->setAutoStart(autoStart);
            w->setInitializeResult(windowInitializes);
            return w;
        };
        return c;
    }

    TempRegistry registry;
    DistinctStrings strings;
    QTemporaryDir dir;
    ScriptedHost host;
    RecordingMessageBox messages;
    MessageBoxService::Scope messageScope{messages};
    std::shared_ptr<Measure> agent;
    bool autoStart = false;
    bool windowInitializes = true;
    ScopedOverride<AgentCollaborators> collaborators{AgentProcess::collaborators(), composed()};
};

} // namespace quorvane::test

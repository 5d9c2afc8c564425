#pragma once

#include "automation/Dispatch.h"
#include "ui/ScreenRes.h"
#include "wizard/WizardSteps.h"
#include "wizard/WizardWindow.h"

#include <functional>
#include <memory>

namespace quorvane {

// The collaborators an agent process works with. A program's main (and a test fixture) installs
// them once with ScopedOverride; the libraries never choose them themselves, so a GUI, a bus
// server and a test can each put in their own window, keypad and scheme.
struct AgentCollaborators {
    std::function<std::shared_ptr<WizardWindow>()> window;
    std::function<DispatchPtr()> keyPad;
    std::function<DispatchPtr()> tolScheme;
    std::function<std::unique_ptr<WizardSteps>()> steps;
    // The report of the finish step (a new one per pass through it).
    std::function<DispatchPtr()> report;
};

// What one agent process holds for all its Measure objects: the single wizard window and the
// single feature-library object, both created on first use, whether an Application object keeps
// them loaded between measurements, and the screen scaling of the agent's windows.
class AgentProcess {
public:
    static AgentProcess &instance();
    // The installed collaborators (empty until a main or a fixture installs them).
    static AgentCollaborators &collaborators();

    std::shared_ptr<WizardWindow> window() const { return m_window; }
    // The window, created from the installed factory when there is none; raises when no
    // window factory is installed.
    std::shared_ptr<WizardWindow> ensureWindow();
    void releaseWindow() { m_window.reset(); }

    const DispatchPtr &featureLibrary() const { return m_featureLibrary; }
    void setFeatureLibrary(DispatchPtr library) { m_featureLibrary = std::move(library); }

    bool keepLoaded() const { return m_keepLoaded; }
    void setKeepLoaded(bool keep) { m_keepLoaded = keep; }

    // Made anew by every Measure.Initialize.
    const ScreenRes *screenRes() const { return m_screenRes.get(); }
    void setScreenRes(std::unique_ptr<ScreenRes> screenRes) { m_screenRes = std::move(screenRes); }

    // Back to a fresh process: no window, no library, nothing kept loaded.
    void reset();

private:
    AgentProcess() = default;

    std::shared_ptr<WizardWindow> m_window;
    DispatchPtr m_featureLibrary;
    bool m_keepLoaded = false;
    std::unique_ptr<ScreenRes> m_screenRes;
};

} // namespace quorvane

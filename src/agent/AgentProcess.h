#pragma once

#include "agent/WizardWindow.h"
#include "automation/Dispatch.h"
#include "ui/ScreenRes.h"

#include <functional>
#include <memory>

namespace quorvane {

// What one agent process holds for all its Measure objects: the single wizard window and the
// single feature-library object, both created on first use, and whether an Application object
// keeps them loaded between measurements. Factories let the GUI put in the Qt window and tests
// put in fakes.
class AgentProcess {
public:
    using WindowFactory = std::function<std::shared_ptr<WizardWindow>()>;
    using ObjectFactory = std::function<DispatchPtr()>;

    static AgentProcess &instance();

    std::shared_ptr<WizardWindow> window() const { return m_window; }
    std::shared_ptr<WizardWindow> ensureWindow();
    void releaseWindow() { m_window.reset(); }
    // Headless windows unless a GUI installs its own.
    void setWindowFactory(WindowFactory factory);

    // The feature-library object as held, and whether its Initialize has succeeded.
    DispatchPtr featureLibrary() const { return m_featureLibrary; }
    void setFeatureLibrary(DispatchPtr library) { m_featureLibrary = std::move(library); }

    // The keypad window's factory (the keypad arrives with the window; none until then).
    ObjectFactory keypadFactory;
    // The tolerance scheme's factory (a new TolScheme unless a test puts in its own).
    ObjectFactory tolSchemeFactory;

    bool keepLoaded = false;

    // The screen scaling of the agent's windows, made anew by every Measure.Initialize.
    std::unique_ptr<ScreenRes> screenRes;

    // Back to a fresh process: no window, no library, headless windows (for tests). The
    // service factories registered at start-up stay.
    void reset();

private:
    AgentProcess();

    std::shared_ptr<WizardWindow> m_window;
    DispatchPtr m_featureLibrary;
    WindowFactory m_windowFactory;
};

} // namespace quorvane

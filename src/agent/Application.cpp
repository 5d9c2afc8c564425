/*
 * Implements the object that keeps the wizard window and feature library loaded across Measure
 * objects. Initialize sets keep-loaded and loads a window only when none exists; Terminate ends
 * and drops the library, then the window, then clears keep-loaded.
 */
#include "agent/Application.h"

#include "automation/Bind.h"
#include "interfaces/FeatureLibrary.h"
#include "wizard/AgentProcess.h"
#include "wizard/WizardWindow.h"

namespace quorvane {

const DispatchTable<Application> &Application::dispatchTable()
{
    static const DispatchTable<Application> table(QStringLiteral("_Application"), {
        Bind::method("Initialize", &Application::Initialize),
        Bind::method("Terminate", &Application::Terminate),
    });
    return table;
}

void Application::Initialize()
{
    AgentProcess &process = AgentProcess::instance();
    process.setKeepLoaded(true);
    // An existing window is left as it is and not loaded again.
    if (!process.window())
        process.ensureWindow()->Load();
}

void Application::Terminate()
{
    AgentProcess &process = AgentProcess::instance();
    if (const DispatchPtr library = process.featureLibrary()) {
        FeatureLibrary(library).terminate();
        process.setFeatureLibrary(nullptr);
    }
    if (const auto window = process.window()) {
        window->Terminate();
        process.releaseWindow();
    }
    process.setKeepLoaded(false);
}

} // namespace quorvane

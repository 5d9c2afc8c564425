/*
 * Creates the headless scenario window with the run's hooks, keeps the last one made, and turns
 * scenario actions into presses on it.
 */
#include "scenario/HeadlessWindowDriver.h"

#include "scenario/ScenarioWindow.h"

namespace quorvane {

std::unique_ptr<ScenarioWindowDriver> MakeHeadlessWindowDriver() { return std::make_unique<HeadlessWindowDriver>(); }

std::shared_ptr<WizardWindow> HeadlessWindowDriver::createWindow(Hooks hooks)
{
    auto window = std::make_shared<ScenarioWindow>();
    window->onShow = std::move(hooks.onShow);
    window->onPageLoad = std::move(hooks.onPageLoad);
    window->onCall = std::move(hooks.onCall);
    // A later createWindow replaces the kept window, though the caller's shared pointer can keep
    // the old one alive.
    m_window = window;
    return window;
}

bool HeadlessWindowDriver::hasWindow() const { return m_window != nullptr; }
// Both answer false when no window is held.
bool HeadlessWindowDriver::cancelEnabled() const { return m_window && m_window->cancelEnabled(); }
bool HeadlessWindowDriver::qualifyOption() const { return m_window && m_window->QualifyOption(); }

// The window is used without a check here, so one must have been created. Only Finish, Repeat and
// Cancel return true. A qualify action without a flag toggles the current option.
bool HeadlessWindowDriver::perform(const Scenario::Action &action)
{
    using Kind = Scenario::Action::Kind;
    switch (action.kind) {
    case Kind::Finish: m_window->pressFinish(); return true;
    case Kind::Repeat: m_window->pressRepeat(); return true;
    case Kind::Cancel: m_window->pressCancel(); return true;
    case Kind::Qualify:
        // The option shows the choice; the agent learns it through its member.
        m_window->setQualifyOption(action.flag ? *action.flag : !m_window->QualifyOption());
        return false;
    default: return false;
    }
}

void HeadlessWindowDriver::release() { m_window.reset(); }

} // namespace quorvane

#pragma once

#include "automation/AutomationError.h"

#include <QDebug>

#include <exception>
#include <functional>

namespace quorvane {

// Whatever the event loop calls (timers, host callbacks, button handlers) runs through here so
// that no exception crosses Qt's event dispatch. An automation error goes to `onError` when
// given, otherwise to the log; anything else is logged as an internal error.
template <typename F>
void runGuarded(const char *where, F &&handler,
                const std::function<void(const AutomationError &)> &onError = {}) noexcept
{
    try {
        try {
            handler();
        } catch (const AutomationError &e) {
            if (onError)
                onError(e);
            else
                qWarning("%s: error %d (%s): %s", where, int(e.number()), qUtf8Printable(e.source()),
                         qUtf8Printable(e.description()));
        } catch (const std::exception &e) {
            qWarning("%s: internal error: %s", where, e.what());
        } catch (...) {
            qWarning("%s: unknown error", where);
        }
    } catch (...) {
        qWarning("%s: error while reporting an error", where);
    }
}

// Runs one step of a release sequence: its failure is ignored so that it cannot keep the later
// steps from running (an object that fails in Terminate is still released, and so is the rest).
template <typename F>
void ignoringErrors(F &&step) noexcept
{
    try {
        step();
    } catch (...) {
    }
}

} // namespace quorvane

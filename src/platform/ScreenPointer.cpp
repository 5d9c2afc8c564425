/*
 * Remembers the pointer shape in process-wide state and passes every set() to the installed
 * backend, if there is one.
 */
#include "platform/ScreenPointer.h"

namespace quorvane {

namespace {
struct State {
    int shape = ScreenPointer::Default;
    ScreenPointer::Backend backend;
};
State &state()
{
    static State s;
    return s;
}
} // namespace

int ScreenPointer::current() { return state().shape; }

void ScreenPointer::set(int shape)
{
    state().shape = shape;
    if (state().backend)
        state().backend(shape);
}

void ScreenPointer::setBackend(Backend backend) { state().backend = std::move(backend); }

// The previous shape is read before set(), so nested scopes restore in reverse order.
ScreenPointer::Scope::Scope(int shape) : m_previous(current()) { set(shape); }

ScreenPointer::Scope::~Scope() { set(m_previous); }

} // namespace quorvane

#pragma once

#include <utility>

namespace quorvane {

// Replaces a process-wide value (an installed service, a clock, a locale, a store) for the
// lifetime of the scope and puts the previous value back when the scope ends, also when it ends
// by an exception. Every replaceable process-wide collaborator is swapped this one way, so a test
// or a program's main can install a fake or the real thing without a hand-made scope per slot:
//
//   ScopedOverride<TickSource *> clock(TickSource::installed(), &manual);
//
// Scopes nest; they must end in the reverse order of their start, as C++ scopes do.
template <typename T>
class [[nodiscard]] ScopedOverride {
public:
    ScopedOverride(T &slot, T value) : m_slot(&slot), m_previous(std::exchange(slot, std::move(value))) {}
    ~ScopedOverride() { *m_slot = std::move(m_previous); }

    ScopedOverride(const ScopedOverride &) = delete;
    ScopedOverride &operator=(const ScopedOverride &) = delete;

    // The value the scope will put back.
    const T &previous() const { return m_previous; }

private:
    T *m_slot;
    T m_previous;
};

} // namespace quorvane

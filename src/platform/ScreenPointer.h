#pragma once

#include <functional>

namespace quorvane {

// The screen's mouse pointer: the agent shows the busy pointer while it works and restores what
// was there after. Headless it only remembers the value; a GUI installs a backend that sets the
// application's override cursor.
class ScreenPointer {
public:
    // The pointer values the agent uses (as the Basic runtime numbers them).
    enum Shape : int { Default = 0, Arrow = 1, Hourglass = 11, ArrowHourglass = 13 };

    static int current();
    static void set(int shape);

    using Backend = std::function<void(int shape)>;
    static void setBackend(Backend backend);

    // Sets a pointer for the lifetime of the scope and restores the previous one after.
    class Scope {
    public:
        explicit Scope(int shape);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        int m_previous;
    };
};

} // namespace quorvane

#pragma once

#include "automation/ScopedOverride.h"

#include <functional>

namespace quorvane {

// The screen as the windows and drawings measure it: its size in twips and the twips per pixel.
// One injectable source for the whole process, so that tests can run an 800- or a 1024-pixel
// screen on any machine. Without a GUI the default is a 1024 x 768 screen at 96 dpi.
struct ScreenMetrics {
    int widthPixels = 1024;
    int heightPixels = 768;
    int twipsPerPixelX = 15;
    int twipsPerPixelY = 15;

    int widthTwips() const { return widthPixels * twipsPerPixelX; }
    int heightTwips() const { return heightPixels * twipsPerPixelY; }

    static ScreenMetrics current();

    using Source = std::function<ScreenMetrics()>;
    // Replaces the source for the process (the GUI installs one that reads the real screen).
    static void setSource(Source source);
    // The installed source (none: the default screen).
    static Source &source();

    // Fixed metrics for the lifetime of the scope.
    struct Scope : ScopedOverride<Source> {
        explicit Scope(ScreenMetrics metrics) : ScopedOverride(source(), [metrics] { return metrics; }) {}
    };
};

} // namespace quorvane

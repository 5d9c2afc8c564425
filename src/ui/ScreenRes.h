#pragma once

#include <cstdint>

namespace quorvane {

struct ScreenMetrics;

// Button and font sizes for the agent's windows, scaled from the screen's width so that the
// wizard, the keypad and the message box stay usable on a touch screen. Each window keeps its own
// instance: it initializes it, stretches the button sizes with the aspect factors it wants, and
// reads the sizes (twips; fonts in points).
//
// On screens wider than 800 pixels the title and label fonts depend on where the agent runs: the
// large fonts (28/12) are meant for a stand-alone touch station. When the maker's context server
// "Ostrel.Application" hands out an "Orlenda\Online" or "Orlenda\Offline" context, or the "Common"
// registry key names "Zelthar" as "StartupApp", the agent runs inside a host product and keeps the
// host's sizes (22/10). Where that server is not installed at all (no class of that name can be
// created) both contexts read as absent; a server that is installed but fails passes its error to
// the caller of initialize(). A missing "Common" key reads as no start-up application.
//
// Screens wider than 32,767 twips (about 2184 pixels at 15 twips per pixel) are taken at their
// real width: initialize() takes the width as 32 bits, and sizes that would leave the 16-bit range
// are held at 32,767 twips.
class ScreenRes {
public:
    // Widths in twips; twipsPerPixel must not be 0 (raises 11, division by zero).
    void initialize(int32_t screenWidthTwips, int32_t twipsPerPixel);
    // The screen as ScreenMetrics reports it (horizontal twips per pixel).
    void initialize(const ScreenMetrics &screen);

    int16_t screenWidthPix() const { return m_screenWidthPix; }
    // (screenWidthPix / 640) * twips per pixel / 15: 1 on a 640-pixel screen at 15 twips/pixel.
    float scaleFactor() const { return m_scaleFactor; }

    float xAspect() const { return m_xAspect; }
    float yAspect() const { return m_yAspect; }
    // A factor of 0 or less stores 1.
    void setXAspect(float value);
    void setYAspect(float value);

    bool touchScreen() const { return m_touchScreen; }
    void setTouchScreen(bool on) { m_touchScreen = on; }

    // Picture buttons are large whether or not touch sizes are on.
    int16_t picButtonHeight() const;
    int16_t picButtonWidth() const;
    // Touch sizes off: the classic 1200 x 360 button, 8-point button and label fonts, 10-point titles.
    int16_t cmdButtonHeight() const;
    int16_t cmdButtonWidth() const;
    int16_t cmdButtonFontSize() const;
    int16_t labelFontSize() const;
    int16_t titleFontSize() const;

private:
    // Title and label fonts for a wide screen: true when the agent runs inside a host product.
    static bool hostedOnWideScreen();

    int16_t m_screenWidthPix = 0;
    float m_scaleFactor = 0;
    float m_xAspect = 0;
    float m_yAspect = 0;
    bool m_touchScreen = false;
    int16_t m_cmdButtonFontSize = 0;
    int16_t m_titleFontSize = 0;
    int16_t m_labelFontSize = 0;
    int16_t m_baseCmdButtonHeight = 0;
    int16_t m_baseCmdButtonWidth = 0;
    int16_t m_basePicButtonHeight = 0;
    int16_t m_basePicButtonWidth = 0;
};

} // namespace quorvane

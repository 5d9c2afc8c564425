/*
 * Derives window button and font sizes from the screen width. initialize() must run before the
 * getters, because it sets the pixel width, the scale factor, the font sizes for the width band
 * and the base button sizes. It also resets both aspect factors to 1 and turns touch sizes on, so
 * any call to setTouchScreen or the aspect setters has to come after it. Getters stretch the base
 * sizes by the aspect factors, or fall back to fixed sizes when touch sizes are off.
 */
#include "ui/ScreenRes.h"

#include "automation/AutomationError.h"
#include "automation/BasicConversions.h"
#include "automation/ClassRegistry.h"
#include "platform/RegEntry.h"
#include "platform/ScreenMetrics.h"

#include <algorithm>

namespace quorvane {

namespace {

const QString ContextServerProgId = QStringLiteral("Ostrel.Application");

// Sizes are single-precision products rounded half to even, kept inside the 16-bit range.
int16_t scaled(float base, float factor)
{
    // The product is formed in float, then rounded half to even and clamped to the 16-bit range.
    const float product = base * factor;
    return int16_t(std::clamp(basic::roundHalfEven(product), -32768.0, 32767.0));
}

} // namespace

void ScreenRes::initialize(int32_t screenWidthTwips, int32_t twipsPerPixel)
{
    if (twipsPerPixel == 0)
        throw AutomationError(11, QStringLiteral("ScreenRes"), QStringLiteral("Division by zero"));
    // Integer division truncates first: 15360 twips at 15 per pixel gives 1024 pixels.
    m_screenWidthPix = int16_t(std::clamp(screenWidthTwips / twipsPerPixel, -32768, 32767));
    m_xAspect = 1;
    m_yAspect = 1;
    // Example: 1024 pixels at 15 twips per pixel gives 1024 / 640 = 1.6.
    m_scaleFactor = float(m_screenWidthPix / 640.0 * twipsPerPixel / 15.0);

    // Width bands: up to 640, from 641 to 800, and above 800 pixels.
    if (m_screenWidthPix <= 640) {
        m_cmdButtonFontSize = 8;
        m_titleFontSize = 18;
        m_labelFontSize = 10;
    } else if (m_screenWidthPix <= 800) {
        m_cmdButtonFontSize = 12;
        m_titleFontSize = 22;
        m_labelFontSize = 10;
    } else {
        m_cmdButtonFontSize = 14;
        m_titleFontSize = 28;
        m_labelFontSize = 12;
        // Only the widest band asks where the agent runs, which may create a server and read the
        // registry.
        if (hostedOnWideScreen()) {
            m_titleFontSize = 22;
            m_labelFontSize = 10;
        }
    }

    // At a factor of 1.6 the base sizes come out as 864, 1320, 1344 and 3840 twips.
    m_baseCmdButtonHeight = scaled(540, m_scaleFactor);
    m_baseCmdButtonWidth = scaled(825, m_scaleFactor);
    m_basePicButtonHeight = scaled(840, m_scaleFactor);
    m_basePicButtonWidth = scaled(2400, m_scaleFactor);
    m_touchScreen = true;
}

void ScreenRes::initialize(const ScreenMetrics &screen)
{
    initialize(screen.widthTwips(), screen.twipsPerPixelX);
}

bool ScreenRes::hostedOnWideScreen()
{
    bool online = false;
    bool offline = false;
    // When the class cannot be created, online and offline both stay false.
    if (ClassRegistry::instance().isRegistered(ContextServerProgId)) {
        // Only whether a context comes back matters; server and contexts are released at once.
        DispatchPtr server = createObject(ContextServerProgId);
        online = bool(server->call(u"GetContext", QStringLiteral("Orlenda\\Online")).toObject());
        // Online settles the question, so neither the offline context nor the registry is
        // consulted.
        if (online)
            return true;
        offline = bool(server->call(u"GetContext", QStringLiteral("Orlenda\\Offline")).toObject());
    }
    // A machine without the "Common" key has no start-up application: nothing to match.
    QString startupApp;
    RegEntry registry;
    if (registry.TestKey(QStringLiteral("Common"))) {
        registry.OpenKey(QStringLiteral("Common"));
        startupApp = registry.GetString(QStringLiteral("StartupApp"));
    }
    // The name comparison is exact and case-sensitive; the registry is read even when offline
    // already decides the result.
    return offline || startupApp == u"Zelthar";
}

void ScreenRes::setXAspect(float value) { m_xAspect = value <= 0 ? 1 : value; }

void ScreenRes::setYAspect(float value) { m_yAspect = value <= 0 ? 1 : value; }

// Picture buttons ignore the touch setting and always use the scaled base size.
int16_t ScreenRes::picButtonHeight() const { return scaled(m_basePicButtonHeight, m_yAspect); }

int16_t ScreenRes::picButtonWidth() const { return scaled(m_basePicButtonWidth, m_xAspect); }

int16_t ScreenRes::cmdButtonHeight() const
{
    // With touch sizes off the height is a fixed 360 twips, whatever the aspect factor.
    return m_touchScreen ? scaled(m_baseCmdButtonHeight, m_yAspect) : int16_t(360);
}

int16_t ScreenRes::cmdButtonWidth() const
{
    return m_touchScreen ? scaled(m_baseCmdButtonWidth, m_xAspect) : int16_t(1200);
}

int16_t ScreenRes::cmdButtonFontSize() const { return m_touchScreen ? m_cmdButtonFontSize : int16_t(8); }

int16_t ScreenRes::labelFontSize() const { return m_touchScreen ? m_labelFontSize : int16_t(8); }

int16_t ScreenRes::titleFontSize() const { return m_touchScreen ? m_titleFontSize : int16_t(10); }

} // namespace quorvane

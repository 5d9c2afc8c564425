#pragma once

#include <cstdint>

// What more than one part of the engine shows in its message boxes: the style of its error
// messages and the title they go under.
namespace quorvane::wizardmessages {

// Critical icon, OK button.
inline constexpr int16_t CriticalOk = 16;
// The title of the agent's error messages (message 40071).
inline constexpr int32_t ErrorTitle = 40071;

} // namespace quorvane::wizardmessages

#pragma once

#include "platform/MessageBoxService.h"

#include <functional>

namespace quorvane {

// The message box of a scenario run: the runner decides the answer (an operator rule's, else
// the style's default button) and writes the message to the transcript.
class ScenarioMessageBox : public MessageBoxService {
public:
    explicit ScenarioMessageBox(std::function<int16_t(const Message &)> answer) : m_answer(std::move(answer)) {}
    int16_t show(const Message &message) override { return m_answer(message); }

private:
    std::function<int16_t(const Message &)> m_answer;
};

} // namespace quorvane

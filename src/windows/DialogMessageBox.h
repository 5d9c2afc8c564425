#pragma once

#include "platform/MessageBoxService.h"

#include <functional>

namespace quorvane {

class MessageBoxDialog;

// ShowMessageBox in a process with windows: every message is a MessageBoxDialog, shown modally.
class DialogMessageBox : public MessageBoxService {
public:
    int16_t show(const Message &message) override;

    // Called with the dialog once it is shown, before the operator answers (a script answers it
    // with a click, a test looks at it).
    std::function<void(MessageBoxDialog &, const Message &)> onShown;
};

} // namespace quorvane

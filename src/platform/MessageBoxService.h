#pragma once

#include "automation/ScopedOverride.h"
#include "automation/Variant.h"

#include <QString>

#include <functional>
#include <vector>

namespace quorvane {

// Every message, warning and question of the agent goes through ShowMessageBox, which takes the
// style and result values of the classic message box:
//   buttons 0x000F: 0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel
//   icon 0x00F0: 16 critical, 32 question, 48 exclamation, 64 information
//   default button 0x0300: 0x100 second, 0x200 third
//   results: OK 1, Cancel 2, Abort 3, Retry 4, Ignore 5, Yes 6, No 7
// The dialog itself is a service: the GUI installs the real one; headless, a recorder answers.
class MessageBoxService {
public:
    struct Message {
        QString text;
        int16_t style = 0;
        QString title;
        bool touch = false;
    };

    virtual ~MessageBoxService() = default;
    // Shows the message modally and returns the result of the button pressed.
    virtual int16_t show(const Message &message) = 0;

    static MessageBoxService &current();
    static void install(MessageBoxService *service); // nullptr: back to the headless recorder

    // The result of pressing the default button of a style (what a headless run answers).
    static int16_t defaultResult(int16_t style);

    // The installed service (nullptr: the headless recorder).
    static MessageBoxService *&installed();

    // Installs a service for the lifetime of the scope.
    struct Scope : ScopedOverride<MessageBoxService *> {
        explicit Scope(MessageBoxService &service) : ScopedOverride(installed(), &service) {}
    };
};

// Headless: records every message and answers from a script of results, then with the default
// button of the style.
class RecordingMessageBox : public MessageBoxService {
public:
    int16_t show(const Message &message) override;

    void answerNext(int16_t result) { m_answers.push_back(result); }
    // Called while the message is "shown", before it is answered (a test may act meanwhile).
    std::function<void(const Message &)> onShow;

    const std::vector<Message> &messages() const { return m_messages; }
    void clear() { m_messages.clear(); }

private:
    std::vector<Message> m_messages;
    std::vector<int16_t> m_answers;
};

// Whether message boxes use the large touch-screen sizes (set once the wizard window starts).
void SetMessageBoxTouch(bool touch);
bool MessageBoxTouch();

// The front end: style 0 when missing, title the program's name when missing; the pointer is
// the default arrow while the message is shown.
int16_t ShowMessageBox(const QString &text, const Variant &style = Variant::missing(),
                       const Variant &title = Variant::missing());

} // namespace quorvane

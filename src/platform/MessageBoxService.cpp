/*
 * Routes every message box through one process-wide service pointer. ShowMessageBox builds a
 * Message from the text, the style, the title and the touch flag, then hands it to current().
 * current() is the installed service or, when none is installed, a function-local
 * RecordingMessageBox that lives for the whole process. That recorder keeps its recorded messages
 * and queued answers across installs and uninstalls. It answers from its queue first, then with
 * defaultResult of the style.
 */
#include "platform/MessageBoxService.h"

#include "platform/ScreenPointer.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace quorvane {

namespace {
RecordingMessageBox &headless()
{
    static RecordingMessageBox box;
    return box;
}
bool &touchFlag()
{
    static bool touch = false;
    return touch;
}
} // namespace

MessageBoxService *&MessageBoxService::installed()
{
    static MessageBoxService *service = nullptr;
    return service;
}

MessageBoxService &MessageBoxService::current()
{
    return installed() ? *installed() : static_cast<MessageBoxService &>(headless());
}

void MessageBoxService::install(MessageBoxService *service) { installed() = service; }

int16_t MessageBoxService::defaultResult(int16_t style)
{
    static const int16_t sets[6][3] = {{1, 0, 0}, {1, 2, 0}, {3, 4, 5}, {6, 7, 2}, {6, 7, 0}, {4, 2, 0}};
    // Button sets above 5 answer OK (1) without consulting the table.
    const int buttons = style & 0x000F;
    if (buttons > 5)
        return 1;
    const int counts[6] = {1, 2, 3, 3, 2, 2};
    // The default-button bits pick a column: 0x100 the second, 0x200 the third, anything else the
    // first. A column beyond the set's button count falls back to the first, so Yes/No (4) with
    // 0x200 answers 6.
    int index = (style & 0x0300) == 0x100 ? 1 : (style & 0x0300) == 0x200 ? 2 : 0;
    if (index >= counts[buttons])
        index = 0;
    return sets[buttons][index];
}



int16_t RecordingMessageBox::show(const Message &message)
{
    m_messages.push_back(message);
    if (onShow)
        onShow(message);
    // Scripted answers are consumed first-in, first-out, one per shown message.
    if (!m_answers.empty()) {
        const int16_t answer = m_answers.front();
        m_answers.erase(m_answers.begin());
        return answer;
    }
    return defaultResult(message.style);
}

void SetMessageBoxTouch(bool touch) { touchFlag() = touch; }
bool MessageBoxTouch() { return touchFlag(); }

int16_t ShowMessageBox(const QString &text, const Variant &style, const Variant &title)
{
    ScreenPointer::Scope pointer(ScreenPointer::Default);
    MessageBoxService::Message message;
    message.text = text;
    message.style = style.isMissing() ? int16_t(0) : style.toInt16();
    message.title = title.isMissing() ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                      : title.toString();
    message.touch = MessageBoxTouch();
    return MessageBoxService::current().show(message);
}

} // namespace quorvane

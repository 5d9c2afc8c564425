/*
 * Each message becomes a modal MessageBoxDialog, and the code of the button that closed it is
 * returned; onShown runs from a zero timer once exec has started the dialog's loop.
 */
#include "windows/DialogMessageBox.h"

#include "windows/MessageBoxDialog.h"

#include <QTimer>

namespace quorvane {

int16_t DialogMessageBox::show(const Message &message)
{
    MessageBoxDialog dialog;
    dialog.setUp(message.text, message.style, message.title, message.touch);
    if (onShown)
        QTimer::singleShot(0, &dialog, [this, &dialog, message] { onShown(dialog, message); });
    dialog.exec();
    return dialog.ReturnCode();
}

} // namespace quorvane

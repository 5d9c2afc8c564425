/*
 * Exposes the keypad to automation through a dispatch table that names each method, its parameters
 * and the Secure property. Each Get method shows a KeyPadDialog over the one shared KeyPadEntry
 * and then converts the entry's text. The result is the typed number or, after Cancel, the initial
 * value.
 */
#include "windows/KeyPad.h"

#include "automation/Bind.h"
#include "automation/NumberLocale.h"
#include "windows/KeyPadDialog.h"

#include <QTimer>

namespace quorvane {

KeyPad::KeyPad() = default;
KeyPad::~KeyPad() = default;

const DispatchTable<KeyPad> &KeyPad::dispatchTable()
{
    using T = KeyPad;
    static const DispatchTable<T> table(QStringLiteral("_KeyPad"), {
        Bind::method("Initialize", &T::Initialize),
        Bind::method("Terminate", &T::Terminate),
        Bind::method("GetDouble", &T::GetDouble, {"sPrompt", Bind::optional("vInitial")}),
        Bind::method("GetUnsignedDouble", &T::GetUnsignedDouble, {"sPrompt", Bind::optional("vInitial")}),
        Bind::method("GetLong", &T::GetLong, {"sPrompt", Bind::optional("vInitial")}),
        Bind::method("GetUnsignedLong", &T::GetUnsignedLong, {"sPrompt", Bind::optional("vInitial")}),
        Bind::property("Secure", &T::Secure, "bValue"),
    });
    return table;
}

bool KeyPad::Initialize()
{
    // Secure carries over from one request to the next until Initialize resets it.
    Secure = false;
    m_prompt.clear();
    m_entry = KeyPadEntry();
    return true;
}

void KeyPad::Terminate() {}

void KeyPad::request(const QString &prompt, const Variant &initial, bool integerOnly, bool unsignedOnly)
{
    m_prompt = prompt;
    // With no initial value, the entry falls back to "0" for Cancel.
    const QString start = initial.isMissing() ? QString() : initial.toString();
    m_entry.start(integerOnly, unsignedOnly, start, NumberLocale::current().decimalSeparator());
    KeyPadDialog dialog(m_entry, prompt, Secure);
    if (onShown)
        QTimer::singleShot(0, &dialog, [this, &dialog] { onShown(dialog); });
    dialog.exec();
}

double KeyPad::GetDouble(const QString &prompt, const Variant &initial)
{
    request(prompt, initial, false, false);
    return m_entry.toDouble();
}

double KeyPad::GetUnsignedDouble(const QString &prompt, const Variant &initial)
{
    request(prompt, initial, false, true);
    return m_entry.toDouble();
}

int32_t KeyPad::GetLong(const QString &prompt, const Variant &initial)
{
    request(prompt, initial, true, false);
    // The text is read as a double first and then rounded, so "2.5" gives 2.
    return m_entry.toLong();
}

int32_t KeyPad::GetUnsignedLong(const QString &prompt, const Variant &initial)
{
    request(prompt, initial, true, true);
    return m_entry.toLong();
}

} // namespace quorvane

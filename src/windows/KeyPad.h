#pragma once

#include "automation/DispatchObject.h"
#include "windows/KeyPadEntry.h"

#include <functional>

namespace quorvane {

class KeyPadDialog;

// The numeric keypad as the agent and the host reach it ("KeyPad"): each request shows the
// keypad modally with a prompt and returns the number typed, or the initial value when the
// operator cancels. The four requests differ in whether a sign and a decimal point are allowed.
class KeyPad : public DispatchObject<KeyPad> {
public:
    KeyPad();
    ~KeyPad() override;

    static const DispatchTable<KeyPad> &dispatchTable();
    QString errorSource() const override { return QStringLiteral("Quorvane.KeyPad"); }

    bool Initialize();
    void Terminate();
    double GetDouble(const QString &prompt, const Variant &initial = Variant::missing());
    double GetUnsignedDouble(const QString &prompt, const Variant &initial = Variant::missing());
    int32_t GetLong(const QString &prompt, const Variant &initial = Variant::missing());
    int32_t GetUnsignedLong(const QString &prompt, const Variant &initial = Variant::missing());
    bool Secure = false;

    // Called with the dialog once it is shown, before the operator acts (a script or a test
    // presses its keys).
    std::function<void(KeyPadDialog &)> onShown;
    const KeyPadEntry &entry() const { return m_entry; }
    const QString &prompt() const { return m_prompt; }

private:
    void request(const QString &prompt, const Variant &initial, bool integerOnly, bool unsignedOnly);

    KeyPadEntry m_entry;
    QString m_prompt;
};

} // namespace quorvane

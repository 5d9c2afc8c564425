#pragma once

#include "interfaces/LateBoundObject.h"

namespace quorvane {

// The numeric keypad as the wizard's pages open it in touch-screen mode: a number asked for with
// a prompt and an initial value, and the window's end.
class KeyPadFacade : public LateBoundObject {
public:
    using LateBoundObject::LateBoundObject;

    bool initialize() const;
    void terminate() const;
    double getDouble(const QString &prompt, const Variant &initial = Variant::missing()) const;
    double getUnsignedDouble(const QString &prompt, const Variant &initial = Variant::missing()) const;
    int32_t getLong(const QString &prompt, const Variant &initial = Variant::missing()) const;
    int32_t getUnsignedLong(const QString &prompt, const Variant &initial = Variant::missing()) const;
    bool secure() const;
    void setSecure(bool on) const;
};

} // namespace quorvane

/*
 * Asks the keypad for a number by calling its Get member by name with the prompt and the initial
 * value, then converts the answer to double or int32. When the caller gives no initial value, the
 * default Variant::missing() is passed on as it is.
 */
#include "interfaces/KeyPadFacade.h"

namespace quorvane {

bool KeyPadFacade::initialize() const { return call(u"Initialize").toBool(); }
void KeyPadFacade::terminate() const { call(u"Terminate"); }

double KeyPadFacade::getDouble(const QString &prompt, const Variant &initial) const
{
    return call(u"GetDouble", prompt, initial).toDouble();
}

double KeyPadFacade::getUnsignedDouble(const QString &prompt, const Variant &initial) const
{
    return call(u"GetUnsignedDouble", prompt, initial).toDouble();
}

int32_t KeyPadFacade::getLong(const QString &prompt, const Variant &initial) const
{
    return call(u"GetLong", prompt, initial).toInt32();
}

int32_t KeyPadFacade::getUnsignedLong(const QString &prompt, const Variant &initial) const
{
    return call(u"GetUnsignedLong", prompt, initial).toInt32();
}

bool KeyPadFacade::secure() const { return get(u"Secure").toBool(); }
void KeyPadFacade::setSecure(bool on) const { put(u"Secure", on); }

} // namespace quorvane

#pragma once

#include "automation/Dispatch.h"

#include <QStringList>

namespace quorvane {

// The interface of an automation object as integrators read it: "interface <name>", then one
// line per member in interface order with its dispatch id, name, kind, parameters (type, in or
// in/out, optional) and result type, e.g.
//   15 InternalSendCommand method (v: Variant in/out, vError: Variant in/out optional)
//   30 Mode get () -> Integer
// A member without a result (a Sub, a put) has no arrow; one returning any variant shows
// "-> Variant". The checked-in listings of every class are compared against this text.
QStringList interfaceListing(const Dispatch &object);
QString memberLine(const MemberDescription &member);

} // namespace quorvane

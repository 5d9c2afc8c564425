#pragma once

#include "automation/Dispatch.h"

#include <QString>

#include <vector>

namespace quorvane {

// One member call that a recording surface (or its device context) received.
struct RecordedCall {
    QString object; // empty for the surface itself, "hdc" for its device context
    QString member;
    InvokeKind kind = InvokeKind::Method;
    std::vector<Variant> args; // for a put, the assigned value

    bool isGet() const { return kind == InvokeKind::PropertyGet; }
    // "Line(4, 100, 250.5, 300, 400, 0)", "DrawWidth = 2", "DrawStyle?", "hdc.Arc(...)".
    // Numbers are written in their own type's general form, so a single shows 7 digits.
    QString text() const;
};

} // namespace quorvane

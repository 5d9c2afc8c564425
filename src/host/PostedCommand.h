#pragma once

#include "automation/Variant.h"

#include <QStringList>

namespace quorvane {

// One post as the host received it: the command texts in execution order and the flags that
// came with them. Priority posts carry no id.
struct PostedCommand {
    int32_t id = 0;
    QStringList texts;
    Variant wait;
    Variant report;
    bool priority = false;
};

} // namespace quorvane

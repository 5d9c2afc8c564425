#pragma once

#include "interfaces/LateBoundObject.h"

namespace quorvane {

// The host's context object as the agent calls it. Arguments go in the order the host expects.
class HostContext : public LateBoundObject {
public:
    using LateBoundObject::LateBoundObject;

    // Posts a command (one string or an array of strings); returns the host's command id.
    int32_t commandPost(const Variant &command, bool wait, bool report) const;
    void commandPostPriority(const Variant &command) const;
    void commandAbort(int32_t id) const;
    void setInstructionAccumulator(const Variant &block) const;
    void agentComplete(bool cancelled) const;
    void monitorEventPost(int32_t event, const Variant &data) const;

    int32_t language() const;
    QString userKey() const;
    // The host's sectioned settings file; empty when the host names none (or only blanks).
    QString programInformationFile() const;
    // Boolean or Null.
    Variant machineProperty(const QString &name) const;
    Variant commonDataProcess() const;
    Variant commonDataHandle() const;
};

} // namespace quorvane

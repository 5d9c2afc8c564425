#pragma once

#include "automation/Variant.h"
#include "interfaces/HostContext.h"

#include <functional>

namespace quorvane {

// The one path from the agent to the host: one command outstanding at a time, a completion that
// the host reports, waits that keep the window alive and that the operator's buttons interrupt,
// the priority path, the hand-over of instructions and the final completion notice. It owns the
// state those need (the outstanding flag, the command id, the requests that end a wait, and
// whether the agent is terminating), so nothing else can leave it half-updated.
//
// Every routine returns without calling the host once the channel is terminating: no command,
// instruction block or completion notice reaches a host that has ended the agent.
class CommandChannel {
public:
    // Requests that end a wait: the wizard's buttons (Advance = Finish, Back = Repeat, Cancel),
    // the drive request from outside, and the operator's qualify and teach choices.
    struct Requests {
        bool Advance = false;
        bool Back = false;
        bool Cancel = false;
        bool Drive = false;
        bool QualifyChanged = false;
        bool TeachToggled = false;
    };

    // `messageTitle` gives the title of the message shown when an earlier command never
    // completes (the wizard window's caption, or Missing without a window).
    explicit CommandChannel(std::function<Variant()> messageTitle = {});

    // A new measurement: bound to this context, idle, no requests, not terminating.
    void start(DispatchPtr context);
    // Forgets the context (the agent releases it at its end).
    void release() { m_context.reset(); }
    const DispatchPtr &contextObject() const { return m_context; }
    HostContext context() const { return HostContext(m_context); }

    Requests &requests() { return m_requests; }
    const Requests &requests() const { return m_requests; }
    bool Busy() const { return m_busy; }
    int32_t CommandId() const { return m_commandId; }
    bool Terminating() const { return m_terminating; }
    // From here on every wait ends and every call to the host is skipped.
    void Terminate();

    // Posts a command (a string or a 1-D array of strings) and waits until the host completes
    // it, the agent terminates, or a request interrupts the wait (the command then stays
    // outstanding: the caller aborts it or makes the host finish it before the next post).
    void InternalSendCommand(const Variant &command, const Variant &reportFlag = Variant::missing());
    // The host's completion of the outstanding command; the id is not compared.
    void CommandComplete(int32_t id);
    void InternalPostPriority(const Variant &command);
    // A priority command that makes the host finish the outstanding one, then the wait for it.
    void PostPriorityAndWait(const Variant &command);
    void PostInstructions(const Variant &block);
    void AbortCommand(int32_t id);
    void PostAgentComplete(bool cancelled);
    // Waits for Finish, Repeat or Cancel (the drive request does not end it).
    void WaitForButton();

private:
    bool hostReachable() const { return !m_terminating && m_context; }
    void clearRequests() { m_requests = Requests{}; }
    bool interrupted() const;

    std::function<Variant()> m_messageTitle;
    DispatchPtr m_context;
    Requests m_requests;
    bool m_busy = false;
    bool m_terminating = false;
    int32_t m_commandId = 0;
};

} // namespace quorvane

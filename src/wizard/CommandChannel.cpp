#include "wizard/CommandChannel.h"

#include "automation/AutomationError.h"
#include "platform/MessageBoxService.h"
#include "platform/ResStrings.h"
#include "platform/Waiter.h"
#include "wizard/WizardMessages.h"

namespace quorvane {

namespace {

// An earlier command that the host never completes ends the measurement after this long rather
// than hanging it.
constexpr qint64 PreviousCommandLimitMs = 5000;
constexpr int32_t PreviousCommandPending = 41025;

} // namespace

CommandChannel::CommandChannel(std::function<Variant()> messageTitle) : m_messageTitle(std::move(messageTitle)) {}

void CommandChannel::start(DispatchPtr context)
{
    m_context = std::move(context);
    clearRequests();
    m_busy = false;
    m_terminating = false;
    m_commandId = 0;
}

void CommandChannel::Terminate()
{
    m_terminating = true;
    Waiter::wake(); // a wait in progress re-tests its flags and leaves
}

bool CommandChannel::interrupted() const
{
    const Requests &r = m_requests;
    return r.Advance || r.Back || r.Cancel || r.Drive || r.QualifyChanged || r.TeachToggled;
}

void CommandChannel::InternalSendCommand(const Variant &command, const Variant &reportFlag)
{
    if (m_terminating)
        return;
    clearRequests();
    const bool report = reportFlag.isMissing() ? true : reportFlag.toBool();

    if (m_busy) {
        const auto result = Waiter::waitUntil([&] { return !m_busy || m_terminating; }, PreviousCommandLimitMs);
        if (m_terminating)
            return;
        if (result == Waiter::Result::TimedOut) {
            ShowMessageBox(GetResString(PreviousCommandPending), Variant(wizardmessages::CriticalOk),
                           m_messageTitle ? m_messageTitle() : Variant::missing());
            m_requests.Cancel = true;
            return;
        }
    }

    // Busy goes up before the post: a host that completes during CommandPost itself clears it.
    m_busy = true;
    if (!m_context) {
        m_busy = false;
        AutomationError::raise(errors::ObjectNotSet, QStringLiteral("Quorvane.Measure"));
    }
    m_commandId = context().commandPost(command, true, report);

    // Pump before looking at the requests: one that arrived while the earlier command was awaited
    // must not end this wait before the host has had a chance to run.
    if (m_busy) {
        Waiter::pump();
        Waiter::waitUntil([&] { return !m_busy || m_terminating || interrupted(); });
    }
    if (!m_terminating && m_busy && interrupted())
        return; // the command stays outstanding; the caller aborts it or forces its end
    m_busy = false;
}

void CommandChannel::CommandComplete(int32_t)
{
    // The host completes the one command outstanding, from inside a pump (or from inside its
    // CommandPost); the wait re-tests Busy after every pump, so nothing needs waking.
    m_busy = false;
}

void CommandChannel::InternalPostPriority(const Variant &command)
{
    if (hostReachable())
        context().commandPostPriority(command);
}

void CommandChannel::PostPriorityAndWait(const Variant &command)
{
    if (m_terminating)
        return;
    if (m_context)
        context().commandPostPriority(command);
    Waiter::waitUntil([&] { return !m_busy || m_terminating; });
    if (m_terminating)
        m_busy = false;
}

void CommandChannel::PostInstructions(const Variant &block)
{
    if (hostReachable())
        context().setInstructionAccumulator(block);
}

void CommandChannel::AbortCommand(int32_t id)
{
    if (hostReachable())
        context().commandAbort(id);
}

void CommandChannel::PostAgentComplete(bool cancelled)
{
    if (hostReachable())
        context().agentComplete(cancelled);
}

void CommandChannel::WaitForButton()
{
    m_requests.Advance = m_requests.Back = m_requests.Cancel = false;
    Waiter::waitUntil([&] { return m_terminating || m_requests.Advance || m_requests.Back || m_requests.Cancel; });
}

} // namespace quorvane

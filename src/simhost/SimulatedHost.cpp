#include "simhost/SimulatedHost.h"

#include "host/ScriptedHost.h"

namespace quorvane::sim {

SimulatedHost::SimulatedHost(ScriptedHost &host, const Options &options)
    : m_host(host), m_machine(std::make_unique<SimulatedMachine>())
{
    m_machine->setProbeRadius(options.probeRadius);
    m_machine->setNoise(options.noise);
    m_machine->setDcc(options.dcc);
    if (!options.feature.isEmpty())
        m_machine->select(options.feature);
    m_interpreter = std::make_unique<CommandInterpreter>(*m_machine, host.coreData());
    host.setDccAvailable(options.dcc);
    if (host.coreData().dataAddress == 0)
        host.coreData().dataAddress = ResultBlockAddress;

    CommandInterpreter *interpreter = m_interpreter.get();
    // The host runs each command of a post in order; a post matched as one joined text is
    // split back into its commands.
    const HostAnswer run = HostAnswer().then([interpreter](ScriptedHost &, const PostedCommand &post, const QString &text) {
        if (post.texts.size() > 1 && text == post.texts.join(QStringLiteral(" | "))) {
            for (const QString &t : post.texts)
                interpreter->execute(t);
        } else {
            interpreter->execute(text);
        }
    });
    // Deleting the last touch keeps the touch query open: the operator touches again.
    host.on(QStringLiteral("8&DV")).answer(run).leavesOutstanding();
    host.on(QStringLiteral("%&17=1")).answer(run);
    const bool touchesAtOnce = options.dcc || options.autoTouch;
    host.onPattern(QStringLiteral("QQ .*"))
        .answer(run)
        .completes(touchesAtOnce ? CommandCompletion::nextPump() : CommandCompletion::never());
    host.setDefaultAnswer(run);
    host.setDefaultCompletion(CommandCompletion::nextPump());
}

SimulatedHost::~SimulatedHost() = default;

bool SimulatedHost::pressTouch()
{
    // The agent has one command outstanding while it waits for a touch.
    const std::vector<int32_t> ids = m_host.outstanding();
    if (ids.empty())
        return false;
    m_host.complete(ids.back());
    return true;
}

bool SimulatedHost::pressDelete()
{
    if (m_host.outstanding().empty())
        return false;
    m_interpreter->requestDelete();
    return pressTouch();
}

} // namespace quorvane::sim

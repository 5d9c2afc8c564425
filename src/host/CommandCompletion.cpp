/*
 * Builds, combines and describes the completion timings of the scripted host; followedBy returns
 * the later of two timings, ranking never above a delay, a delay above the next pump, and the next
 * pump above during the post.
 */
#include "host/CommandCompletion.h"

#include <algorithm>
#include <limits>

namespace quorvane {

CommandCompletion CommandCompletion::after(int milliseconds)
{
    // Negative delays are clamped to zero, so after(-5) equals after(0).
    return CommandCompletion(Kind::AfterDelay, std::max(0, milliseconds));
}

CommandCompletion CommandCompletion::followedBy(const CommandCompletion &next) const
{
    if (m_kind == Kind::Never || next.m_kind == Kind::Never)
        return never();
    // A side that is not a delay adds its zero, so after(300) followed by nextPump() gives after
    // 300 ms; a sum past the int range is capped at its maximum.
    if (m_kind == Kind::AfterDelay || next.m_kind == Kind::AfterDelay) {
        const qint64 sum = qint64(m_delayMs) + next.m_delayMs;
        return after(int(std::min<qint64>(sum, std::numeric_limits<int>::max())));
    }
    if (m_kind == Kind::NextPump || next.m_kind == Kind::NextPump)
        return nextPump();
    return duringPost();
}

QString CommandCompletion::text() const
{
    switch (m_kind) {
    case Kind::DuringPost: return QStringLiteral("during the post");
    case Kind::NextPump: return QStringLiteral("on the next pump");
    case Kind::AfterDelay: return QStringLiteral("after %1 ms").arg(m_delayMs);
    case Kind::Never: return QStringLiteral("never");
    }
    return QString();
}

} // namespace quorvane

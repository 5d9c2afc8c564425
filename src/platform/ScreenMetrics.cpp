#include "platform/ScreenMetrics.h"

namespace quorvane {

namespace {
ScreenMetrics::Source &source()
{
    static ScreenMetrics::Source s;
    return s;
}
} // namespace

ScreenMetrics ScreenMetrics::current() { return source() ? source()() : ScreenMetrics{}; }

void ScreenMetrics::setSource(Source s) { source() = std::move(s); }

ScreenMetrics::Scope::Scope(ScreenMetrics metrics) : m_previous(source())
{
    source() = [metrics] { return metrics; };
}

ScreenMetrics::Scope::~Scope() { source() = std::move(m_previous); }

} // namespace quorvane

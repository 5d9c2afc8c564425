// Variant conversions and late-bound calls: the agent does these on every command and every
// value it reads from the host, so they must stay cheap.
#include "TestObjects.h"

#include "automation/BasicConversions.h"
#include "automation/NumberLocale.h"

#include <benchmark/benchmark.h>

#include <array>

namespace quorvane {
namespace {

void BM_ParseLocaleNumber(benchmark::State &state)
{
    NumberLocale::Scope scope(NumberLocale(QChar(','), QChar('.')));
    const QString text = QStringLiteral("  -1.234,5678 ");
    for (auto _ : state)
        benchmark::DoNotOptimize(basic::parseNumber(text));
}
BENCHMARK(BM_ParseLocaleNumber);

void BM_GeneralDecimal(benchmark::State &state)
{
    double v = 12.3456789;
    for (auto _ : state) {
        benchmark::DoNotOptimize(basic::generalDecimal(v));
        v += 0.001;
    }
}
BENCHMARK(BM_GeneralDecimal);

void BM_VariantStringToInt16(benchmark::State &state)
{
    const Variant v(QStringLiteral("2.5"));
    NumberLocale::Scope scope(NumberLocale(QChar('.'), QChar(',')));
    for (auto _ : state)
        benchmark::DoNotOptimize(v.toInt16());
}
BENCHMARK(BM_VariantStringToInt16);

void BM_VariantDoubleToString(benchmark::State &state)
{
    const Variant v(0.1 + 0.2);
    for (auto _ : state)
        benchmark::DoNotOptimize(v.toString());
}
BENCHMARK(BM_VariantDoubleToString);

// A property read by name: hashing the name without case and finding the member.
void BM_DispatchGetByName(benchmark::State &state)
{
    auto counter = std::make_shared<test::Counter>();
    for (auto _ : state)
        benchmark::DoNotOptimize(counter->get(u"value"));
}
BENCHMARK(BM_DispatchGetByName);

// A method call by name with one argument, converted by the handler.
void BM_DispatchCallByName(benchmark::State &state)
{
    auto counter = std::make_shared<test::Counter>();
    for (auto _ : state)
        benchmark::DoNotOptimize(counter->call(u"Add", 1));
}
BENCHMARK(BM_DispatchCallByName);

// The same call with the member id looked up once and kept, as a facade can.
void BM_DispatchCallByCachedId(benchmark::State &state)
{
    auto counter = std::make_shared<test::Counter>();
    const int32_t id = counter->idOfName(u"Add", CallFlags);
    for (auto _ : state) {
        std::array<Variant, 1> args{1};
        benchmark::DoNotOptimize(counter->invoke(id, InvokeKind::Method, args));
    }
}
BENCHMARK(BM_DispatchCallByCachedId);

} // namespace
} // namespace quorvane

BENCHMARK_MAIN();

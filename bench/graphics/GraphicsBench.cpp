// The wizard repaints its drawing box with GraphicDraw on every paint and redraws two markers
// after every touch; both should stay far below a frame.
#include "graphics/PartGraphic.h"
#include "graphics/RasterSurface.h"
#include "graphics/RecordingSurface.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace quorvane;

namespace {

template <typename Surface>
void drive(PartGraphic &pg, const std::shared_ptr<Surface> &surface, int16_t type, int16_t points)
{
    pg.putRef(u"GraphicControl", surface);
    pg.put(u"GraphicType", type);
    pg.put(u"ShowPoints", true);
    pg.put(u"CrossHair", true);
    pg.put(u"OriginX", 4500);
    pg.put(u"OriginY", 3000);
    pg.put(u"Width", 4500);
    pg.put(u"Height", 3000);
    pg.put(u"Points", points);
}

// Whole schematic, 25 points (the most the wizard allows), on the 600 x 400 pixel raster surface.
void BM_GraphicDrawRaster(benchmark::State &state)
{
    auto surface = std::make_shared<RasterSurface>(QSize(600, 400), 15, 15);
    PartGraphic pg;
    drive(pg, surface, int16_t(state.range(0)), 25);
    for (auto _ : state) {
        pg.call(u"GraphicClear");
        pg.call(u"GraphicDraw");
    }
}
BENCHMARK(BM_GraphicDrawRaster)->Arg(schematic::Plane)->Arg(schematic::Circle)->Arg(schematic::Cylinder)
    ->Unit(benchmark::kMicrosecond);

// The same calls without pixels: the cost of the late-bound calls alone.
void BM_GraphicDrawCallsOnly(benchmark::State &state)
{
    auto surface = std::make_shared<RecordingSurface>(9000, 6000);
    PartGraphic pg;
    drive(pg, surface, schematic::Cylinder, 25);
    for (auto _ : state) {
        pg.call(u"GraphicDraw");
        surface->clearLog();
    }
}
BENCHMARK(BM_GraphicDrawCallsOnly)->Unit(benchmark::kMicrosecond);

// What the wizard does after a touch: next point selected, previous one marked measured.
void BM_TouchMarkers(benchmark::State &state)
{
    auto surface = std::make_shared<RasterSurface>(QSize(600, 400), 15, 15);
    PartGraphic pg;
    drive(pg, surface, schematic::Cylinder, 25);
    pg.call(u"GraphicDraw");
    int16_t point = 1;
    for (auto _ : state) {
        const int16_t next = int16_t(point % 25 + 1);
        pg.put(u"SelectedPoint", next);
        pg.call(u"MeasuredPoint", point, true);
        point = next;
    }
}
BENCHMARK(BM_TouchMarkers)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

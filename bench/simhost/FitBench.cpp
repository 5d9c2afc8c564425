// The fits of the simulated host, per shape at 10, 100, 500 and 10,000 points, each beside one
// Eigen SVD of the same point set (the floor: no fit can be cheaper than looking at the points
// once). Goal: every fit of 500 points under 1 ms and within 20 times its floor; the table at the
// end of the run gives the ratios.
//
// The points: the shape in a random pose 500 mm from the origin, with 1 um of noise on a 10 mm
// radius; full circles, cylinders and cones at random heights, a sphere's upper half.
#include "simhost/Fit.h"

#include <Eigen/Geometry>
#include <Eigen/SVD>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace quorvane;

namespace {

constexpr int Counts[] = {10, 100, 500, 10000};
constexpr fit::Shape Shapes[] = {fit::Shape::Line, fit::Shape::Plane, fit::Shape::Circle, fit::Shape::Ellipse,
    fit::Shape::Sphere, fit::Shape::Cylinder, fit::Shape::Cone};

fit::PointSet makePoints(fit::Shape shape, int n)
{
    std::mt19937_64 engine(1000 * int(shape) + n);
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (double(engine() >> 11) * 0x1.0p-53); };
    std::normal_distribution<double> normal;
    const Eigen::Matrix3d R = Eigen::Quaterniond(normal(engine), normal(engine), normal(engine), normal(engine))
                                  .normalized()
                                  .toRotationMatrix();
    const Eigen::Vector3d T = Eigen::Vector3d(normal(engine), normal(engine), normal(engine)).normalized() * 500;
    const double r = 10, noise = 1e-3;
    fit::PointSet p(3, n);
    for (int k = 0; k < n; ++k) {
        const double a = 2 * std::numbers::pi * (k + uniform(-0.3, 0.3)) / n;
        Eigen::Vector3d l = Eigen::Vector3d::Zero();
        switch (shape) {
        case fit::Shape::Line: l = {uniform(-50, 50), 0, 0}; break;
        case fit::Shape::Plane: l = {uniform(-50, 50), uniform(-50, 50), 0}; break;
        case fit::Shape::Circle: l = {r * std::cos(a), r * std::sin(a), 0}; break;
        case fit::Shape::Ellipse: l = {r * std::cos(a), 0.6 * r * std::sin(a), 0}; break;
        case fit::Shape::Sphere: {
            const double z = uniform(0, 1), rho = std::sqrt(1 - z * z);
            l = {r * rho * std::cos(a), r * rho * std::sin(a), r * z};
            break;
        }
        case fit::Shape::Cylinder: l = {r * std::cos(a), r * std::sin(a), uniform(-15, 15)}; break;
        case fit::Shape::Cone: {
            const double z = uniform(10, 30), rho = z * std::tan(0.4);
            l = {rho * std::cos(a), rho * std::sin(a), z};
            break;
        }
        }
        p.col(k) = R * l + T + noise * Eigen::Vector3d(normal(engine), normal(engine), normal(engine));
    }
    return p;
}

void fitBench(benchmark::State &state, fit::Shape shape, int n)
{
    const fit::PointSet points = makePoints(shape, n);
    int iterations = 0;
    for (auto _ : state) {
        const fit::Result r = fit::fitShape(shape, points);
        iterations = r.iterations;
        benchmark::DoNotOptimize(r.form);
    }
    state.counters["iterations"] = iterations;
}

// The floor: the singular values and right singular vectors of the N x 3 point matrix.
void svdBench(benchmark::State &state, fit::Shape shape, int n)
{
    const Eigen::Matrix<double, Eigen::Dynamic, 3> points = makePoints(shape, n).transpose();
    for (auto _ : state) {
        const Eigen::JacobiSVD<Eigen::Matrix<double, Eigen::Dynamic, 3>> svd(points, Eigen::ComputeFullV);
        benchmark::DoNotOptimize(svd.singularValues().data());
    }
}

std::string fitName(fit::Shape s, int n) { return "Fit/" + std::string(fit::shapeName(s)) + "/" + std::to_string(n); }
std::string svdName(fit::Shape s, int n) { return "Svd/" + std::string(fit::shapeName(s)) + "/" + std::to_string(n); }

// The console output, then a table of each fit against its floor.
class FloorReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions the median of the repetitions, which the machine's load
        // moves least; else the one run.
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration || median) && !run.error_occurred)
                m_microseconds[run.run_name.str()] = run.GetAdjustedCPUTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-9s %6s %12s %12s %8s  %s\n", "shape", "points", "fit [us]", "svd [us]", "ratio", "goal at 500: < 1000 us, < 20x");
        bool met = true;
        for (fit::Shape s : Shapes) {
            for (int n : Counts) {
                const auto f = m_microseconds.find(fitName(s, n)), v = m_microseconds.find(svdName(s, n));
                if (f == m_microseconds.end() || v == m_microseconds.end())
                    continue;
                const double ratio = f->second / v->second;
                const char *verdict = "";
                if (n == 500) {
                    const bool ok = f->second < 1000 && ratio < 20;
                    met = met && ok;
                    verdict = ok ? "met" : "MISSED";
                }
                std::printf("%-9s %6d %12.2f %12.2f %8.2f  %s\n", std::string(fit::shapeName(s)).c_str(), n, f->second,
                    v->second, ratio, verdict);
            }
        }
        std::printf("goal %s\n", met ? "met for every shape" : "MISSED");
    }

private:
    std::map<std::string, double> m_microseconds;
};

} // namespace

int main(int argc, char **argv)
{
    for (fit::Shape s : Shapes) {
        for (int n : Counts) {
            benchmark::RegisterBenchmark(fitName(s, n).c_str(), fitBench, s, n)->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(svdName(s, n).c_str(), svdBench, s, n)->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

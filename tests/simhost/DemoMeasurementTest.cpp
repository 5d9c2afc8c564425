// Every feature keyword measured end to end on the simulated host: the agent, headless, talks to
// the host's command interpreter, which touches the workpiece and builds the feature with the
// fits. What the host holds at the end must be the workpiece itself: exactly on the exact
// workpiece, within a few micrometres with form error and probing noise, whatever the seed.
#include "scenario/SimulatedDemo.h"
#include "simhost/Workpiece.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

namespace quorvane {
namespace {

using Eigen::Vector3d;
using Kind = sim::WorkpieceFeature::Kind;
constexpr double Tol = 1e-6;

// How far a noisy measurement may stray (2 um of form, 0.5 um of probing noise): far below
// what a touch pattern that leaves the feature undetermined gives (a cylinder 0.6 mm thick).
struct Tolerances {
    double length;    // mm: positions, diameters
    double direction; // unit-vector difference
    double angle;     // degrees
};
constexpr Tolerances Exact{Tol, Tol, Tol};
constexpr Tolerances Noisy{0.02, 0.005, 0.2};

SimulatedDemo::Options demo(const QString &keyword)
{
    SimulatedDemo::Options o;
    o.keyword = keyword;
    o.stringsDirectory = QStringLiteral(QUORVANE_SOURCE_DIR "/resources/strings");
    o.sampleRegistryFile = QStringLiteral(QUORVANE_SOURCE_DIR "/resources/settings/sample.reg");
    return o;
}

Vector3d position(const sim::BuiltFeature::Values &v)
{
    return {v[sim::BuiltFeature::X], v[sim::BuiltFeature::Y], v[sim::BuiltFeature::Z]};
}
Vector3d direction(const sim::BuiltFeature::Values &v)
{
    return {v[sim::BuiltFeature::I], v[sim::BuiltFeature::J], v[sim::BuiltFeature::K]};
}

struct Case {
    const char *keyword;
    int16_t code;     // the host's feature code: it names the side the host compensated to
    double offset;    // the offset plane's offset, along its normal
    // The printed report's row that carries the feature's size, and the size; none: no size.
    const char *sizeRow = nullptr;
    double size = 0;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.keyword; }

// The actual value the host printed for a row of the report ("DS        12.000 ..."); NaN when
// the report has no such row.
double printedActual(const ScenarioResult &result, const QString &row)
{
    if (result.reports.empty())
        return std::nan("");
    for (const QString &line : result.reports.back().lines) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() >= 2 && fields[0] == row)
            return QLocale::c().toDouble(fields[1]);
    }
    return std::nan("");
}

// Seed -1 is the exact workpiece.
class DemoMeasurement : public testing::TestWithParam<std::tuple<Case, int>> {};

TEST_P(DemoMeasurement, ReportsTheTrueValuesOfTheWorkpiece)
{
    const auto &[c, seed] = GetParam();
    SimulatedDemo::Options options = demo(QString::fromLatin1(c.keyword));
    if (seed >= 0)
        options.seed = uint64_t(seed);
    const Tolerances tol = seed >= 0 ? Noisy : Exact;
    const ScenarioResult result = SimulatedDemo::run(options);
    ASSERT_FALSE(result.hung);
    EXPECT_TRUE(result.transcript.text().contains(R"({"complete": {"cancelled": false}})")) << result.transcript.text().constData();
    ASSERT_FALSE(result.instructionBlocks.empty());
    EXPECT_EQ(result.instructionBlocks.back().value(0), QStringLiteral("3"));
    EXPECT_TRUE(result.hostLog.filter(QStringLiteral("unknown")).isEmpty()) << result.hostLog.join(u'\n').toStdString();
    ASSERT_FALSE(result.features.empty());

    const sim::Workpiece block = sim::Workpiece::testBlock();
    const sim::WorkpieceFeature &feature = *block.find(sim::Workpiece::featureFor(QString::fromLatin1(c.keyword)));
    const sim::TrueValues t = feature.truth();
    const sim::BuiltFeature &built = result.features.back();
    const auto &v = built.values;
    EXPECT_EQ(built.code, c.code);

    const Vector3d p = position(v), d = direction(v);
    switch (t.locus) {
    case sim::TrueValues::Locus::Point: EXPECT_LT((p - t.position).norm(), tol.length) << p.transpose(); break;
    case sim::TrueValues::Locus::Axis:
    case sim::TrueValues::Locus::Line: {
        const Vector3d off = p - t.position;
        EXPECT_LT((off - off.dot(t.direction) * t.direction).norm(), tol.length) << p.transpose();
        break;
    }
    case sim::TrueValues::Locus::Plane:
        EXPECT_NEAR((p - t.position).dot(t.direction), c.offset, tol.length) << p.transpose();
        break;
    }
    EXPECT_LT((d - t.direction).norm(), tol.direction) << d.transpose();
    switch (feature.kind()) {
    case Kind::Ellipse:
        EXPECT_NEAR(v[sim::BuiltFeature::DI], t.diameter, tol.length);
        EXPECT_NEAR(v[sim::BuiltFeature::MR], t.diameter2 / 2, tol.length);
        EXPECT_NEAR(v[sim::BuiltFeature::AN], t.angle, tol.angle);
        break;
    case Kind::Cone: EXPECT_NEAR(v[sim::BuiltFeature::AN], t.angle, tol.angle); break;
    case Kind::StepBore: {
        EXPECT_NEAR(v[sim::BuiltFeature::DI], t.diameter, tol.length);
        ASSERT_GE(result.features.size(), 2u);
        const auto &second = result.features[result.features.size() - 2].values;
        EXPECT_LT((position(second) - t.position2).norm(), tol.length);
        EXPECT_NEAR(second[sim::BuiltFeature::DI], t.diameter2, tol.length);
        break;
    }
    default:
        if (t.diameter > 0) {
            EXPECT_NEAR(v[sim::BuiltFeature::DI], t.diameter, tol.length);
        }
        break;
    }
    EXPECT_LT(v[sim::BuiltFeature::FM], seed < 0 ? Tol : tol.length);
    // The operator reads the size off the printed report, in the row its layout selects.
    if (c.sizeRow) {
        EXPECT_NEAR(printedActual(result, QString::fromLatin1(c.sizeRow)), c.size, seed < 0 ? 0.0005 : tol.length)
            << (result.reports.empty() ? std::string("no report") : result.reports.back().lines.join(u'\n').toStdString());
    }
}

// Internal features get the internal code (6, 9, 12, 15, 18, 22), the ball and the boss the
// external one; points, lines and planes have one code each. Seeds 1, 2 and 42 made a six-touch
// cylinder come out tilted and 0.6 mm thin.
INSTANTIATE_TEST_SUITE_P(
    EveryKeyword, DemoMeasurement,
    testing::Combine(testing::Values(Case{"POINT", 1, 0}, Case{"RADIALPOINT", 1, 0}, Case{"LINE", 3, 0},
                                     Case{"PLANE", 2, 0}, Case{"CIRCULARPLANE", 2, 0}, Case{"OFFSETPLANE", 2, 1.5},
                                     Case{"CIRCLE", 6, 0, "DI", 20}, Case{"ELLIPSE", 18, 0, "MR", 15},
                                     Case{"SPHERE", 7, 0, "DI", 20}, Case{"CYLINDER", 12, 0, "DI", 20},
                                     Case{"CONE", 15, 0, "AN", 90}, Case{"STEPCYLINDER", 12, 0, "DI", 24},
                                     Case{"WIDTH", 22, 0, "DS", 12}),
                     testing::Values(-1, 1, 2, 7, 42)),
    [](const testing::TestParamInfo<std::tuple<Case, int>> &info) {
        const int seed = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).keyword) + (seed < 0 ? std::string("_exact") : "_seed" + std::to_string(seed));
    });

TEST(DemoMeasurementNoise, IsSeededAndStaysWithinMicrometres)
{
    SimulatedDemo::Options o = demo(QStringLiteral("CIRCLE"));
    o.seed = 11;
    const ScenarioResult first = SimulatedDemo::run(o);
    const ScenarioResult again = SimulatedDemo::run(o);
    o.seed = 12;
    const ScenarioResult other = SimulatedDemo::run(o);
    ASSERT_FALSE(first.features.empty());
    ASSERT_FALSE(other.features.empty());
    const auto &v = first.features.back().values;
    EXPECT_EQ(v, again.features.back().values);
    EXPECT_NE(v, other.features.back().values);
    // 2 um of form, 0.5 um of probing noise: the bore's diameter of 20 within a few micrometres,
    // but not exact.
    EXPECT_NEAR(v[sim::BuiltFeature::DI], 20.0, 0.005);
    EXPECT_GT(std::abs(v[sim::BuiltFeature::DI] - 20.0), 1e-9);
    EXPECT_GT(v[sim::BuiltFeature::FM], 1e-5);
}

} // namespace
} // namespace quorvane

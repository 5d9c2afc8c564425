#include "scenario/SimulatedDemo.h"

#include "scenario/ScenarioFile.h"
#include "simhost/Workpiece.h"

#include <QJsonValue>

namespace quorvane {

namespace {

Scenario::Action action(Scenario::Action::Kind kind, double number = 0, QJsonValue source = {})
{
    Scenario::Action a;
    a.kind = kind;
    a.number = number;
    a.source = std::move(source);
    return a;
}

Scenario::OperatorRule onPage(int page, std::vector<Scenario::Action> actions, int nth = 0)
{
    Scenario::OperatorRule r;
    r.when.kind = Scenario::Trigger::Kind::Page;
    r.when.page = page;
    r.when.nth = nth;
    r.actions = std::move(actions);
    return r;
}

} // namespace

int16_t SimulatedDemo::sideButton(const sim::WorkpieceFeature &f)
{
    using Kind = sim::WorkpieceFeature::Kind;
    const sim::TrueValues t = f.truth();
    switch (f.kind()) {
    case Kind::Circle:
    case Kind::Cylinder:
    case Kind::Ellipse:
    case Kind::Sphere:
    case Kind::Cone:
    case Kind::Slot:
    case Kind::StepBore: return f.internal ? 0 : 1;
    case Kind::RadialPoint: return 1;
    default: {
        // +x -x +y -y +z -z, and for a point npr,0,0 pr,0,0 ... in the same order.
        const Eigen::Vector3d n = f.kind() == Kind::Line ? f.axis : t.direction;
        Eigen::Index i = 0;
        n.cwiseAbs().maxCoeff(&i);
        return int16_t(2 * i + (n[i] < 0 ? 1 : 0));
    }
    }
}

std::optional<int> SimulatedDemo::touchesFor(const QString &keyword)
{
    // Six touches, three on each of two levels, fit a tilted cylinder as well as the bore:
    // the three of a level lie on its oblique section too. Three on each of three levels settle
    // it.
    if (keyword.compare(u"CYLINDER", Qt::CaseInsensitive) == 0)
        return 9;
    // Six touches, three on each of two levels, determine a cone with none to spare: every
    // touch's noise goes into the cone unseen and its form reads 0. Twelve, on all three levels
    // and twice on the first, settle it and show its form.
    if (keyword.compare(u"CONE", Qt::CaseInsensitive) == 0)
        return 12;
    return std::nullopt;
}

std::optional<double> SimulatedDemo::offsetFor(const QString &keyword)
{
    if (keyword.compare(u"OFFSETPLANE", Qt::CaseInsensitive) == 0)
        return 1.5;
    return std::nullopt;
}

QStringList SimulatedDemo::keywords()
{
    return {QStringLiteral("POINT"),        QStringLiteral("RADIALPOINT"), QStringLiteral("LINE"),
            QStringLiteral("PLANE"),        QStringLiteral("CIRCULARPLANE"), QStringLiteral("OFFSETPLANE"),
            QStringLiteral("CIRCLE"),       QStringLiteral("ELLIPSE"),     QStringLiteral("SPHERE"),
            QStringLiteral("CYLINDER"),     QStringLiteral("CONE"),        QStringLiteral("STEPCYLINDER"),
            QStringLiteral("WIDTH")};
}

Scenario SimulatedDemo::scenario(const Options &options)
{
    using Kind = Scenario::Action::Kind;
    const QString keyword = options.keyword.toUpper();
    const QString featureName = sim::Workpiece::featureFor(keyword);
    const sim::Workpiece workpiece = sim::Workpiece::testBlock();
    const sim::WorkpieceFeature *feature = workpiece.find(featureName);
    if (!feature)
        throw ScenarioError(QStringLiteral("feature"), QStringLiteral("no feature of the workpiece for \"%1\"").arg(options.keyword));

    Scenario s;
    s.name = QStringLiteral("demo-") + keyword.toLower();
    s.command = keyword;
    if (!options.sampleRegistryFile.isEmpty())
        s.registryFiles << options.sampleRegistryFile;
    s.registry = QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Users\\Operator]\n"
                                "\"TouchMode\"=\"QUALIFY\"\n");
    s.programInformation = QString();
    Scenario::Simulation sim;
    sim.feature = featureName;
    sim.probeRadius = options.probeRadius;
    if (options.seed) {
        sim.seed = *options.seed;
        sim.formMicrometres = 2;
        sim.probingMicrometres = 0.5;
    }
    s.simulation = sim;
    const std::optional<int> touches = options.touches ? options.touches : touchesFor(keyword);
    if (touches)
        s.operatorRules.push_back(onPage(2, {action(Kind::PointsNeeded, *touches,
                                                    QJsonValue(QStringLiteral("points needed")))}, 1));
    if (const std::optional<double> offset = offsetFor(keyword))
        s.operatorRules.push_back(onPage(2, {action(Kind::Offset, *offset, QJsonValue(QStringLiteral("offset %1").arg(*offset)))}, 1));
    s.operatorRules.push_back(onPage(5, {action(Kind::Axis, sideButton(*feature), QJsonValue(QStringLiteral("axis"))),
                                         action(Kind::Finish, 0, QJsonValue(QStringLiteral("finish")))}));
    s.operatorRules.push_back(onPage(7, {action(Kind::Finish, 0, QJsonValue(QStringLiteral("finish")))}));
    return s;
}

ScenarioResult SimulatedDemo::run(const Options &options)
{
    ScenarioRunner::Options o;
    o.stringsDirectory = options.stringsDirectory;
    Scenario s = scenario(options);
    if (options.agentLink) {
        o.agentLink = options.agentLink;
        s.operatorRules.clear();
        // Host time passes with the host's commands alone: each call across the link lets the
        // host's loop idle, and those idle passes are no time the machine spent.
        o.idleStepMs = 0;
    }
    return ScenarioRunner(std::move(s), o).run();
}

} // namespace quorvane

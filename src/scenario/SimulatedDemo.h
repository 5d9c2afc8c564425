#pragma once

#include "scenario/Scenario.h"
#include "scenario/ScenarioRunner.h"
#include "simhost/WorkpieceFeature.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorvane {

// One feature measured on the simulated host without a person: the agent composed headless as
// the agent program composes it, and the operator's actions scripted as a newcomer would take
// them (touch until the feature has its points, choose the side the workpiece shows on the axis
// page, accept the results). With a seed the workpiece has form error and probing noise.
class SimulatedDemo {
public:
    struct Options {
        QString keyword;               // "CIRCLE", "STEPCYLINDER", ...
        std::optional<uint64_t> seed;  // none: the exact workpiece
        double probeRadius = 1.0;
        std::optional<int> touches;    // the operator raises the points needed to this many
        QString stringsDirectory;
        QString sampleRegistryFile;    // the shipped sample settings (report layout, schemes)
        // The agent elsewhere (none: in this process): its wizard then answers itself as the
        // demo's operator does (SimulatedSession::headlessWizard), so no operator acts here.
        std::function<std::unique_ptr<ScenarioAgentLink>()> agentLink;
    };

    // The scenario of the demo; throws ScenarioError for a keyword the workpiece has no
    // feature for.
    static Scenario scenario(const Options &options);
    static ScenarioResult run(const Options &options);
    // The keywords the demo measures, one per feature kind.
    static QStringList keywords();
    // The axis page's button for the side a feature shows: inside or outside for round
    // features, the touched face's normal for planes and lines, its axis with npr/pr for a
    // point, and away from the machine's axis for a radial point.
    static int16_t sideButton(const sim::WorkpieceFeature &feature);
    // The points a newcomer raises the count to for a keyword, where the agent's default
    // leaves the feature open to more than one fit; none: the default does.
    static std::optional<int> touchesFor(const QString &keyword);
    // The offset a newcomer types on the points page for a keyword, where the feature has one.
    static std::optional<double> offsetFor(const QString &keyword);
};

} // namespace quorvane

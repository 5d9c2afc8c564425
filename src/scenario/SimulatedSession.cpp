/*
 * Composes the agent process for a person at the simulated host. The constructor points the
 * registry at a private store in a temporary directory and overrides the program directory and
 * collaborators. It then imports the sample settings and forces the touch mode, creates an empty
 * program information file, resets the process-wide agent state and registers the classes the host
 * creates by name. The destructor resets that state again. headlessWizard builds collaborators
 * whose window answers the points, axis and results pages on later turns of the event loop.
 */
#include "scenario/SimulatedSession.h"

#include "agent/AgentClasses.h"
#include "agent/AgentDefaults.h"
#include "agent/Measure.h"
#include "featurelib/FeatureLibraryClasses.h"
#include "host/HostClasses.h"
#include "platform/EventBoundary.h"
#include "platform/Paths.h"
#include "platform/RegFile.h"
#include "platform/RegistryStore.h"
#include "scenario/ScenarioFile.h"
#include "scenario/SimulatedDemo.h"
#include "simhost/Workpiece.h"
#include "wizard/Agent.h"
#include "wizard/HeadlessWizardWindow.h"

#include <QFile>
#include <QTimer>

namespace quorvane {

namespace {

void import(const QByteArray &text, const QString &field)
{
    RegFile::Error error{};
    if (!RegFile::import(*RegistryStore::current(), text, &error))
        throw ScenarioError(field, error.line > 0 ? QStringLiteral("line %1: %2").arg(error.line).arg(error.message)
                                                  : error.message);
}

} // namespace

// m_dir is declared before m_registry, so the temporary directory exists before its path is used
// for the registry file.
SimulatedSession::SimulatedSession(const Options &options, AgentCollaborators collaborators)
    : m_registry(RegistryStore::installedPath(), m_dir.filePath(QStringLiteral("registry.sqlite"))),
      m_programDirectory(ProgramDirectoryOverride(), options.stringsDirectory),
      m_collaborators(AgentProcess::collaborators(), std::move(collaborators))
{
    if (!m_dir.isValid())
        throw ScenarioError(QStringLiteral("registry"), QStringLiteral("cannot create a temporary directory"));
    // The sample settings are imported first, so the TouchMode value that follows overrides any
    // value they set.
    if (!options.sampleRegistryFile.isEmpty()) {
        QFile file(options.sampleRegistryFile);
        if (!file.open(QIODevice::ReadOnly))
            throw ScenarioError(QStringLiteral("registry"),
                                QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
        import(file.readAll(), options.sampleRegistryFile);
    }
    // Each touch goes through the machine's touch query, as in the demo.
    import(QByteArrayLiteral("Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrane\\Users\\Operator]\n"
                             "\"TouchMode\"=\"QUALIFY\"\n"),
           QStringLiteral("registry"));
    // Opening write-only creates or truncates the file, so the agent starts with an empty one.
    QFile program(programInformationFile());
    if (!program.open(QIODevice::WriteOnly))
        throw ScenarioError(QStringLiteral("program"), QStringLiteral("cannot create %1").arg(program.fileName()));
    // The agent process's state is process-wide, so it is cleared before the class registrations
    // and a new measurement.
    AgentProcess::instance().reset();
    registerAgentClasses();
    registerHostClasses();
    registerFeatureLibraryClasses();
}

// The body runs before the members are destroyed, so the reset happens while the registry and
// collaborator overrides are still in force.
SimulatedSession::~SimulatedSession() { AgentProcess::instance().reset(); }

AgentCollaborators SimulatedSession::headlessWizard(std::function<QString()> keyword)
{
    // Only the window factory is replaced; every other collaborator stays headless.
    AgentCollaborators c = HeadlessAgentCollaborators();
    c.window = [keyword = std::move(keyword)] {
        auto window = std::make_shared<HeadlessWizardWindow>();
        // The handler is stored in the window, so it holds only a weak reference; a strong one
        // would keep the window alive through its own handler.
        std::weak_ptr<HeadlessWizardWindow> weak = window;
        // The measurement under way: the host's word for it, else the command it gave the agent.
        const auto keywordOf = [keyword](const HeadlessWizardWindow &w) {
            if (keyword)
                return keyword();
            // Falls back to the first word of the Measure's command, uppercased, so "circle 3"
            // gives "CIRCLE"; any other agent gives an empty keyword.
            const auto *measure = dynamic_cast<const Measure *>(w.agent().get());
            return measure ? measure->commandString().section(u' ', 0, 0, QString::SectionSkipEmpty).toUpper() : QString();
        };
        window->setPageLoadHandler([weak, keywordOf](int16_t page) {
            const auto w = weak.lock();
            if (!w)
                return;
            const QString feature = keywordOf(*w);
            if (page == 2) {
                // The points page: the count raised where the default falls short and the
                // offset typed where the feature has one, as the demo's operator does.
                if (!w->agent())
                    return;
                const DispatchPtr agent = w->agent()->automationObject();
                QTimer::singleShot(0, [agent, touches = SimulatedDemo::touchesFor(feature),
                                       offset = SimulatedDemo::offsetFor(feature)] {
                    runGuarded("points page", [&] {
                        // Only raises the count: for CONE, with a PointsNeeded of 12 or more
                        // already set, nothing is written.
                        if (touches && agent->get(u"PointsNeeded").toInt32() < *touches)
                            agent->put(u"PointsNeeded", Variant(int32_t(*touches)));
                        if (const DispatchPtr library = AgentProcess::instance().featureLibrary(); offset && library)
                            library->put(u"Offset", Variant(*offset));
                    });
                });
                return;
            }
            // Every other page is left to the person.
            if (page != 5 && page != 7)
                return;
            // The answer arrives inside the wait that follows the page, never inside PageLoad.
            QTimer::singleShot(0, [weak, feature, page] {
                const auto w = weak.lock();
                if (!w)
                    return;
                if (page == 5) {
                    const sim::Workpiece block = sim::Workpiece::testBlock();
                    // The axis is chosen only when the test block has a feature for the keyword;
                    // Finish is pressed either way.
                    if (const sim::WorkpieceFeature *f = block.find(sim::Workpiece::featureFor(feature)))
                        w->chooseAxis(SimulatedDemo::sideButton(*f));
                }
                w->pressFinish();
            });
        });
        return window;
    };
    return c;
}

} // namespace quorvane

#include "scenario/SimulatedSession.h"

#include "agent/AgentClasses.h"
#include "agent/AgentDefaults.h"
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

SimulatedSession::SimulatedSession(const Options &options, AgentCollaborators collaborators)
    : m_registry(RegistryStore::installedPath(), m_dir.filePath(QStringLiteral("registry.sqlite"))),
      m_programDirectory(ProgramDirectoryOverride(), options.stringsDirectory),
      m_collaborators(AgentProcess::collaborators(), std::move(collaborators))
{
    if (!m_dir.isValid())
        throw ScenarioError(QStringLiteral("registry"), QStringLiteral("cannot create a temporary directory"));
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
    QFile program(programInformationFile());
    if (!program.open(QIODevice::WriteOnly))
        throw ScenarioError(QStringLiteral("program"), QStringLiteral("cannot create %1").arg(program.fileName()));
    AgentProcess::instance().reset();
    registerAgentClasses();
    registerHostClasses();
    registerFeatureLibraryClasses();
}

SimulatedSession::~SimulatedSession() { AgentProcess::instance().reset(); }

AgentCollaborators SimulatedSession::headlessWizard(std::function<QString()> keyword)
{
    AgentCollaborators c = HeadlessAgentCollaborators();
    c.window = [keyword = std::move(keyword)] {
        auto window = std::make_shared<HeadlessWizardWindow>();
        std::weak_ptr<HeadlessWizardWindow> weak = window;
        window->setPageLoadHandler([weak, keyword](int16_t page) {
            if (page == 2) {
                // The points page: the count raised where the default falls short, as the
                // demo's operator does.
                const auto w = weak.lock();
                const std::optional<int> touches = SimulatedDemo::touchesFor(keyword());
                if (!touches || !w || !w->agent())
                    return;
                const DispatchPtr agent = w->agent()->automationObject();
                QTimer::singleShot(0, [agent, n = *touches] {
                    runGuarded("points needed", [&] {
                        if (agent->get(u"PointsNeeded").toInt32() < n)
                            agent->put(u"PointsNeeded", Variant(int32_t(n)));
                    });
                });
                return;
            }
            if (page != 5 && page != 7)
                return;
            // The answer arrives inside the wait that follows the page, never inside PageLoad.
            QTimer::singleShot(0, [weak, keyword, page] {
                const auto w = weak.lock();
                if (!w)
                    return;
                if (page == 5) {
                    const sim::Workpiece block = sim::Workpiece::testBlock();
                    if (const sim::WorkpieceFeature *f = block.find(sim::Workpiece::featureFor(keyword())))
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

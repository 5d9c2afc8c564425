/*
 * Makes and caches the service objects one measurement needs. Each getter makes its object on the
 * first request, initializes it, and reports an error code to the agent if that fails; later
 * requests return the held object. The core-data object is made through the host classes captured
 * when the holder was built. The feature library is held on the process singleton, not here. The
 * keypad and tolerance scheme come from factories installed on the process collaborators. The
 * release methods and clear drop what is held, and clear keeps the captured host classes.
 */
#include "wizard/ServiceObjects.h"

#include "automation/ClassRegistry.h"
#include "interfaces/CoreData.h"
#include "interfaces/FeatureLibrary.h"
#include "interfaces/KeyPadFacade.h"
#include "interfaces/ReportFacade.h"
#include "interfaces/TolSchemeFacade.h"
#include "platform/EventBoundary.h"
#include "platform/ResStrings.h"
#include "wizard/Agent.h"
#include "wizard/AgentProcess.h"

namespace quorvane {

namespace {

constexpr int32_t CoreDataFailed = 41022;
constexpr int32_t FeatureLibraryFailed = 41023;
constexpr int32_t KeyPadFailed = 41024;

} // namespace

DispatchPtr ServiceObjects::XOB(Agent &agent)
{
    if (!m_coreData) {
        m_coreData = createObject(u"XobCoreData.XobCoreData", m_hostClasses);
        const HostContext host = agent.context();
        // The host hands out the process before the handle; both are read before the call.
        const Variant process = host.commonDataProcess();
        const Variant handle = host.commonDataHandle();
        if (!CoreData(m_coreData).initialize(process, handle)) {
            agent.ReportAgentError(CoreDataFailed);
            return nullptr;
        }
    }
    return m_coreData;
}

DispatchPtr ServiceObjects::VRD(Agent &agent)
{
    AgentProcess &process = AgentProcess::instance();
    if (!process.featureLibrary()) {
        // The library is stored on the process singleton, so every holder in the process shares
        // it, and neither clear nor the release methods here touch it.
        process.setFeatureLibrary(createObject(u"VRDLibrary.VRDLibrary"));
        if (!FeatureLibrary(process.featureLibrary()).initialize()) {
            agent.ReportAgentError(FeatureLibraryFailed);
            return nullptr;
        }
    }
    return process.featureLibrary();
}

DispatchPtr ServiceObjects::KeyPad(Agent &agent)
{
    if (!m_keyPad) {
        const auto &factory = AgentProcess::collaborators().keyPad;
        // A missing factory leaves m_keyPad null, which the check below reports as a failure, so
        // the next request tries the factory again.
        m_keyPad = factory ? factory() : nullptr;
        if (!m_keyPad || !KeyPadFacade(m_keyPad).initialize()) {
            agent.ReportAgentError(KeyPadFailed);
            return nullptr;
        }
    }
    return m_keyPad;
}

DispatchPtr ServiceObjects::TolScheme(Agent &agent)
{
    if (!m_tolScheme) {
        const auto &factory = AgentProcess::collaborators().tolScheme;
        m_tolScheme = factory ? factory() : nullptr;
        // Unlike the other getters, a failed scheme reports no error; the null return is the only
        // sign.
        if (!m_tolScheme || !TolSchemeFacade(m_tolScheme).initialize())
            return nullptr;
    }
    // This runs on the cached path too, so a held scheme always follows the feature type in the
    // agent's current state.
    TolSchemeFacade(m_tolScheme).setCurrentFeature(agent.state().feature.featureType);
    return m_tolScheme;
}

void ServiceObjects::releaseReportAndKeyPad()
{
    if (m_report) {
        // Errors from terminate are swallowed so the reset below still runs and the keypad is
        // still released.
        ignoringErrors([&] { ReportFacade(m_report).terminate(); });
        m_report.reset();
    }
    if (m_keyPad) {
        ignoringErrors([&] { KeyPadFacade(m_keyPad).terminate(); });
        m_keyPad.reset();
    }
}

void ServiceObjects::clear()
{
    // The default object's member initializer would fetch the registry's current client classes,
    // so the captured ones are moved out first and put back after the reset.
    std::shared_ptr<ClassProvider> hostClasses = std::move(m_hostClasses);
    *this = ServiceObjects{};
    m_hostClasses = std::move(hostClasses);
}

void ServiceObjects::releaseSchemeAndCoreData()
{
    m_tolScheme.reset();
    m_coreData.reset();
}

} // namespace quorvane

#pragma once

#include "automation/ClassRegistry.h"
#include "automation/Dispatch.h"

namespace quorvane {

class Agent;

// The service objects of one measurement, each made on its first request and then kept: the
// host's core-data object, the keypad, the tolerance scheme and (while the finish step runs) the
// report; and the process's single feature-library object. A request whose initialization
// fails yields nothing, but the object stays held, so a later request returns it without a new
// initialization.
class ServiceObjects {
public:
    // The core-data object ("XobCoreData.XobCoreData"), initialized with the context's
    // CommonDataProcess and CommonDataHandle; failure reports 41022.
    DispatchPtr XOB(Agent &agent);
    // The feature library ("VRDLibrary.VRDLibrary"), one per process; failure reports 41023.
    DispatchPtr VRD(Agent &agent);
    // The keypad window from the installed factory; failure reports 41024.
    DispatchPtr KeyPad(Agent &agent);
    // The tolerance scheme, set to the current feature type on every request; failure reports
    // nothing.
    DispatchPtr TolScheme(Agent &agent);

    const DispatchPtr &Report() const { return m_report; }
    void setReport(DispatchPtr report) { m_report = std::move(report); }
    // The core-data object as held, without creating it.
    const DispatchPtr &CallbackCommon() const { return m_coreData; }

    // The agent's end releases these in two rounds around the window and the library: first the
    // report and the keypad, each told to Terminate (a failing Terminate does not keep the rest
    // from being released), last the scheme and the core-data object.
    void releaseReportAndKeyPad();
    void releaseSchemeAndCoreData();
    // Holds nothing any more, as a new measurement starts; still serves the client it was made for.
    void clear();

private:
    // The host classes of the client this measurement was made for: the core data comes from
    // that client, also when it is fetched anew long after, from a timer or another's call.
    std::shared_ptr<ClassProvider> m_hostClasses = ClassRegistry::instance().clientClasses();
    DispatchPtr m_coreData;
    DispatchPtr m_keyPad;
    DispatchPtr m_tolScheme;
    DispatchPtr m_report;
};

} // namespace quorvane

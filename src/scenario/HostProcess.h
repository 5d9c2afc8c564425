#pragma once

#include "scenario/Scenario.h"

#include <QString>

namespace quorvane {

// The host of a scenario run in a process of its own (the other end of HostChildProcess):
// it connects to the run's address, attaches its host and does what the run asks until the run
// lets go of the connection.
class HostProcess {
public:
    // Where the run is: the address it listens on, or a bus and the run's name there.
    struct Run {
        QString address;
        QString bus;
        QString service;
    };

    // Returns once the run has let go (its connection ended, or its name left the bus): true,
    // or false with `error` set when the run could not be reached. Needs a QCoreApplication.
    static bool serve(const Scenario &scenario, const Run &run, const QString &programInformationPath, QString *error);
};

} // namespace quorvane

#pragma once

#include "LWTypeLibrary/cSharerBase.h"

namespace LWParseEngine {

// The component "Parsing Engine": hands the host the site clock and the basket limits as
// processes and its settings page, and keeps the relay and connection the host hands it
// for every parse-engine object.
class cSharer : public LWTypeLibrary::cSharerBase {
public:
    cSharer();
    void SetConnection(LWTypeLibrary::ConnectionPtr connection) override;
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> GetProcesses() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> GetConfigs() override;
    void Execute() override;
    void Terminate() override;

private:
    void checkBaskets();

    bool m_started = false;        // the start-up hook ran: the scheduler has the processes
    bool m_basketsToCheck = false; // an ended run's success was taken over
};

} // namespace LWParseEngine

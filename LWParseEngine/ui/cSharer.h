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
};

} // namespace LWParseEngine

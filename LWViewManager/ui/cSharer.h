#pragma once

#include "LWTypeLibrary/cSharerBase.h"

namespace LWViewManager {

// The component "View Manager": its context keeps the connection and the relay for the view
// manager's windows; it offers the host the alert checker, its settings page and the alerts
// display. Its record viewer control is hosted by the main window apart from it.
class cSharer : public LWTypeLibrary::cSharerBase {
public:
    cSharer();
    void Terminate() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> GetProcesses() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> GetConfigs() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IDisplay> GetDisplays() override;
};

} // namespace LWViewManager

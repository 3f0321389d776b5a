#pragma once

#include "LWTypeLibrary/cSharerBase.h"

namespace LWEditManager {

// The component "Edit Manager": the record editors, their settings page and the view menu
// "RECORDEDITOR".
class cSharer : public LWTypeLibrary::cSharerBase {
public:
    cSharer();
    // Closes every editor window.
    void Terminate() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> GetConfigs() override;
    LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu> GetViewMenus() override;
};

} // namespace LWEditManager

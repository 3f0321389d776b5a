#pragma once

#include "LWTypeLibrary/cSharerBase.h"

namespace LWProcessManager {

// The component "Process Manager": takes the connection and the linker for the whole
// library and offers its settings page. Its processes come from the other components.
class cSharer : public LWTypeLibrary::cSharerBase {
public:
    cSharer();
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> GetConfigs() override;
};

} // namespace LWProcessManager

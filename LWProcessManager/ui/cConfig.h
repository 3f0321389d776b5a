#pragma once

#include "LWProcessManager/ui/frmConfig.h"
#include "LWTypeLibrary/ui/ConfigPage.h"

namespace LWProcessManager {

// The settings page "Process Manager".
class cConfig : public LWTypeLibrary::ConfigPage<frmConfig> {
public:
    cConfig() : ConfigPage(QStringLiteral("Process Manager")) {}
};

} // namespace LWProcessManager

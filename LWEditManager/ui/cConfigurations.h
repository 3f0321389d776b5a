#pragma once

#include "LWEditManager/ui/frmConfig.h"
#include "LWTypeLibrary/ui/ConfigPage.h"

namespace LWEditManager {

// The settings page "Record Editor".
class cConfigurations : public LWTypeLibrary::ConfigPage<frmConfig> {
public:
    cConfigurations() : ConfigPage(QStringLiteral("Record Editor")) {}
};

} // namespace LWEditManager

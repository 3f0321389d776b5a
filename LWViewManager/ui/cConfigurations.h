#pragma once

#include "LWTypeLibrary/ui/ConfigPage.h"
#include "LWViewManager/ui/frmConfig.h"

namespace LWViewManager {

// The view manager's settings page, "Record Viewer".
class cConfigurations : public LWTypeLibrary::ConfigPage<frmConfig> {
public:
    cConfigurations() : ConfigPage(QStringLiteral("Record Viewer")) {}
};

} // namespace LWViewManager

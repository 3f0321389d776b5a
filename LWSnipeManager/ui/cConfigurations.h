#pragma once

#include "LWSnipeManager/ui/frmConfig.h"
#include "LWTypeLibrary/ui/ConfigPage.h"

namespace LWSnipeManager {

// The main program's own settings page, "General Settings".
class cConfigurations : public LWTypeLibrary::ConfigPage<frmConfig> {
public:
    static constexpr const char* PageName = "General Settings";
    cConfigurations() : ConfigPage(QString::fromLatin1(PageName)) {}
};

} // namespace LWSnipeManager

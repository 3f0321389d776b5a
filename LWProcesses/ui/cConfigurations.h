#pragma once

#include "LWProcesses/ui/frmConfigurations.h"
#include "LWTypeLibrary/ui/ConfigPage.h"

namespace LWProcesses {

// The settings page "Standard Processes".
class cConfigurations : public LWTypeLibrary::ConfigPage<frmConfigurations> {
public:
    cConfigurations() : ConfigPage(QStringLiteral("Standard Processes")) {}
};

} // namespace LWProcesses

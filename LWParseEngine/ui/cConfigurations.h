#pragma once

#include "LWParseEngine/ui/frmConfig.h"
#include "LWTypeLibrary/ui/ConfigPage.h"

namespace LWParseEngine {

// The parse engine's settings page, "Internet Parsing Engine".
class cConfigurations : public LWTypeLibrary::ConfigPage<frmConfig> {
public:
    cConfigurations() : ConfigPage(QStringLiteral("Internet Parsing Engine")) {}
};

} // namespace LWParseEngine

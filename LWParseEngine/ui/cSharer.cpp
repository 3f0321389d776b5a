#include "LWParseEngine/ui/cSharer.h"

#include "LWParseEngine/Version.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cUpdateBaskets.h"
#include "LWParseEngine/mMain.h"
#include "LWParseEngine/ui/cConfigurations.h"
#include "LWTypeLibrary/IConfiguration.h"

namespace LWParseEngine {

cSharer::cSharer() : cSharerBase(QStringLiteral("Parsing Engine"), kVersion, &mMain::Context()) {}

LWTypeLibrary::Collection<LWTypeLibrary::IProcess> cSharer::GetProcesses() {
    LWTypeLibrary::Collection<LWTypeLibrary::IProcess> processes;
    processes.Add(std::make_shared<cEBayClock>());
    processes.Add(std::make_shared<cUpdateBaskets>());
    return processes;
}

LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> cSharer::GetConfigs() {
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> configs;
    configs.Add(std::make_shared<cConfigurations>());
    return configs;
}

} // namespace LWParseEngine

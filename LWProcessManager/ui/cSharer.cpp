#include "LWProcessManager/ui/cSharer.h"

#include "LWProcessManager/Library.h"
#include "LWProcessManager/ui/cConfig.h"

namespace LWProcessManager {

void cSharer::SetLinker(LWTypeLibrary::cLinker* linker) { LWProcessManager::SetLinker(linker); }

void cSharer::SetConnection(LWTypeLibrary::ConnectionPtr connection) {
    LWProcessManager::SetConnection(std::move(connection));
}

LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> cSharer::GetConfigs() {
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> configs;
    configs.Add(std::make_shared<cConfig>());
    return configs;
}

} // namespace LWProcessManager

/*
 * Registers the component named "Process Manager" with its version and the library's shared
 * context, and hands out its one settings page.
 */
#include "LWProcessManager/ui/cSharer.h"

#include "LWProcessManager/Library.h"
#include "LWProcessManager/Version.h"
#include "LWProcessManager/ui/cConfig.h"

namespace LWProcessManager {

cSharer::cSharer() : cSharerBase(QStringLiteral("Process Manager"), kVersion, &Context()) {}

LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> cSharer::GetConfigs() {
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> configs;
    configs.Add(std::make_shared<cConfig>());
    return configs;
}

} // namespace LWProcessManager

/*
 * Registers the Edit Manager component with the type library. The base receives the component
 * name, the version and the main context. Each time the host asks, GetConfigs and GetViewMenus
 * return a new collection with one fresh settings page or one fresh view menu.
 */
#include "LWEditManager/ui/cSharer.h"

#include "LWEditManager/Version.h"
#include "LWEditManager/mMain.h"
#include "LWEditManager/ui/cConfigurations.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/cViewMenu.h"

namespace LWEditManager {

cSharer::cSharer() : cSharerBase(QStringLiteral("Edit Manager"), kVersion, &mMain::Context()) {}

void cSharer::Terminate() { EditorForms::EndAll(); }

LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> cSharer::GetConfigs() {
    LWTypeLibrary::Collection<LWTypeLibrary::IConfiguration> configs;
    configs.Add(std::make_shared<cConfigurations>());
    return configs;
}

LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu> cSharer::GetViewMenus() {
    LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu> menus;
    menus.Add(std::make_shared<cViewMenu>());
    return menus;
}

} // namespace LWEditManager

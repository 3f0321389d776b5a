#include "LWEditManager/ui/cSharer.h"

#include "LWEditManager/Version.h"
#include "LWEditManager/mMain.h"
#include "LWEditManager/ui/cConfigurations.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/cViewMenu.h"

namespace LWEditManager {

void cSharer::Terminate() { EditorForms::CloseAll(); }
void cSharer::SetLinker(LWTypeLibrary::cLinker* linker) { mMain::SetLinker(linker); }
void cSharer::SetConnection(LWTypeLibrary::ConnectionPtr connection) { mMain::SetConnection(std::move(connection)); }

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

short cSharer::Major() const { return kVersionMajor; }
short cSharer::Minor() const { return kVersionMinor; }
short cSharer::Revision() const { return kVersionRevision; }

} // namespace LWEditManager

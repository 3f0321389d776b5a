#include "launcher/LaunchFolders.h"

#include "platform/Folders.h"

namespace lwlaunch {

LaunchFolders LaunchFolders::current() { return {lw::programFolder(), lw::dataFolder()}; }

} // namespace lwlaunch

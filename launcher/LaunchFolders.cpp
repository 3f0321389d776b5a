/*
 * Builds the launcher's folder pair from the platform's program and data folders.
 */
#include "launcher/LaunchFolders.h"

#include "platform/Folders.h"
#include "platform/StartPassedMark.h"

namespace lwlaunch {

QString LaunchFolders::startPassedMark() const { return lw::startPassedMarkPath(data); }

LaunchFolders LaunchFolders::current() { return {lw::programFolder(), lw::dataFolder()}; }

} // namespace lwlaunch

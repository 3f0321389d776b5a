#pragma once

#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cNetManager.h"
#include "LWSnipeManager/cComponentLoader.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Folders.h"
#include "tests/support/FakeSite.h"
#include "tests/support/SiteHosts.h"

#include <gtest/gtest.h>

namespace lw::test {

// The program as a fresh start leaves it, with its plug-ins in the build's program folder, the
// fake site listening and every site host pointed at it, and the connection taken as always
// there. Header-only: only tests that link the shell include it. Wrap the call in
// ASSERT_NO_FATAL_FAILURE: the site may fail to listen.
inline void PrepareProgramOnSite(FakeSite& site, const QString& programFolder) {
    LWSnipeManager::ResetProgramState();
    lw::setProgramFolderForTesting(programFolder);
    LWParseEngine::cEBayClock::ResetForTesting();
    LWParseEngine::cNetManager::ResetForTesting();
    ASSERT_TRUE(site.listen());
    PointSiteHostsAt(site);
    LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), QStringLiteral("AlwaysConnected"),
                                QStringLiteral("True"));
}

// The standard-processes plug-in as the program loads it from its components folder; null
// when it is not there.
inline LWTypeLibrary::ISharerPtr LoadStandardProcesses() {
    LWSnipeManager::cComponentLoader loader;
    for (const auto& sharer : loader.GetSharers(LWSnipeManager::ComponentsFolder()))
        if (sharer->Name() == QLatin1String("Standard Processes"))
            return sharer;
    return nullptr;
}

} // namespace lw::test

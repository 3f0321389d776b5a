#pragma once

#include "LWParseEngine/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "tests/support/FakeSite.h"

namespace lw::test {

// Points every host the parse engine reads pages from at the fake site, so no request of a
// test can leave the machine. Header-only: only targets that link the parse engine include it.
// The fake site speaks plain HTTP: the settings name that scheme, as the site's own program
// writes them.
inline void PointSiteHostsAt(const FakeSite& site) {
    for (auto host : LWParseEngine::mMain::AllSiteHosts)
        LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), LWParseEngine::mMain::SiteHostSetting(host),
                                    QStringLiteral("http://") + site.hostAndPort());
}

} // namespace lw::test

#pragma once

// The parse engine wired as the host wires it, against the fake site: a relay routed to
// the real download manager, the site's seven hosts and the connection test pointed at
// the fake site, a fake clock, and a private data folder. Every relay event is recorded.
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cNetManager.h"
#include "LWParseEngine/mMain.h"
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/LinkerRouting.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSite.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace lw::test {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(site.listen());
        for (auto host : {LWParseEngine::mMain::SiteHost::Item, LWParseEngine::mMain::SiteHost::Listings,
                          LWParseEngine::mMain::SiteHost::SignIn, LWParseEngine::mMain::SiteHost::BidderItems,
                          LWParseEngine::mMain::SiteHost::Relisting, LWParseEngine::mMain::SiteHost::Feedback,
                          LWParseEngine::mMain::SiteHost::Contact})
            setSetting(LWParseEngine::mMain::SiteHostSetting(host), site.hostAndPort());
        setSetting(QStringLiteral("ConnectionTestSites"), QStringLiteral("http://") + site.hostAndPort() + u'/');
        LWProcessManager::RouteLinker(linker, &downloads, nullptr);
        auto* events = linker.events();
        using E = LWTypeLibrary::cLinkerEvents;
        QObject::connect(events, &E::StatusChange, [this](QString& s, short&) { statuses << s; });
        QObject::connect(events, &E::ExecuteProcess, [this](QString& k) { executed << k; });
        QObject::connect(events, &E::ProcessComplete, [this](QString& k) { completed << k; });
        QObject::connect(events, &E::NavigateText, [this](QString& h) { shown << h; });
        LWParseEngine::mMain::SetLinker(&linker);
        LWParseEngine::cEBayClock::ResetForTesting();
        LWParseEngine::cNetManager::ResetForTesting();
    }
    void TearDown() override {
        LWParseEngine::mMain::SetLinker(nullptr);
        LWParseEngine::mMain::SetConnection(nullptr);
        LWParseEngine::cNetManager::ResetForTesting();
    }

    static void setSetting(const QString& key, const QString& value, const QString& section = QStringLiteral("ProcessManager")) {
        LWTypeLibrary::LWSetSetting(section, key, value);
    }
    bool waitCompleted(const QString& key, int count = 1) {
        return waitFor([&] { return completed.count(key) >= count; });
    }
    bool sawStatus(const QString& text) const { return statuses.contains(text); }

    TempHome home;
    ScopedFakeClock clock{wallTime(2026, 1, 15, 12, 0, 0)};
    FakeSite site;
    LWTypeLibrary::cLinker linker;
    LWProcessManager::DownloadManagerCore downloads{5};
    QStringList statuses, executed, completed, shown;
};

} // namespace lw::test

#pragma once

// The snipe engine wired as the program wires it, against the fake auction site: the real
// scheduler ticking every 2.5 s on a fake clock, the real download manager, the parse
// engine's clock and bid sender, and a database as the data manager builds it. The
// component's three processes and the parse engine's two ("SYNCHCLOCK" and the basket
// limits, which every successful bid asks for) are registered with the scheduler. Every relay event is recorded with
// the local time it came at.
#include "LWParseEngine/SendingMarks.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cNetManager.h"
#include "LWParseEngine/cSendGuard.h"
#include "LWParseEngine/cUpdateBaskets.h"
#include "LWParseEngine/mMain.h"
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/LinkerRouting.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWProcesses/cSnipe.h"
#include "LWProcesses/cSnipeCheck.h"
#include "LWProcesses/cSnipeRefresh.h"
#include "LWProcesses/cWatchUpdate.h"
#include "LWProcesses/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Secrets.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSite.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace LWProcesses::test {

using lw::wallTime;

// A fresh database in `home`, opened.
inline lw::ado::ConnectionPtr openFreshDatabase(const lw::test::TempHome& home) {
    return lw::test::openFreshDatabase(home.file(QStringLiteral("database.mdb")));
}

struct Event {
    QDateTime at; // local time
    QString text;
};

class SnipeFixture : public ::testing::Test {
protected:
    // Local start time; the site runs SiteOffset seconds ahead of this machine.
    static constexpr qint64 SiteOffset = 7;

    void SetUp() override {
        mMain::ResetForTesting();
        LWParseEngine::cEBayClock::ResetForTesting();
        LWParseEngine::cNetManager::ResetForTesting();
        LWParseEngine::cSendGuard::ResetForTesting();
        ASSERT_TRUE(site.listen());
        site.setClockOffset(SiteOffset);
        for (auto host : LWParseEngine::mMain::AllSiteHosts)
            setSetting(QStringLiteral("ProcessManager"), LWParseEngine::mMain::SiteHostSetting(host),
                       site.hostAndPort());
        setSetting(QStringLiteral("ProcessManager"), QStringLiteral("AlwaysConnected"), QStringLiteral("True"));

        db = openFreshDatabase(home);

        LWProcessManager::RouteLinker(linker, &downloads, &scheduler);
        auto* events = linker.events();
        using E = LWTypeLibrary::cLinkerEvents;
        QObject::connect(events, &E::StatusChange, [this](QString& s, short&) { statuses.push_back({now(), s}); });
        QObject::connect(events, &E::ExecuteProcess, [this](QString& k) { executed.push_back({now(), k}); });
        QObject::connect(events, &E::ProcessComplete, [this](QString& k) { completed << k; });
        mMain::Context().SetLinker(&linker);
        mMain::Context().SetConnection(db);
        LWParseEngine::mMain::Context().SetLinker(&linker);
        LWParseEngine::mMain::Context().SetConnection(db);

        watchUpdate = std::make_shared<cWatchUpdate>();
        check = std::make_shared<cSnipeCheck>();
        refresh = std::make_shared<cSnipeRefresh>();
        for (const LWTypeLibrary::IProcessPtr& p :
             {LWTypeLibrary::IProcessPtr(watchUpdate), LWTypeLibrary::IProcessPtr(check),
              LWTypeLibrary::IProcessPtr(refresh),
              LWTypeLibrary::IProcessPtr(std::make_shared<LWParseEngine::cEBayClock>()),
              LWTypeLibrary::IProcessPtr(std::make_shared<LWParseEngine::cUpdateBaskets>())})
            scheduler.Add(p);
        scheduler.RefreshRecords(); // starts the tick
    }

    void TearDown() override {
        mMain::ResetForTesting();
        LWParseEngine::mMain::Context().SetLinker(nullptr);
        LWParseEngine::mMain::Context().SetConnection(nullptr);
        LWParseEngine::cNetManager::ResetForTesting();
        LWParseEngine::cEBayClock::ResetForTesting();
        LWParseEngine::cSendGuard::ResetForTesting();
        LWParseEngine::SendingMarks::ForgetForTesting();
    }

    static void setSetting(const QString& section, const QString& key, const QString& value) {
        LWTypeLibrary::LWSetSetting(section, key, value);
    }
    QDateTime now() const { return clock.clock.now(); }
    QDateTime siteNow() const { return now().addSecs(site.clockOffset()); }

    // --- the database -----------------------------------------------------------------
    void run(const QString& sql, const QVariantList& params = {}) {
        db->Execute(sql, params, nullptr, lw::ado::adCmdText);
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) {
        auto rs = db->Execute(sql, params, nullptr, lw::ado::adCmdText);
        return rs->Eof() ? QVariant() : rs->Collect(0);
    }
    void addAccount(const QString& user, const QString& password = QStringLiteral("secret")) {
        run(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES (?, ?)"),
            {user, lw::protectSecret(password)});
        site.setAccount(user, password);
    }
    // A watched auction ending at `end` (site time), known to the site as well.
    void addAuction(const QString& item, const QDateTime& end) {
        run(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_EndTime) VALUES (?, ?)"), {item, end});
        lw::test::FakeAuction a;
        a.item = item;
        a.end = end;
        site.addAuction(a);
    }
    void addSnipe(const QString& item, const QString& bidder, int seconds = 30, double maxBid = 25.0,
                  const QString& status = QStringLiteral("WATCHING")) {
        run(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_SnipeTime, Sni_Status) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {item, bidder, maxBid, seconds, status});
    }
    QString status(const QString& item, const QString& bidder) {
        return value(QStringLiteral("SELECT Sni_Status FROM Snipes WHERE Sni_Auction = ? AND Sni_Bidder = ?"),
                     {item, bidder})
            .toString();
    }

    // --- time ---------------------------------------------------------------------------
    // Lets the network work that the last tick started finish; the clock stands still.
    void settle() {
        QCoreApplication::processEvents();
        ASSERT_TRUE(lw::test::waitFor([&] { return downloads.RunningCount() == 0 && downloads.WaitingCount() == 0; }));
        QCoreApplication::processEvents();
    }
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock.clock.advance(LWProcessManager::ProcessManagerCore::TickMs);
            settle();
        }
    }
    // Ticks until the local clock reaches `local`.
    void runUntilLocal(const QDateTime& local) {
        while (now() < local)
            tick();
    }
    // Ticks until the site's clock reaches `siteTime`.
    void runUntilSite(const QDateTime& siteTime) { runUntilLocal(siteTime.addSecs(-site.clockOffset())); }

    // --- what happened --------------------------------------------------------------------
    QList<lw::test::FakeRequest> bids() const { return site.requests(QStringLiteral("AcceptBid")); }
    int count(const QString& command) const { return site.requests(command).size(); }
    QStringList statusTexts() const {
        QStringList out;
        for (const Event& e : statuses)
            out << e.text;
        return out;
    }
    int executedCount(const QString& key) const {
        int n = 0;
        for (const Event& e : executed)
            n += e.text == key;
        return n;
    }

    lw::test::TempHome home;
    lw::test::ScopedFakeClock clock{wallTime(2026, 3, 10, 12, 0, 0)};
    lw::test::FakeSite site;
    LWTypeLibrary::cLinker linker;
    LWProcessManager::DownloadManagerCore downloads{5};
    LWProcessManager::ProcessManagerCore scheduler;
    lw::ado::ConnectionPtr db;
    std::shared_ptr<cWatchUpdate> watchUpdate;
    std::shared_ptr<cSnipeCheck> check;
    std::shared_ptr<cSnipeRefresh> refresh;
    QList<Event> statuses, executed;
    QStringList completed;
};

} // namespace LWProcesses::test

#pragma once

// The whole program, started twice in this process as a user starts it twice, with a fake
// clock. Its data folder lies on a small disk of its own that a test may fill, so that every
// write there fails as on a full disk (the database's, the downloads', the settings').
// Header-only, for the tests that run the program more than once.
#include "ProgramRun.h"

#include "LWParseEngine/SendingMarks.h"
#include "LWParseEngine/cSendGuard.h"
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/SnipeOnSite.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace LWSnipeManager::test {

class EarlierRunProgram : public LWSnipeManager::test::ProgramRun {
protected:
    void SetUp() override {
        // Under the data folder before anything is written there.
        disk = std::make_unique<lw::test::SmallDisk>(home.path(), 32 * 1024 * 1024);
        ProgramRun::SetUp();
    }
    void TearDown() override {
        forgetBetweenRuns();
        ProgramRun::TearDown();
    }
    // What a run held only in memory goes with its process.
    void forgetBetweenRuns() {
        forgetRun();
        LWParseEngine::SendingMarks::ForgetForTesting();
        LWParseEngine::cSendGuard::ResetForTesting();
    }
    // The database of the data folder the program is pointed at now.
    QString database() const { return QDir(lw::dataFolder()).filePath(QStringLiteral("database.mdb")); }
    lw::ado::ConnectionPtr openDatabase() const {
        auto db = lw::ado::Connection::create();
        db->Open(database());
        return db;
    }
    // A snipe of dave's on `item`, its moment `inSeconds` from now by the site's clock, its
    // auction ending a minute after it.
    lw::test::SnipeOnSite snipeIn(const QString& item, int inSeconds) const {
        return {item, QStringLiteral("dave"), QStringLiteral("d-pass"), site.siteTime().addSecs(inSeconds + 60), 20,
                60};
    }
    // The snipes, in a one-item basket of their own when `basket` is not the default one.
    void addSnipes(const QList<lw::test::SnipeOnSite>& snipes, int basket = 0) {
        const QDir folder(lw::dataFolder());
        for (const QString& file : folder.entryList({QStringLiteral("database.mdb*")}, QDir::Files))
            QFile::remove(folder.filePath(file));
        auto db = lw::test::openFreshDatabase(database());
        if (basket != 0)
            db->Execute(QStringLiteral("INSERT INTO Baskets (Bas_Index, Bas_Name, Bas_MaxItems, Bas_MaxExpense) "
                                       "VALUES (?, 'one of them', 1, 1000)"),
                        {basket}, nullptr, lw::ado::adCmdText);
        bool first = true;
        for (const lw::test::SnipeOnSite& s : snipes) {
            if (first)
                lw::test::addSnipeOnSite(db, site, s);
            else
                addSnipeOfAccount(db, s);
            first = false;
        }
        db->Execute(QStringLiteral("UPDATE Snipes SET Sni_Basket = ?"), {basket}, nullptr, lw::ado::adCmdText);
        db->Close();
    }
    // Another snipe of an account already there.
    void addSnipeOfAccount(const lw::ado::ConnectionPtr& db, const lw::test::SnipeOnSite& s) {
        db->Execute(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_EndTime) VALUES (?, ?)"),
                    {s.item, s.end}, nullptr, lw::ado::adCmdText);
        lw::test::FakeAuction auction;
        auction.item = s.item;
        auction.end = s.end;
        site.addAuction(auction);
        db->Execute(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_SnipeTime) "
                                   "VALUES (?, ?, ?, ?)"),
                    {s.item, s.bidder, s.maxBid, s.seconds}, nullptr, lw::ado::adCmdText);
    }
    QStringList row(const QString& item) const {
        const auto rs = openDatabase()->Execute(
            QStringLiteral("SELECT Sni_Status, Sni_SystemComments FROM Snipes WHERE Sni_Auction = ?"), {item}, nullptr,
            lw::ado::adCmdText);
        return rs->Eof() ? QStringList() : QStringList{rs->Collect(0).toString(), rs->Collect(1).toString()};
    }
    // One tick of the program's scheduler, and the reads it started. A full disk stays full:
    // what a failed write gave back is taken again, as the writer that filled it would.
    void tick(frmBrowser& window) {
        if (full)
            disk->fill();
        time.clock.advance(LWProcessManager::ProcessManagerCore::TickMs);
        ASSERT_TRUE(lw::test::waitFor([&] {
            const LWProcessManager::DownloadManagerCore* reads = window.Downloader();
            return reads->RunningCount() == 0 && reads->WaitingCount() == 0;
        }));
        QCoreApplication::processEvents();
    }
    void runUntil(frmBrowser& window, const QDateTime& siteTime) {
        while (site.siteTime() < siteTime && !window.IsUnloaded())
            ASSERT_NO_FATAL_FAILURE(tick(window));
    }
    int bids() const { return site.requests(QStringLiteral("AcceptBid")).size(); }
    QStringList spareCopies() const {
        QStringList copies;
        for (const QString& folder : lw::spareFolders(lw::SpareUse::Search))
            copies << QDir(folder).entryList({QStringLiteral("sending-*")}, QDir::Files);
        return copies;
    }
    // Runs the program until the bid of its one snipe has left and the disk, full from the
    // moment its bid form came in, leaves the outcome in memory only; the disk stays full.
    void holdAnOutcome(frmBrowser& window, LWParseEngine::SendingMarks::Held* held) {
        namespace SendingMarks = LWParseEngine::SendingMarks;
        // Full from the moment the bid form is in, and kept full: a read's file that goes
        // gives back room that the next write would take.
        QObject::connect(window.Downloader(), &LWProcessManager::DownloadManagerCore::runningRemoved, &window,
                         [this](const QString& key) {
                             full = full || key.startsWith(QLatin1String("SNIPEREQUEST:"));
                             if (full)
                                 disk->fill();
                         });
        ASSERT_TRUE(lw::test::waitFor([&] {
            tick(window);
            return SendingMarks::HeldOnlyInMemory().size() == 1 &&
                   !SendingMarks::HeldOnlyInMemory()[0].status.isEmpty();
        }));
        *held = SendingMarks::HeldOnlyInMemory()[0];
        disk->fill(); // the answer's file gave its room back as it went
    }

    lw::test::ScopedFakeClock time{lw::wallTime(2026, 6, 1, 18, 0, 0)};
    std::unique_ptr<lw::test::SmallDisk> disk;
    bool full = false;
};

} // namespace LWSnipeManager::test

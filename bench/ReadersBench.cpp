// Reading and storing the readers' longest pages, as Complete does with the downloaded file:
// a seller's listing of 200 rows in one transaction (target under 200 ms) and a bid history
// of 500 bids (target under 100 ms). Each iteration reads the same page again, so after the
// first the rows are updated or skipped rather than added, as on every later run.
#include "LWDataManager/cDataManager.h"
#include "LWParseEngine/cBidHistoryGetter.h"
#include "LWParseEngine/cSellerAuctionGetter.h"
#include "LWParseEngine/mMain.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FakeSite.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// Gives each benchmark a temporary home holding a database, hands that connection to the parse
// engine and adds the user 'sam', who is the seller whose listing is read below. The destructor
// clears the engine's connection before `db` and `home` are destroyed, since members are destroyed
// after the destructor's body runs.
struct Setup {
    lw::test::TempHome home;
    LWTypeLibrary::ConnectionPtr db;
    Setup() {
        db = LWDataManager::cDataManager([](const QString&, const QString&) {
             }).getConnection(home.file(QStringLiteral("database.mdb")));
        LWParseEngine::mMain::Context().SetConnection(db);
        db->Execute(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('sam', 'x')"));
    }
    ~Setup() { LWParseEngine::mMain::Context().SetConnection(nullptr); }
    // Writes the page as UTF-8 into the temporary home and returns its path, or an empty string
    // when the file cannot be opened or written.
    QString write(const QString& name, const QString& page) {
        const QString path = home.file(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(page.toUtf8()) < 0)
            return {};
        return path;
    }
};

// Item numbers start at 3000000000, so each `i` gives a distinct key. For example, i=13 gives item
// 3000000013, price 23, 1 bid, quantity 1, bidder13, and an end 20 days after the start.
lw::test::FakeAuction auction(int i) {
    lw::test::FakeAuction a;
    a.item = QString::number(3000000000LL + i);
    a.title = QStringLiteral("Listed item number %1 with a long title & more").arg(i);
    a.seller = QStringLiteral("sam");
    a.price = 10 + i;
    a.bids = i % 3;
    a.quantity = i % 10 == 0 ? 5 : 1;
    a.highBidder = QStringLiteral("bidder%1").arg(i % 40);
    a.start = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    a.end = a.start.addDays(7 + i % 14);
    return a;
}

void SellerListings200(benchmark::State& state) {
    Setup s;
    lw::test::FakeSite site;
    for (int i = 0; i < 200; ++i)
        site.addAuction(auction(i));
    const QString file = s.write(QStringLiteral("listing.htm"), site.sellerListingsPage(QStringLiteral("sam")));
    LWParseEngine::cSellerAuctionGetter getter;
    getter.SetSeller(QStringLiteral("sam"));
    // Each iteration completes the same file, so the count of 200 checked afterwards shows that
    // repeated runs added no rows.
    for (auto _ : state)
        getter.Complete(file);
    const auto rs = s.db->Execute(QStringLiteral("SELECT COUNT(*) FROM Auctions"));
    if (rs->Collect(0).toInt() != 200)
        state.SkipWithError("the listing was not stored whole");
}
BENCHMARK(SellerListings200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BidHistory500(benchmark::State& state) {
    Setup s;
    lw::test::FakeSite site;
    lw::test::FakeAuction a = auction(1);
    // Entries come from 120 bidders in turn, and each is timed 60 s before the one before it,
    // starting seven days after the auction's start; i=499 gives seven days less 29940 s.
    for (int i = 0; i < 500; ++i)
        a.bidHistory.append(
            {QStringLiteral("bidder%1").arg(i % 120), i, 1000.0 - i, 1, a.start.addSecs(3600 * 24 * 7 - 60 * i)});
    // The auction's row exists before Complete stores its history.
    s.db->Execute(QStringLiteral("INSERT INTO Auctions (Auc_Item) VALUES (?)"), {a.item});
    const QString file = s.write(QStringLiteral("bids.htm"), site.bidHistoryPage(a));
    LWParseEngine::cBidHistoryGetter getter;
    getter.SetAuction(a.item);
    for (auto _ : state)
        getter.Complete(file);
    const auto rs = s.db->Execute(QStringLiteral("SELECT COUNT(*) FROM BidHistory"));
    if (rs->Collect(0).toInt() != 500)
        state.SkipWithError("the history was not stored whole");
}
BENCHMARK(BidHistory500)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

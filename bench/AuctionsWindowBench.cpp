// The auctions-and-snipes window on 5,000 watched auctions and 1,000 snipes, offscreen.
// Targets: the window open (loaded, folders built, both lists queried and painted) under
// 500 ms; the periodic refresh of both lists' time left, icons and colours under 20 ms of
// UI-thread time, since it shares the thread with the snipe check. An activation's re-query
// is shown beside them.
#include "BenchSupport.h"
#include "LWDataManager/cDataManager.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "platform/ado/Connection.h"

#include <QTemporaryDir>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kAuctions = 5000;
constexpr int kSnipes = 1000;

struct Database : lw::bench::FreshDatabase {
    Database() {
        conn->Execute(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State) "
                                     "VALUES ('alice', 'x', 'CA'), ('bob', 'y', 'NY')"));
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        conn->BeginTrans();
        for (int i = 0; i < kAuctions; ++i)
            conn->Execute(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description, WAuc_Price, "
                                         "WAuc_Bids, WAuc_StartDate, WAuc_EndTime) VALUES (?, ?, ?, ?, ?, ?)"),
                          {QString::number(100000 + i), QStringLiteral("Item number %1").arg(i), i % 500 + 0.25, i % 20,
                           start.addSecs(i * 60), start.addSecs(i * 97 + 86400 * 3)});
        // Every tenth auction has two accounts sniping on it.
        for (int i = 0; i < kSnipes; ++i)
            conn->Execute(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Status) "
                                         "VALUES (?, ?, ?, 'WATCHING')"),
                          {QString::number(100000 + (i / 2) * 10),
                           i % 2 ? QStringLiteral("bob") : QStringLiteral("alice"), i % 700 + 0.5});
        conn->CommitTrans();
        LWViewManager::mMain::SetConnection(conn);
    }
};
Database& db() {
    static Database d;
    return d;
}

LWViewManager::frmAuctions* openWindow() {
    auto* window = LWViewManager::frmAuctions::Instance();
    window->resize(1200, 800);
    window->show();
    window->Activate();
    QCoreApplication::processEvents();
    return window;
}

void BM_OpenAuctionsWindow(benchmark::State& state) {
    db();
    for (auto _ : state) {
        auto* window = openWindow();
        state.PauseTiming();
        if (window->AuctionRows()->rowCount() != kAuctions || window->SnipeRows()->rowCount() != kSnipes)
            state.SkipWithError("the lists do not hold every row");
        window->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAuctionsWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_PeriodicRowStates(benchmark::State& state) {
    db();
    auto* window = openWindow();
    for (auto _ : state) {
        window->RefreshRowStates(QStringLiteral("WatchAuction"));
        window->RefreshRowStates(QStringLiteral("Snipe"));
        QCoreApplication::processEvents(); // the repaint of the visible rows
    }
    window->close();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_PeriodicRowStates)->Unit(benchmark::kMillisecond)->UseRealTime();

// What an activation (or a record stored elsewhere) costs: the folders read again and both
// lists re-queried in place, with rows selected.
void BM_ActivationRequery(benchmark::State& state) {
    db();
    auto* window = openWindow();
    window->SelectKeys(QStringLiteral("WatchAuction"), {{QStringLiteral("100010"), QString()}});
    for (auto _ : state) {
        window->Activate();
        QCoreApplication::processEvents();
    }
    if (window->SelectedKeys(QStringLiteral("WatchAuction")).size() != 1)
        state.SkipWithError("the selection was lost");
    window->close();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_ActivationRequery)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
